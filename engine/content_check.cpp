/*
 * Loads the content of each test kind and appends a line to `problems` for every fault found, so
 * one run reports them all instead of ending at the first. checkTestContent does the reading; an
 * unreadable file yields its load error and the loop goes on with the next kind. Parsed content
 * goes to checkTestTexts, which works language by language through presence, result count, markup
 * and script. scriptShareProblem returns only the tail of a message, which the caller completes
 * with file, language and text.
 */
#include "engine/content_check.h"

#include "engine/test_content.h"
#include "engine/test_kind.h"
#include "localization/text_rules.h"

namespace ct {

namespace {

// Test texts keep a few loanwords and quoted mixed cells, so the rule is that most letters are
// the language's own: a text in the wrong language altogether is what this catches.
std::string scriptShareProblem(LanguageKey k, const std::string& text) {
  std::u32string cps;
  if (!decodeUtf8(text, cps)) return "is not valid UTF-8";
  int letters = 0, own = 0;
  for (char32_t c : cps) {
    const Script s = scriptOf(c);
    // Neutral and Other characters count neither way, so a text made only of them passes.
    if (s == Script::Neutral || s == Script::Other) continue;
    ++letters;
    own += isOwnScript(k, s);
  }
  // Exactly half is enough: 3 own letters of 6 pass, 3 of 7 do not (6 < 7).
  if (letters > 0 && own * 2 < letters) return "is mostly not in the language's own script";
  return "";
}

}  // namespace

void checkTestContent(const std::string& dataDir, std::vector<std::string>& problems) {
  for (const TestKind& kind : allTestKinds()) {
    std::string error;
    auto c = loadTestContent(dataDir, kind.contentFile, &error);
    if (!c) problems.push_back(error);
    else checkTestTexts(kind, *c, problems);
  }
}

void checkTestTexts(const TestKind& kind, const TestContent& content, std::vector<std::string>& problems) {
  const TestContent* c = &content;
  int results = 0;
  // Bands hold zero-based result indexes, so bands choosing 0, 2 and 1 need three texts.
  for (const ResultBand& b : c->bands) results = std::max(results, b.result + 1);
  for (int i = 0; i < kLanguageCount; ++i) {
    const LanguageKey k = static_cast<LanguageKey>(i);
    if (kind.coreLanguagesOnly && !isCore(k)) continue;
    const std::string where = kind.contentFile + ": " + std::string(name(k));
    if (!c->questions[i]) {
      problems.push_back(where + ": no questions");
      continue;
    }
    const auto& q = *c->questions[i];
    // With a first index of 1, entry 0 may be empty, though checkText below still reads it.
    for (int n = c->firstQuestionIndex; n < c->questionLimit; ++n)
      if (n >= static_cast<int>(q.size()) || q[n].empty())
        problems.push_back(where + ": question " + std::to_string(n) + " is missing or empty");
    if (kind.scoring == Scoring::KeyMatch) {
      if (!c->results[i] || static_cast<int>(c->results[i]->size()) < results) {
        problems.push_back(where + ": needs " + std::to_string(results) + " results");
      } else {
        for (int n = 0; n < results; ++n)
          if ((*c->results[i])[n].empty()) problems.push_back(where + ": result " + std::to_string(n) + " is empty");
      }
    }
    auto checkText = [&](const std::string& t, const std::string& what) {
      if (holdsTag(t)) problems.push_back(where + ": " + what + " holds markup");
      if (std::string p = scriptShareProblem(k, t); !p.empty()) problems.push_back(where + ": " + what + " " + p);
    };
    for (size_t n = 0; n < q.size(); ++n) checkText(q[n], "question " + std::to_string(n));
    if (c->results[i])
      for (size_t n = 0; n < c->results[i]->size(); ++n) checkText((*c->results[i])[n], "result " + std::to_string(n));
  }
}

}  // namespace ct
