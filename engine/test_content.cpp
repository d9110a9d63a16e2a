#include "engine/test_content.h"

#include <cstdint>
#include <filesystem>
#include <limits>

#include "platform/data_folder.h"
#include "platform/json_file.h"

namespace ct {

namespace {

// The params size the tables the screen start fills and move its counters: whole numbers,
// never negative and never huge (band bounds aside).
constexpr int64_t kMaxCount = 10000;

int whole(const nlohmann::ordered_json& v, const char* what, int64_t lo, int64_t hi) {
  if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi)
    throw std::runtime_error(std::string("params: ") + what + ": expected a whole number from " + std::to_string(lo) +
                             " to " + std::to_string(hi));
  return static_cast<int>(v.get<int64_t>());
}

int count(const nlohmann::ordered_json& p, const char* what, int fallback) {
  return p.contains(what) ? whole(p[what], what, 0, kMaxCount) : fallback;
}

std::optional<int> bound(const nlohmann::ordered_json& v) {
  if (v.is_null()) return std::nullopt;
  return whole(v, "bands: from and to", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

std::shared_ptr<TestContent> parse(const nlohmann::ordered_json& doc, const std::string& file) {
  auto c = std::make_shared<TestContent>();
  const auto& p = doc.at("params");
  c->questionLimit = whole(p.at("questionLimit"), "questionLimit", 0, kMaxCount);
  c->firstQuestionIndex = count(p, "firstQuestionIndex", 0);
  c->counterTotal = whole(p.at("counterTotal"), "counterTotal", 0, kMaxCount);
  c->resultSlots = count(p, "resultSlots", 3);
  if (p.contains("bands"))
    for (auto& b : p["bands"])
      c->bands.push_back({bound(b.at("from")), bound(b.at("to")), whole(b.at("result"), "bands: result", 0, kMaxCount)});
  if (p.contains("colors"))
    for (auto& col : p["colors"])
      c->colors.push_back({col.at(0).get<float>(), col.at(1).get<float>(), col.at(2).get<float>(),
                           col.size() > 3 ? col.at(3).get<float>() : 1.0f});
  for (const char* part : {"questions", "results"}) {
    if (!doc.contains(part)) continue;
    for (auto& [lang, texts] : doc[part].items()) {
      auto key = parseLanguageKey(lang);
      if (!key) throw std::runtime_error(file + ": " + part + ": '" + lang + "' is no language key");
      auto& slot = std::string(part) == "questions" ? c->questions[index(*key)] : c->results[index(*key)];
      slot = texts.get<std::vector<std::string>>();
    }
  }
  return c;
}

}  // namespace

std::shared_ptr<const TestContent> loadTestContent(const std::string& dataDir, const std::string& file,
                                                   std::string* error) {
  // One run reads each file once; a screen visited again shares what was read.
  try {
    return DataCache::get<TestContent>(dataDir, file, [&] {
      return std::move(*parse(readJsonFile((std::filesystem::path(dataDir) / file).string(), file), file));
    });
  } catch (const JsonFileError& e) {
    if (error) *error = e.what();
  } catch (const std::exception& e) {
    if (error) *error = file + ": " + e.what();
  }
  return nullptr;
}

}  // namespace ct
