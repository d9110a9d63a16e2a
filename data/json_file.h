// The one reader of the app's JSON files (screens, content, app and settings): errors that name
// the file, the place in it and what was expected.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_value.h"

namespace ct {

struct JsonFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Deeper documents are refused before they are parsed: every walk over a value recurses.
inline constexpr int kMaxJsonDepth = 64;
// No data file of the app comes near this; a larger one (or /dev/zero) is refused unread.
inline constexpr uintmax_t kMaxDataFileBytes = 8u << 20;

// Throws JsonFileError("FILE:LINE:COL: message") when the file is missing, not a regular file,
// larger than `maxBytes`, nested deeper than kMaxJsonDepth or not valid JSON ("FILE: message"
// for a number beyond the range of a double).
nlohmann::ordered_json readJsonFile(const std::string& path, const std::string& shownName = "",
                                    uintmax_t maxBytes = kMaxDataFileBytes);
// The same checks for text already read; `name` is the file named in messages.
nlohmann::ordered_json parseJsonText(const std::string& text, const std::string& name);
// The file `file` of the data folder `dataDir`, named in messages by `file` ("content/x.json").
nlohmann::ordered_json readDataFile(const std::string& dataDir, const std::string& file);

// A value of a data file with where it stands, for messages such as
// "content/test5.json: params.bands[2].from: expected a whole number from 0 to 10000".
// Every reading member throws JsonFileError.
class JsonAt {
 public:
  JsonAt(const nlohmann::ordered_json& v, std::string file, std::string path = "")
      : v_(&v), file_(std::move(file)), path_(std::move(path)) {}
  const nlohmann::ordered_json& json() const { return *v_; }
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }

  // An object whose keys are all among `allowed` (none missing is checked here).
  const JsonAt& object(std::initializer_list<std::string_view> allowed) const;
  const JsonAt& object(std::span<const std::string_view> allowed) const;
  bool has(std::string_view key) const { return v_->is_object() && v_->contains(key); }
  JsonAt operator[](std::string_view key) const;  // a member that must be there
  JsonAt operator[](size_t i) const;              // an element that must be there
  const JsonAt& array() const;
  // An array of exactly `count` elements ("expected a list of 5 texts" for of = "texts").
  const JsonAt& list(size_t count, std::string_view of) const;
  size_t size() const { return v_->size(); }
  void eachMember(const std::function<void(const std::string&, const JsonAt&)>& f) const;
  void eachElement(const std::function<void(const JsonAt&)>& f) const;

  std::string string() const;
  bool boolean() const;
  int32_t integer(int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) const;
  float number() const;
  std::vector<std::string> strings() const;

  [[noreturn]] void fail(const std::string& what) const;

 private:
  const nlohmann::ordered_json* v_;
  std::string file_, path_;
};

}  // namespace ct
