#include "data/settings_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "core/private_files.h"
#include "data/json_file.h"

namespace ct {

namespace fs = std::filesystem;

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

using Values = std::map<std::string, std::string>;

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
// "<file>.tmp-<pid>[-XXXXXX]" behind; remove those whose process is gone.
void removeStaleTemps(const std::string& file) {
  const fs::path target(file);
  const std::string prefix = target.filename().string() + ".tmp-";
  std::error_code ec;
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (auto& e : fs::directory_iterator(dir, ec)) {
    const std::string n = e.path().filename().string();
    if (n.rfind(prefix, 0) != 0) continue;
    const size_t end = std::min(n.find('-', prefix.size()), n.size());
    if (end == prefix.size() || end > prefix.size() + 9) continue;
    if (n.find_first_not_of("0123456789", prefix.size()) < end) continue;
    if (end < n.size() && n.size() - end != 7) continue;  // "-XXXXXX" of mkstemp
    const pid_t pid = static_cast<pid_t>(std::stol(n.substr(prefix.size(), end - prefix.size())));
    const bool gone = pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
    std::error_code rm;
    if (gone && !e.is_directory(rm)) fs::remove(e.path(), rm);
  }
}

enum class Found { Missing, Read, SetAside };

// Reads the settings at `file` into `out`; `shown` is the path named in messages. A corrupt or
// unreadable regular file is set aside; anything but a regular file throws SettingsFileError.
Found readSettings(const std::string& file, const std::string& shown, Values& out) {
  using Kind = JsonFileError::Kind;
  try {
    out = readStringMap(file, shown, FileSettingsStore::kMaxBytes);
    return Found::Read;
  } catch (const JsonFileError& e) {
    if (e.kind == Kind::Missing) return Found::Missing;
    if (e.kind == Kind::NotRegular)
      throw SettingsFileError(shown + (file == shown ? "" : " (a link to " + file + ")") +
                              ": is not a regular file; settings are kept only in a regular file (or a path "
                              "where nothing is yet)");
    std::string why = e.what();
    setAside(file, why.substr(why.find(": ", shown.size()) + 2));
    return Found::SetAside;
  }
}

// An advisory lock held while a writer reads, merges and replaces the file. Without one (a
// read-only folder, or something planted in its place) the write goes on unlocked.
class FileLock {
 public:
  explicit FileLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)) {
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd_);
      fd_ = -1;
    }
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

// The file's text for these settings.
std::string settingsText(const Values& values) {
  Json doc = Json::object();
  for (auto& [k, v] : values) doc[k] = v;
  // Invalid UTF-8 in a value must not throw: replace it rather than lose the whole file.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

void FileSettingsStore::tooLarge() const {
  std::cerr << path_ << ": the settings would be larger than " << (kMaxBytes >> 20)
            << " MiB, which the next start would refuse; the change is not stored\n";
}

FileSettingsStore::FileSettingsStore(std::string path) : path_(std::move(path)) {
  const std::string file = resolveLinks(path_);
  readSettings(file, path_, values_);
  removeStaleTemps(file);
}

void FileSettingsStore::set(const std::string& key, const std::string& value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;  // nothing changes on disk
  change(key, value);
}

void FileSettingsStore::remove(const std::string& key) {
  if (values_.count(key)) change(key, std::nullopt);
}

void FileSettingsStore::change(const std::string& key, const Change& to) {
  auto was = values_.find(key);
  const Change before = was == values_.end() ? Change() : Change(was->second);
  // What to put back if the change is refused: the value, and the unwritten change if any.
  std::map<std::string, Change> one{{key, before}}, onePending;
  if (auto waiting = pending_.find(key); waiting != pending_.end()) onePending[key] = waiting->second;
  if (to) values_[key] = *to;
  else values_.erase(key);
  pending_[key] = to;
  if (held_) {
    // Written later: only the size is checked now, on what this run holds.
    if (settingsText(values_).size() > kMaxBytes) {
      tooLarge();
      undo(one, onePending);
      return;
    }
    if (heldBefore_.try_emplace(key, before).second && !onePending.empty()) heldPendingBefore_[key] = onePending[key];
    return;
  }
  if (save() == Saved::TooLarge) undo(one, onePending);
}

void FileSettingsStore::undo(const std::map<std::string, Change>& before,
                             const std::map<std::string, Change>& pendingBefore) {
  for (auto& [key, value] : before) {
    if (value) values_[key] = *value;
    else values_.erase(key);
    if (auto p = pendingBefore.find(key); p != pendingBefore.end()) pending_[key] = p->second;
    else pending_.erase(key);
  }
}

void FileSettingsStore::writeHeld() {
  held_ = false;
  auto before = std::move(heldBefore_), pendingBefore = std::move(heldPendingBefore_);
  heldBefore_.clear();
  heldPendingBefore_.clear();
  if (!pending_.empty() && save() == Saved::TooLarge) undo(before, pendingBefore);
}

FileSettingsStore::~FileSettingsStore() {
  if (!heldBefore_.empty()) save();
}

FileSettingsStore::Saved FileSettingsStore::save() {
  const std::string file = resolveLinks(path_);
  fs::path target(file);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  FileLock lock(file + ".lock");

  // What the file holds now, with this run's changes over it.
  Values merged;
  try {
    if (readSettings(file, path_, merged) == Found::SetAside) merged = values_;
  } catch (const SettingsFileError& e) {
    std::cerr << e.what() << "; not written\n";
    return Saved::Failed;
  }
  for (auto& [k, v] : pending_) {
    if (v) merged[k] = *v;
    else merged.erase(k);
  }
  const std::string text = settingsText(merged);
  if (text.size() > kMaxBytes) {
    tooLarge();
    return Saved::TooLarge;
  }

  std::string tmp;
  const int fd = createTempBeside(file, tmp);
  if (fd < 0) {
    std::cerr << path_ << ": cannot write settings: " << std::strerror(errno) << "\n";
    return Saved::Failed;
  }
  bool ok = writeAllAndSync(fd, text);
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
    std::cerr << path_ << ": cannot write settings: " << std::strerror(errno) << "\n";
    ::unlink(tmp.c_str());
    return Saved::Failed;
  }
  pending_.clear();
  // Make the rename itself durable.
  std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return Saved::Written;
}

}  // namespace ct
