#include "data/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

namespace ct {


namespace {

std::string place(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return std::to_string(line) + ":" + std::to_string(col);
}

// The byte where the text opens its (kMaxJsonDepth + 1)-th level, or npos.
size_t tooDeepAt(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string::npos;
}

// `key` under `path`: "params.bands", or "\"Designer Test\".German" for a key that is no plain word.
std::string memberPath(const std::string& path, std::string_view key) {
  bool word = !key.empty();
  for (char c : key) word = word && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  const std::string shown = word ? std::string(key) : "\"" + std::string(key) + "\"";
  return path.empty() ? shown : path + "." + shown;
}

std::string sizeText(uintmax_t bytes) {
  if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Builds the document as nlohmann's own builder does, and looks for each key in its object
// before adding it (a constant-time lookup: Json objects are indexed).
class Builder {
 public:
  Builder(Json& root, const std::string& name) : root_(root), name_(name) {}

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(Json::number_integer_t v) { return put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(v); }
  bool number_float(Json::number_float_t v, const std::string&) { return put(v); }
  bool string(std::string& v) {
    if (std::string why = dataTextProblem(v); !why.empty()) {
      place();  // so that the place named is the text's own
      fail("text " + why, true);
    }
    return put(std::move(v));
  }
  bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }
  bool start_object(size_t) { return open(Json::object()); }
  bool start_array(size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& k) {
    Open& top = open_.back();
    auto [it, added] = top.value->get_ref<Json::object_t&>().emplace(std::move(k), nullptr);
    if (!added) fail("key '" + it->first + "' is given twice");
    if (std::string why = dataTextProblem(it->first); !why.empty()) fail("key " + why);
    next_ = &it->second;
    top.key = &it->first;
    return true;
  }
  template <class Exception>
  bool parse_error(size_t, const std::string&, const Exception& e) {
    throw e;
  }

 private:
  struct Open {
    Json* value;
    const std::string* key = nullptr;  // the member being read, in an object
  };

  // Names the place of the object being read as JsonAt does ("params.bands[2]"), or of the
  // value just placed in it.
  [[noreturn]] void fail(const std::string& what, bool value = false) const {
    std::string p;
    for (size_t i = 0; i + (value ? 0 : 1) < open_.size(); ++i) {
      if (open_[i].value->is_array()) p += "[" + std::to_string(open_[i].value->size() - 1) + "]";
      else p += (p.empty() ? "" : ".") + *open_[i].key;
    }
    throw JsonFileError(name_ + ": " + (p.empty() ? "" : p + ": ") + what);
  }
  template <class V>
  bool put(V&& v) {
    place() = std::forward<V>(v);
    return true;
  }
  bool open(Json&& empty) {
    Json& v = place();
    v = std::move(empty);
    open_.push_back({&v});
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }
  // Where the next value goes. The containers above it do not grow while it is read, so the
  // pointers on the stack stay valid.
  Json& place() {
    if (open_.empty()) return root_;
    Json& top = *open_.back().value;
    if (top.is_array()) {
      top.push_back(nullptr);
      return top.back();
    }
    return *next_;
  }

  Json& root_;
  const std::string& name_;
  std::vector<Open> open_;
  Json* next_ = nullptr;
};

// Runs nlohmann's parser over `text` with `sax`, its errors made JsonFileErrors that name the
// file and the place, never the bytes read there (a file reached through a link may be anyone's).
template <class Sax>
void parseWith(const std::string& text, const std::string& name, Sax& sax) {
  try {
    Json::sax_parse(text, &sax);
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    // Keep only the part after "parse error at line x, column y: ", up to "; last read: '...'".
    auto colon = what.find(": ", what.find("parse error"));
    std::string msg = colon == std::string::npos ? what : what.substr(colon + 2);
    msg = msg.substr(0, msg.find("; last read:"));
    throw JsonFileError(name + ":" + place(text, e.byte ? e.byte - 1 : 0) + ": " + msg);
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double ("1e400") is reported as out of range, without a place.
    std::string what = e.what();
    auto bracket = what.find("] ");
    what = bracket == std::string::npos ? what : what.substr(bracket + 2);
    throw JsonFileError(name + ": " + what.substr(0, what.find(" parsing '")));
  }
}

// A settings file straight into its map: no document is built, so that a file of many keys
// reads about as fast as the bytes can be scanned.
class StringMapReader {
 public:
  StringMapReader(std::map<std::string, std::string>& out, const std::string& name) : out_(out), name_(name) {}
  bool null() { return notString(); }
  bool boolean(bool) { return notString(); }
  bool number_integer(Json::number_integer_t) { return notString(); }
  bool number_unsigned(Json::number_unsigned_t) { return notString(); }
  bool number_float(Json::number_float_t, const std::string&) { return notString(); }
  bool binary(Json::binary_t&) { return notString(); }
  bool start_array(size_t) { return notString(); }
  bool end_array() { return true; }
  bool start_object(size_t) {
    if (open_) return notString();
    return open_ = true;
  }
  bool end_object() { return true; }
  bool key(std::string& k) {
    key_ = std::move(k);
    return true;
  }
  bool string(std::string& v) {
    if (!open_) return notString();
    // Written in key order: the place to insert is almost always the end.
    auto at = out_.lower_bound(key_);
    if (at != out_.end() && at->first == key_) at->second = std::move(v);  // the last value holds
    else out_.emplace_hint(at, std::move(key_), std::move(v));
    return true;
  }
  template <class Exception>
  bool parse_error(size_t, const std::string&, const Exception& e) {
    throw e;
  }

