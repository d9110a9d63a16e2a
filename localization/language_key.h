// The interface language: 32 keys stored under the setting "Language", compared exactly. This is
// the one list of language names in the program; everything else indexes by `LanguageKey`.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ct {

enum class LanguageKey : int {
  English, Spanish, French, Portuguese, German, Italian, Japanese, Korean, Russian, Turkish, Hindi,
  Danish, Dutch, Norwegian, Czech, Finnish, Polish, Swedish, Arabian, Icelandic, Irish, Chinese,
  Indonesian, Greek, Thai, Vietnamese, Hungarian, Bulgarian, Slovak, Lithuanian, Slovenian, Romanian,
};

constexpr int kLanguageCount = 32;
constexpr int kCoreLanguageCount = 11;   // English .. Hindi
constexpr int kAddedLanguageCount = 21;  // Danish .. Romanian

// The keys as stored, in canonical order ("Arabian" is the key of Arabic).
inline constexpr std::array<std::string_view, kLanguageCount> kLanguageNames = {
    "English", "Spanish", "French",   "Portuguese", "German",     "Italian",   "Japanese", "Korean",
    "Russian", "Turkish", "Hindi",    "Danish",     "Dutch",      "Norwegian", "Czech",    "Finnish",
    "Polish",  "Swedish", "Arabian",  "Icelandic",  "Irish",      "Chinese",   "Indonesian", "Greek",
    "Thai",    "Vietnamese", "Hungarian", "Bulgarian", "Slovak", "Lithuanian", "Slovenian", "Romanian",
};

// CoreLanguages and AddedLanguages, each in canonical order.
inline constexpr std::span<const std::string_view> kCoreLanguages{kLanguageNames.data(), kCoreLanguageCount};
inline constexpr std::span<const std::string_view> kAddedLanguages{kLanguageNames.data() + kCoreLanguageCount,
                                                                  kAddedLanguageCount};

constexpr std::string_view name(LanguageKey k) { return kLanguageNames[static_cast<int>(k)]; }
constexpr int index(LanguageKey k) { return static_cast<int>(k); }
constexpr bool isCore(LanguageKey k) { return index(k) < kCoreLanguageCount; }

// The key a stored value names, by exact, case-sensitive equality; none for "" or anything else.
inline std::optional<LanguageKey> parseLanguageKey(std::string_view stored) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (kLanguageNames[i] == stored) return static_cast<LanguageKey>(i);
  return std::nullopt;
}

// The settings key under which the chosen language is stored.
inline constexpr const char* kLanguageSetting = "Language";

}  // namespace ct
