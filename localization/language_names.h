// Each language's own name (its endonym), as the language screen shows it, kept in
// content/language_names.json. Loaded once per data folder.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "localization/language_key.h"

namespace ct {

using LanguageNames = std::array<std::string, kLanguageCount>;

inline constexpr const char* kLanguageNamesFile = "content/language_names.json";

// Throws JsonFileError naming the file, the key and the problem (bad JSON, a key missing or unknown).
LanguageNames loadLanguageNames(const std::string& dataDir);
std::shared_ptr<const LanguageNames> sharedLanguageNames(const std::string& dataDir);

}  // namespace ct
