#include "engine/test_content.h"

#include <cstdint>

#include "data/data_folder.h"
#include "data/json_file.h"

namespace ct {

namespace {

// The params size the tables the screen start fills and move its counters: whole numbers,
// never negative and never huge (band bounds aside).
constexpr int32_t kMaxCount = 10000;

std::optional<int> bound(const JsonAt& v) {
  if (v.json().is_null()) return std::nullopt;
  return v.integer();
}

int count(const JsonAt& p, const char* what, int fallback) {
  return p.has(what) ? p[what].integer(0, kMaxCount) : fallback;
}

}  // namespace

TestContent readTestContent(const Json& doc, const std::string& file) {
  TestContent content;
  TestContent* c = &content;
  const JsonAt root = JsonAt(doc, file).object({"test", "comment", "params", "questions", "results", "completeText"});
  const JsonAt p = root["params"].object(
      {"questionLimit", "firstQuestionIndex", "counterTotal", "resultSlots", "bands", "colors", "comment"});
  c->questionLimit = p["questionLimit"].integer(0, kMaxCount);
  c->firstQuestionIndex = count(p, "firstQuestionIndex", 0);
  // The test ends when the index reaches the limit: one at or past it never ends.
  if (c->firstQuestionIndex >= c->questionLimit)
    p["firstQuestionIndex"].fail("expected a whole number below questionLimit (" + std::to_string(c->questionLimit) +
                                 ")");
  c->counterTotal = p["counterTotal"].integer(0, kMaxCount);
  c->resultSlots = count(p, "resultSlots", 3);
  if (p.has("bands"))
    p["bands"].eachElement([&](const JsonAt& b) {
      b.object({"from", "to", "result"});
      c->bands.push_back({bound(b["from"]), bound(b["to"]), b["result"].integer(0, kMaxCount)});
    });
  if (p.has("colors"))
    p["colors"].eachElement([&](const JsonAt& col) {
      if (!col.json().is_array() || (col.size() != 3 && col.size() != 4))
        col.fail("expected a colour [r, g, b] or [r, g, b, a]");
      c->colors.push_back({col[0].number(), col[1].number(), col[2].number(), col.size() > 3 ? col[3].number() : 1.0f});
    });
  for (const char* part : {"questions", "results"}) {
    if (!root.has(part)) continue;
    root[part].eachMember([&](const std::string& lang, const JsonAt& texts) {
      auto key = parseLanguageKey(lang);
      if (!key) texts.fail("'" + lang + "' is no language key");
      auto& slot = std::string(part) == "questions" ? c->questions[index(*key)] : c->results[index(*key)];
      slot = texts.strings();
    });
  }
  return content;
}

std::shared_ptr<const TestContent> loadTestContent(const std::string& dataDir, const std::string& file,
                                                   std::string* error) {
  // One run reads each file once; a screen visited again shares what was read.
  try {
    return DataCache::get<TestContent>(dataDir, file, [&] {
      return readTestContent(readDataFile(dataDir, file), file);
    });
  } catch (const JsonFileError& e) {
    if (error) *error = e.what();
  }
  return nullptr;
}

}  // namespace ct
