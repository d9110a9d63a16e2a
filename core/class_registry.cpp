/*
 * Turns the JSON values of a screen file into typed component fields and back into text. A value
 * that does not fit throws ConfigError before the field is assigned, so the field keeps what it
 * held. Object references are resolved by id against the screen being loaded, and picture paths
 * are reported through the checker's fail instead of an exception.
 */
#include "core/class_registry.h"

#include <cstdio>
#include <filesystem>

#include "core/json_value.h"
#include "core/screen.h"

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

// Checks no bounds: i must stay below what arrayLength returned for the same value.
const Json& arrayElement(const Json& v, size_t i) { return v[i]; }

// 4294967301 must not be read as 5, nor 1e39 as infinity.
void FieldTraits<int32_t>::apply(int32_t& f, const Json& v, LoadContext&) {
  auto i = jsonInt32(v);
  if (!i) throw ConfigError(v.is_number_integer() ? "expected an integer within 32 bits" : "expected an integer");
  f = *i;
}

void FieldTraits<float>::apply(float& f, const Json& v, LoadContext&) {
  auto x = jsonFloat(v);
  if (!x) throw ConfigError(v.is_number() ? "expected a finite number within the range of a float" : "expected a number");
  f = *x;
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
  // Seven significant digits print 0.1f as 0.1; the longest results, such as -1.234567e-38, fit
  // the buffer.
  std::snprintf(buf, sizeof buf, "%.7g", f);
  return buf;
}

void FieldTraits<Color>::apply(Color& f, const Json& v, LoadContext&) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    throw ConfigError("expected a colour [r, g, b] or [r, g, b, a] of numbers from 0 to 1");
  // Alpha starts at 1, so [0.5, 0, 0] gives {0.5, 0, 0, 1}; only a fourth number replaces it.
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    auto x = jsonFloat(v[i]);
    if (!x) throw ConfigError("expected a colour of finite numbers");
    c[i] = *x;
  }
  f = {c[0], c[1], c[2], c[3]};
}

void Checker::picture(const std::string& field, const std::string& path) {
  const std::string dataDir = services ? services->dataDir : std::string();
  // An empty answer means no problem; only such paths join pictures.
  if (std::string p = pictureFileProblem(dataDir, path); !p.empty()) fail(field + ": " + p);
  else pictures.push_back(path);
}

std::string FieldTraits<Object*>::text(Object* const& f) { return f ? f->id : ""; }

}  // namespace ct
