/*
 * Keeps string settings in a map, held in memory alone or backed by a JSON file. The file-backed
 * store reads its file in the constructor; after that set and remove change the map first and then
 * write all of it out through save. A file that cannot be used is moved aside and the store starts
 * empty. A failed write is reported on stderr and the map keeps the new value.
 */
#include "platform/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace ct {

namespace fs = std::filesystem;

std::string MemorySettingsStore::get(const std::string& key) const {
  auto it = values_.find(key);
  // A missing key and a key stored with an empty value give the same answer.
  return it == values_.end() ? std::string() : it->second;
}
void MemorySettingsStore::set(const std::string& key, const std::string& value) { values_[key] = value; }
void MemorySettingsStore::remove(const std::string& key) { values_.erase(key); }

std::string FileSettingsStore::defaultPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // An empty variable counts as unset. With HOME=/home/u and no XDG_CONFIG_HOME the result is
  // /home/u/.config/careertests/settings.json.
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return base + "/careertests/settings.json";
}

namespace {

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

}  // namespace

FileSettingsStore::FileSettingsStore(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    setAside(path_, "cannot be read");
    return;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  // The false turns exceptions off: broken JSON comes back as a discarded value, tested next.
  auto doc = nlohmann::json::parse(buf.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    setAside(path_, "is not a settings file (not a JSON object)");
    return;
  }
  for (auto& [k, v] : doc.items()) {
    if (!v.is_string()) {
      // Entries before the bad one are already in the map; drop them so that the file is taken
      // whole or not at all.
      values_.clear();
      setAside(path_, "holds a value that is not a string under \"" + k + "\"");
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
  // erase returns 0 for an unknown key, and then the disk is left alone.
  if (values_.erase(key)) save();
}

void FileSettingsStore::save() {
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [k, v] : values_) doc[k] = v;
  // Invalid UTF-8 in a value must not throw: replace it rather than lose the whole file.
  const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  fs::path target(path_);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // The text goes to a sibling file that is renamed over the target, so a reader finds the old
  // settings or the new ones, not half of them. The process id keeps two running programs off each
  // other's temporary file.
  const std::string tmp = path_ + ".tmp-" + std::to_string(::getpid());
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
  // close stands first in the && so that the descriptor is released even after a failed write or
  // fsync.
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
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