 private:
  bool notString() {
    if (!open_) throw JsonFileError(name_ + ": is not a JSON object");
    throw JsonFileError(name_ + ": holds a value that is not a string under \"" + key_ + "\"");
  }
  std::map<std::string, std::string>& out_;
  const std::string& name_;
  std::string key_;
  bool open_ = false;
};

}  // namespace

Json parseJsonText(const std::string& text, const std::string& name) {
  if (size_t at = tooDeepAt(text); at != std::string::npos)
    throw JsonFileError(name + ":" + place(text, at) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                        " levels");
  Json doc;
  Builder builder(doc, name);
  parseWith(text, name, builder);
  return doc;
}

std::map<std::string, std::string> readStringMap(const std::string& path, const std::string& shownName,
                                                 uintmax_t maxBytes) {
  const std::string name = shownName.empty() ? path : shownName;
  std::map<std::string, std::string> out;
  StringMapReader reader(out, name);
  parseWith(readRegularFile(path, shownName, maxBytes), name, reader);
  return out;
}

std::string readRegularFile(const std::string& path, const std::string& shownName, uintmax_t maxBytes) {
  using Kind = JsonFileError::Kind;
  const std::string name = shownName.empty() ? path : shownName;
  // Non-blocking, so that a FIFO in the file's place cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // A socket cannot be opened at all; it is no regular file either.
    struct stat st {};
    if (err != ENOENT && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      throw JsonFileError(name + ": is not a regular file", Kind::NotRegular);
    throw JsonFileError(name + ": cannot be read (" + std::strerror(err) + ")",
                        err == ENOENT ? Kind::Missing : Kind::Unreadable);
  }
  struct stat st {};
  std::string text;
  std::string problem;
  Kind kind = Kind::Unreadable;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "is not a regular file";
    kind = Kind::NotRegular;
  } else if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
    problem = "is larger than " + sizeText(maxBytes);
    kind = Kind::TooLarge;
  } else {
    // Read at most one byte past the cap: the file may grow while it is read.
    text.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    while (got < text.size()) {
      ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        problem = std::string("cannot be read (") + std::strerror(errno) + ")";
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
      if (got > maxBytes) {
        problem = "is larger than " + sizeText(maxBytes);
        kind = Kind::TooLarge;
        break;
      }
      if (got == text.size()) text.resize(text.size() + 4096);
    }
    text.resize(got);
  }
  ::close(fd);
  if (!problem.empty()) throw JsonFileError(name + ": " + problem, kind);
  return text;
}

