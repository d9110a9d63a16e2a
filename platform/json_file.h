// Reading JSON files with errors that name the file, line and column.
#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace ct {

struct JsonFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws JsonFileError("FILE:LINE:COL: message") when the file is missing or not valid JSON
// ("FILE: message" for a number beyond the range of a double).
nlohmann::ordered_json readJsonFile(const std::string& path, const std::string& shownName = "");

}  // namespace ct
