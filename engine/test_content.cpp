#include "engine/test_content.h"

#include <filesystem>
#include <map>

#include "platform/json_file.h"

namespace ct {

namespace {

std::optional<int> bound(const nlohmann::ordered_json& v) {
  if (v.is_null()) return std::nullopt;
  return v.get<int>();
}

std::shared_ptr<TestContent> parse(const nlohmann::ordered_json& doc, const std::string& file) {
  auto c = std::make_shared<TestContent>();
  const auto& p = doc.at("params");
  c->questionLimit = p.at("questionLimit").get<int>();
  c->firstQuestionIndex = p.value("firstQuestionIndex", 0);
  c->counterTotal = p.at("counterTotal").get<int>();
  c->resultSlots = p.value("resultSlots", 3);
  if (p.contains("bands"))
    for (auto& b : p["bands"]) c->bands.push_back({bound(b.at("from")), bound(b.at("to")), b.at("result").get<int>()});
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
  static std::map<std::string, std::shared_ptr<const TestContent>> cache;
  const std::string path = (std::filesystem::path(dataDir) / file).string();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  try {
    auto c = parse(readJsonFile(path, file), file);
    cache[path] = c;
    return c;
  } catch (const JsonFileError& e) {
    if (error) *error = e.what();
  } catch (const std::exception& e) {
    if (error) *error = file + ": " + e.what();
  }
  return nullptr;
}

}  // namespace ct