Json readJsonFile(const std::string& path, const std::string& shownName, uintmax_t maxBytes) {
  return parseJsonText(readRegularFile(path, shownName, maxBytes), shownName.empty() ? path : shownName);
}

Json readDataFile(const std::string& dataDir, const std::string& file) {
  return readJsonFile((std::filesystem::path(dataDir) / file).string(), file);
}

std::string dataTextProblem(std::string_view text) {
  if (text.size() > kMaxTextBytes) return "is longer than " + std::to_string(kMaxTextBytes) + " bytes";
  size_t marks = 0;
  const auto* b = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t n = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(b, i, n, c);
    if (c < 0) return "is not valid UTF-8";
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      return std::string("holds a control character (") + code + ")";
    }
    const int8_t type = u_charType(c);
    const bool mark = type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
    marks = mark ? marks + 1 : 0;
    if (marks > kMaxCombiningRun)
      return "holds more than " + std::to_string(kMaxCombiningRun) + " combining marks in a row";
  }
  return "";
}


// ---- JsonAt ---------------------------------------------------------------------------------

void JsonAt::fail(const std::string& what) const {
  throw JsonFileError(file_ + ": " + (path_.empty() ? "" : path_ + ": ") + what);
}

const JsonAt& JsonAt::object(std::initializer_list<std::string_view> allowed) const {
  return object(std::span<const std::string_view>(allowed.begin(), allowed.size()));
}

const JsonAt& JsonAt::object(std::span<const std::string_view> allowed) const {
  if (!v_->is_object()) fail("expected an object");
  for (auto& [k, v] : v_->items()) {
    bool known = false;
    for (std::string_view a : allowed) known = known || a == k;
    if (!known) {
      std::string list;
      for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      fail("unknown key '" + k + "' (expected one of: " + list + ")");
    }
  }
  return *this;
}

JsonAt JsonAt::operator[](std::string_view key) const {
  if (!v_->is_object()) fail("expected an object");
  auto it = v_->find(key);
  const std::string where = memberPath(path_, key);
  if (it == v_->end()) JsonAt(*v_, file_, where).fail("missing");
  return JsonAt(*it, file_, where);
}

JsonAt JsonAt::operator[](size_t i) const {
  if (!v_->is_array()) fail("expected an array");
  const std::string where = path_ + "[" + std::to_string(i) + "]";
  if (i >= v_->size()) JsonAt(*v_, file_, where).fail("missing");
  return JsonAt((*v_)[i], file_, where);
}

const JsonAt& JsonAt::array() const {
  if (!v_->is_array()) fail("expected an array");
  return *this;
}

const JsonAt& JsonAt::list(size_t count, std::string_view of) const {
  if (!v_->is_array() || v_->size() != count) fail("expected a list of " + std::to_string(count) + " " + std::string(of));
  return *this;
}

void JsonAt::eachMember(const std::function<void(const std::string&, const JsonAt&)>& f) const {
  if (!v_->is_object()) fail("expected an object");
  for (auto& [k, v] : v_->items()) f(k, JsonAt(v, file_, memberPath(path_, k)));
}

void JsonAt::eachElement(const std::function<void(const JsonAt&)>& f) const {
  array();
  for (size_t i = 0; i < v_->size(); ++i) f((*this)[i]);
}

std::string JsonAt::string() const {
  if (!v_->is_string()) fail("expected a string");
  return v_->get<std::string>();
}

bool JsonAt::boolean() const {
  if (!v_->is_boolean()) fail("expected true or false");
  return v_->get<bool>();
}

int32_t JsonAt::integer(int64_t lo, int64_t hi) const {
  auto i = jsonInt32(*v_);
  if (!i || *i < lo || *i > hi) {
    if (lo == INT32_MIN && hi == INT32_MAX) fail("expected a whole number within 32 bits");
    fail("expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  }
  return *i;
}

float JsonAt::number() const {
  auto f = jsonFloat(*v_);
  if (!f) fail("expected a finite number");
  return *f;
}

std::vector<std::string> JsonAt::strings() const {
  std::vector<std::string> out;
  eachElement([&](const JsonAt& e) { out.push_back(e.string()); });
  return out;
}

}  // namespace ct
