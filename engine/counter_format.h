// The counter label: prefix + question number + connector + announced total. Prefix and
// connector depend on the language alone and are the same in every test.
#pragma once

#include <string>

#include "localization/language_key.h"

namespace ct {

struct CounterFormat {
  const char* prefix;
  const char* connector;
};

constexpr CounterFormat counterFormat(LanguageKey k) {
  switch (k) {
    case LanguageKey::English: return {"QUESTION ", " OF "};
    case LanguageKey::Spanish: return {"PREGUNTA ", " DE "};
    case LanguageKey::French: return {"QUESTION ", " SUR "};
    case LanguageKey::Portuguese: return {"PERGUNTA ", " DE "};
    case LanguageKey::German: return {"FRAGE ", " VON "};
    case LanguageKey::Italian: return {"DOMANDA ", " DI "};
    case LanguageKey::Japanese: return {"質問 ", "/"};
    case LanguageKey::Korean: return {"질문 ", "/"};
    case LanguageKey::Russian: return {"ВОПРОС ", " ИЗ "};
    case LanguageKey::Turkish: return {"SORU ", "/"};
    default: return {"", "/"};  // Hindi and every added language
  }
}

// Writes the label into `out`, reusing its buffer: the test screens set it every frame.
inline void assignCounterLabel(std::string& out, LanguageKey k, int number, int total) {
  const CounterFormat f = counterFormat(k);
  out.assign(f.prefix);
  out += std::to_string(number);
  out += f.connector;
  out += std::to_string(total);
}

inline std::string counterLabel(LanguageKey k, int number, int total) {
  std::string s;
  assignCounterLabel(s, k, number, total);
  return s;
}

}  // namespace ct
