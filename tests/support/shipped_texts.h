// Walks the strings of the shipped JSON files, with the language each one is written in.
#pragma once

#include <string>

#include "localization/language_key.h"
#include "data/json_file.h"

namespace ct::testing {

// Visits every string of a JSON document with the language key it sits under, or `language`.
template <class F>
void eachString(const Json& j, const std::string& language, F&& f) {
  if (j.is_string()) {
    f(j.get<std::string>(), language);
  } else if (j.is_array()) {
    for (auto& x : j) eachString(x, language, f);
  } else if (j.is_object()) {
    for (auto& [k, v] : j.items()) eachString(v, parseLanguageKey(k) ? k : language, f);
  }
}

}  // namespace ct::testing
