#include "data/settings_store.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "data/json_file.h"

namespace ct {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

std::string MemorySettingsStore::get(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}
void MemorySettingsStore::set(const std::string& key, const std::string& value) { values_[key] = value; }
void MemorySettingsStore::remove(const std::string& key) { values_.erase(key); }

std::string FileSettingsStore::defaultPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return base + "/careertests/settings.json";
}

namespace {

// Far above what the app stores (a few short strings); a larger file is treated as corrupt.
constexpr uintmax_t kMaxSettingsBytes = 1u << 20;

void setAside(const std::string& path, const std::string& why) {
  char stamp[32];
  std::time_t t = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&t));
  // Never overwrite an earlier copy kept aside in the same second.
  std::string aside = path + ".corrupt-" + stamp;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n) aside = path + ".corrupt-" + stamp + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  std::cerr << path << ": " << why << "; kept as " << (ec ? std::string("(could not move it)") : aside)
            << ", starting with empty settings\n";
}

// The file a symbolic link at `path` finally names (itself when it is none), so that saving
// replaces the target and the link stays a link.
std::string resolveLinks(const std::string& path) {
  fs::path p(path);
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    fs::path to = fs::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p.string();
}

// A writer killed between creating its temporary file and renaming it leaves
// "<file>.tmp-<pid>" behind; remove those whose process is gone.
void removeStaleTemps(const std::string& file) {
  const fs::path target(file);
  const std::string prefix = target.filename().string() + ".tmp-";
  std::error_code ec;
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (auto& e : fs::directory_iterator(dir, ec)) {
    const std::string n = e.path().filename().string();
    if (n.rfind(prefix, 0) != 0 || n.size() == prefix.size() || n.size() > prefix.size() + 9) continue;
    if (n.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(n.substr(prefix.size())));
    const bool gone = pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
    std::error_code rm;
    if (gone && !e.is_directory(rm)) fs::remove(e.path(), rm);
  }
}

}  // namespace

FileSettingsStore::FileSettingsStore(std::string path) : path_(std::move(path)) {
  const std::string file = resolveLinks(path_);
  removeStaleTemps(file);
  std::error_code ec;
  if (!fs::exists(file, ec) && !fs::is_symlink(file, ec)) return;
  Json doc;
  try {
    doc = readJsonFile(file, path_, kMaxSettingsBytes);
  } catch (const JsonFileError& e) {
    std::string why = e.what();
    setAside(file, why.substr(why.find(": ", path_.size()) + 2));
    return;
  }
  if (!doc.is_object()) {
    setAside(file, "is not a settings file (not a JSON object)");
    return;
  }
  for (auto& [k, v] : doc.items()) {
    if (!v.is_string()) {
      values_.clear();
      setAside(file, "holds a value that is not a string under \"" + k + "\"");
      return;
    }
    values_[k] = v.get<std::string>();
  }
}

void FileSettingsStore::set(const std::string& key, const std::string& value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;  // nothing changes on disk
  values_[key] = value;
  save();
}

void FileSettingsStore::remove(const std::string& key) {
  if (values_.erase(key)) save();
}

void FileSettingsStore::save() {
  Json doc = Json::object();
  for (auto& [k, v] : values_) doc[k] = v;
  // Invalid UTF-8 in a value must not throw: replace it rather than lose the whole file.
  const std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

  const std::string file = resolveLinks(path_);
  fs::path target(file);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string tmp = file + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::cerr << path_ << ": cannot write settings: " << std::strerror(errno) << "\n";
    return;
  }
  const char* p = text.data();
  size_t left = text.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
    std::cerr << path_ << ": cannot write settings: " << std::strerror(errno) << "\n";
    ::unlink(tmp.c_str());
    return;
  }
  // Make the rename itself durable.
  std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace ct
