// The one reader of the app's JSON files (screens, content, app and settings): errors that name
// the file, the place in it and what was expected.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_value.h"

namespace ct {

struct JsonFileError : std::runtime_error {
  // What went wrong, for readers that treat some cases apart (a missing settings file is an
  // empty one; a device in its place is no settings file at all).
  enum class Kind { Missing, NotRegular, Unreadable, TooLarge, Malformed };
  explicit JsonFileError(const std::string& what, Kind kind = Kind::Malformed)
      : std::runtime_error(what), kind(kind) {}
  Kind kind;
};

// Deeper documents are refused before they are parsed: every walk over a value recurses.
inline constexpr int kMaxJsonDepth = 64;
// No data file of the app comes near this; a larger one (or /dev/zero) is refused unread.
inline constexpr uintmax_t kMaxDataFileBytes = 8u << 20;

// The bytes of the regular file at `path` (links followed), at most `maxBytes`; throws
// JsonFileError("NAME: message") naming `shownName` (the path when empty). A FIFO, device or
// folder is refused without reading a byte.
std::string readRegularFile(const std::string& path, const std::string& shownName, uintmax_t maxBytes);

// Texts of the data files: longer ones, and runs of combining marks past this, would take the
// text pipeline seconds and gigabytes to lay out and draw one label (the longest shipped text
// is 850 bytes; no shipped text has more than 3 marks in a row).
inline constexpr size_t kMaxTextBytes = 4096;
inline constexpr size_t kMaxCombiningRun = 16;

// Throws JsonFileError("FILE:LINE:COL: message") when the file is missing, not a regular file,
// larger than `maxBytes`, nested deeper than kMaxJsonDepth or not valid JSON ("FILE: message" for
// a number beyond the range of a double). A data file gives no key twice in one object and no
// text (key or value) with a control character, longer than kMaxTextBytes or with more than
// kMaxCombiningRun combining marks in a row ("FILE: PATH: message").
Json readJsonFile(const std::string& path, const std::string& shownName = "", uintmax_t maxBytes = kMaxDataFileBytes);
// The same checks for text already read; `name` is the file named in messages.
Json parseJsonText(const std::string& text, const std::string& name);
// The file `file` of the data folder `dataDir`, named in messages by `file` ("content/x.json").
Json readDataFile(const std::string& dataDir, const std::string& file);

// A JSON object of strings (a settings file) as a map, read with the checks of readJsonFile
// but for texts; a key given twice (a file edited by hand) keeps its last value. Throws
// "FILE: is not a JSON object" or "FILE: holds a value that is not a string under "KEY"".
std::map<std::string, std::string> readStringMap(const std::string& path, const std::string& shownName,
                                                 uintmax_t maxBytes);

// Why a text may not stand in a data file ("" when it may): a control character, too long, too
// many combining marks in a row.
std::string dataTextProblem(std::string_view text);

// A value of a data file with where it stands, for messages such as
// "content/test5.json: params.bands[2].from: expected a whole number from 0 to 10000".
// Every reading member throws JsonFileError.
class JsonAt {
 public:
  JsonAt(const Json& v, std::string file, std::string path = "")
      : v_(&v), file_(std::move(file)), path_(std::move(path)) {}
  const Json& json() const { return *v_; }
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
  const Json* v_;
  std::string file_, path_;
};

}  // namespace ct
