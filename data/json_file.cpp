#include "data/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

namespace ct {

using Json = nlohmann::ordered_json;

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

}  // namespace

Json parseJsonText(const std::string& text, const std::string& name) {
  if (size_t at = tooDeepAt(text); at != std::string::npos)
    throw JsonFileError(name + ":" + place(text, at) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                        " levels");
  try {
    return Json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    // Keep only the part after "parse error at line x, column y: ".
    auto colon = what.find(": ", what.find("parse error"));
    std::string msg = colon == std::string::npos ? what : what.substr(colon + 2);
    throw JsonFileError(name + ":" + place(text, e.byte ? e.byte - 1 : 0) + ": " + msg);
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double ("1e400") is reported as out of range, without a place.
    std::string what = e.what();
    auto bracket = what.find("] ");
    throw JsonFileError(name + ": " + (bracket == std::string::npos ? what : what.substr(bracket + 2)));
  }
}

Json readJsonFile(const std::string& path, const std::string& shownName, uintmax_t maxBytes) {
  const std::string name = shownName.empty() ? path : shownName;
  // Non-blocking, so that a FIFO in the file's place cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw JsonFileError(name + ": cannot be read (" + std::strerror(errno) + ")");
  struct stat st {};
  std::string text;
  std::string problem;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "is not a regular file";
  } else if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
    problem = "is larger than " + sizeText(maxBytes);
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
        break;
      }
      if (got == text.size()) text.resize(text.size() + 4096);
    }
    text.resize(got);
  }
  ::close(fd);
  if (!problem.empty()) throw JsonFileError(name + ": " + problem);
  return parseJsonText(text, name);
}

Json readDataFile(const std::string& dataDir, const std::string& file) {
  return readJsonFile((std::filesystem::path(dataDir) / file).string(), file);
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
