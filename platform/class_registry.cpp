/*
 * Fills typed component fields from JSON values and turns some of them back into text. The apply
 * functions check the JSON type before they write, so a mismatch throws ConfigError and leaves the
 * field as it was. Object references are ids looked up on the context's screen, so an object must
 * be on the screen before a reference to it is resolved.
 */
#include "platform/class_registry.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/screen.h"

namespace ct {

Object* LoadContext::resolveObject(const Json& v) const {
  if (!v.is_string()) throw ConfigError("expected an object id");
  Object* o = screen->find(v.get<std::string>());
  if (!o) throw ConfigError("no object '" + v.get<std::string>() + "' on this screen");
  return o;
}

bool isNull(const Json& v) { return v.is_null(); }

size_t arrayLength(const Json& v) {
  if (!v.is_array()) throw ConfigError("expected an array");
  return v.size();
}

// The caller keeps i below arrayLength(v); the const operator[] does not check the range.
const Json& arrayElement(const Json& v, size_t i) { return v[i]; }

void FieldTraits<int32_t>::apply(int32_t& f, const Json& v, LoadContext&) {
  // A whole number written as 3.0 is stored as floating point by the parser and is refused here.
  if (!v.is_number_integer()) throw ConfigError("expected an integer");
  f = v.get<int32_t>();
}

void FieldTraits<float>::apply(float& f, const Json& v, LoadContext&) {
  if (!v.is_number()) throw ConfigError("expected a number");
  f = v.get<float>();
}

void FieldTraits<bool>::apply(bool& f, const Json& v, LoadContext&) {
  if (!v.is_boolean()) throw ConfigError("expected true or false");
  f = v.get<bool>();
}

void FieldTraits<std::string>::apply(std::string& f, const Json& v, LoadContext&) {
  if (!v.is_string()) throw ConfigError("expected a string");
  f = v.get<std::string>();
}

std::string FieldTraits<float>::text(const float& f) {
  char buf[32];
  // Seven significant digits hide float noise: 0.1f prints as 0.1, not 0.100000001.
  std::snprintf(buf, sizeof buf, "%.7g", f);
  return buf;
}

void FieldTraits<Color>::apply(Color& f, const Json& v, LoadContext&) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    throw ConfigError("expected a colour [r, g, b] or [r, g, b, a] of numbers from 0 to 1");
  for (auto& x : v)
    if (!x.is_number()) throw ConfigError("expected a colour of numbers");
  // Three numbers give an opaque colour: [1, 0.5, 0] becomes 1, 0.5, 0 with alpha 1.
  f = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
}

std::string FieldTraits<Object*>::text(Object* const& f) { return f ? f->id : ""; }

}  // namespace ct
