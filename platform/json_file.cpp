#include "platform/json_file.h"

#include <fstream>
#include <sstream>

namespace ct {

nlohmann::ordered_json readJsonFile(const std::string& path, const std::string& shownName) {
  const std::string name = shownName.empty() ? path : shownName;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw JsonFileError(name + ": cannot be read");
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string text = buf.str();
  try {
    return nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    std::string what = e.what();
    // Keep only the part after "parse error at line x, column y: ".
    auto colon = what.find(": ", what.find("parse error"));
    std::string msg = colon == std::string::npos ? what : what.substr(colon + 2);
    throw JsonFileError(name + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + msg);
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double ("1e400") is reported as out of range, without a place.
    std::string what = e.what();
    auto bracket = what.find("] ");
    throw JsonFileError(name + ": " + (bracket == std::string::npos ? what : what.substr(bracket + 2)));
  }
}

}  // namespace ct
