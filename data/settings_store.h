// The persistent settings store: a JSON object of strings in one file, written through on
// every change (or once for changes held together) by write-temp, fsync, rename, so that a
// crash leaves the old or the new file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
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

// The path names something that cannot hold settings (a device, FIFO, socket or folder).
struct SettingsFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class FileSettingsStore : public MemorySettingsStore {
 public:
  // The reader's cap: a larger file is set aside as corrupt, so no change may make one.
  static constexpr uintmax_t kMaxBytes = 1u << 20;

  // Reads `path` (a symbolic link is followed). A missing file is an empty store; a regular
  // file that cannot be read or is corrupt is moved aside as `<path>.corrupt-<time>` with one
  // line on stderr, and the store starts empty. Anything else in its place throws
  // SettingsFileError before a byte is read, moved or written.
  explicit FileSettingsStore(std::string path);
  // Each change is written at once unless held: this run's changes since its last write, put
  // over what the file holds by then (another instance may share it), under a lock on
  // "<path>.lock". A change that would make the file larger than kMaxBytes is refused with one
  // line on stderr and not stored.
  void set(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;
  // While held, changes are kept and written by writeHeld() in one write (a change that would
  // make too large a file is refused at once all the same). Held changes not yet written when
  // the store goes are written then.
  void holdWrites() override { held_ = true; }
  void writeHeld() override;
  ~FileSettingsStore() override;
  const std::string& path() const { return path_; }
  // The default location: $XDG_CONFIG_HOME/careertests/settings.json (~/.config when unset).
  static std::string defaultPath();

 private:
  using Change = std::optional<std::string>;  // a value set, or none for a key removed
  void change(const std::string& key, const Change& to);
  enum class Saved { Written, Failed, TooLarge };
  Saved save();
  // Puts back what the keys of `before` held before this run changed them, as unwritten.
  void undo(const std::map<std::string, Change>& before, const std::map<std::string, Change>& pendingBefore);
  void tooLarge() const;  // says a change is refused
  std::string path_;
  std::map<std::string, Change> pending_;  // not yet written
  bool held_ = false;
  std::map<std::string, Change> heldBefore_, heldPendingBefore_;  // of each key changed while held
};

}  // namespace ct
