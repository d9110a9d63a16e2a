// The persistent settings store: a JSON object of strings in one file, written through on
// every change by write-temp, fsync, rename, so that a crash leaves the old or the new file.
#pragma once

#include <map>
#include <string>

#include "core/services.h"

namespace ct {

class MemorySettingsStore : public SettingsStore {
 public:
  std::string get(const std::string& key) const override;
  void set(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;

 protected:
  std::map<std::string, std::string> values_;
};

class FileSettingsStore : public MemorySettingsStore {
 public:
  // Reads `path`. A missing file is an empty store; an unreadable or corrupt one is moved aside
  // as `<path>.corrupt-<time>` with one line on stderr, and the store starts empty.
  explicit FileSettingsStore(std::string path);
  void set(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;
  const std::string& path() const { return path_; }
  // The default location: $XDG_CONFIG_HOME/careertests/settings.json (~/.config when unset).
  static std::string defaultPath();

 private:
  void save();
  std::string path_;
};

}  // namespace ct
