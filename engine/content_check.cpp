#include "engine/content_check.h"

#include <regex>

#include "engine/test_content.h"
#include "engine/test_kind.h"
#include "localization/text_rules.h"

namespace ct {

namespace {

enum class Script { Other, Latin, Cyrillic, Greek, Arabic, Devanagari, Thai, Hangul, Kana, Han };

Script scriptOf(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
      (c >= 0x1E00 && c <= 0x1EFF))
    return Script::Latin;
  if (c >= 0x400 && c <= 0x4FF) return Script::Cyrillic;
  if ((c >= 0x370 && c <= 0x3FF) || (c >= 0x1F00 && c <= 0x1FFF)) return Script::Greek;
  if ((c >= 0x600 && c <= 0x6FF) || (c >= 0x750 && c <= 0x77F)) return Script::Arabic;
  if (c >= 0x900 && c <= 0x97F) return Script::Devanagari;
  if (c >= 0xE00 && c <= 0xE7F) return Script::Thai;
  if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F)) return Script::Hangul;
  if (c >= 0x3040 && c <= 0x30FF) return Script::Kana;
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)) return Script::Han;
  return Script::Other;
}

bool ownScript(LanguageKey k, Script s) {
  switch (k) {
    case LanguageKey::Russian:
    case LanguageKey::Bulgarian: return s == Script::Cyrillic;
    case LanguageKey::Greek: return s == Script::Greek;
    case LanguageKey::Arabian: return s == Script::Arabic;
    case LanguageKey::Hindi: return s == Script::Devanagari;
    case LanguageKey::Thai: return s == Script::Thai;
    case LanguageKey::Korean: return s == Script::Hangul;
    case LanguageKey::Japanese: return s == Script::Kana || s == Script::Han;
    case LanguageKey::Chinese: return s == Script::Han;
    default: return s == Script::Latin;
  }
}

// Test texts keep a few loanwords and quoted mixed cells, so the rule is that most letters are
// the language's own: a text in the wrong language altogether is what this catches.
std::string scriptShareProblem(LanguageKey k, const std::string& text) {
  std::u32string cps;
  if (!decodeUtf8(text, cps)) return "is not valid UTF-8";
  int letters = 0, own = 0;
  for (char32_t c : cps) {
    Script s = scriptOf(c);
    if (s == Script::Other) continue;
    ++letters;
    own += ownScript(k, s);
  }
  if (letters > 0 && own * 2 < letters) return "is mostly not in the language's own script";
  return "";
}

}  // namespace

void checkTestContent(const std::string& dataDir, std::vector<std::string>& problems) {
  static const std::regex markup("<\\s*/?\\s*[A-Za-z][^>]*>");
  for (const TestKind& kind : allTestKinds()) {
    std::string error;
    auto c = loadTestContent(dataDir, kind.contentFile, &error);
    if (!c) {
      problems.push_back(error);
      continue;
    }
    int results = 0;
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
        if (std::regex_search(t, markup)) problems.push_back(where + ": " + what + " holds markup");
        if (std::string p = scriptShareProblem(k, t); !p.empty()) problems.push_back(where + ": " + what + " " + p);
      };
      for (size_t n = 0; n < q.size(); ++n) checkText(q[n], "question " + std::to_string(n));
      if (c->results[i])
        for (size_t n = 0; n < c->results[i]->size(); ++n) checkText((*c->results[i])[n], "result " + std::to_string(n));
    }
  }
}

}  // namespace ct
