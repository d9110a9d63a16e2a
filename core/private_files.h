// Files and folders the app makes for itself where others may write too (a settings folder, a
// capture folder, TMPDIR): each is created new, never through a symbolic link planted in its
// place, and readable by its owner only until it is finished.
#pragma once

#include <string>

namespace ct {

// Creates "<target>.tmp-<pid>-XXXXXX" beside `target` (O_EXCL: never an existing file or link)
// with mode 0600 and returns its descriptor, its name in `made`; -1 with errno set on failure.
int createTempBeside(const std::string& target, std::string& made);

// Writes all of `bytes` to `fd`, then syncs it; false with errno set on failure.
bool writeAllAndSync(int fd, const std::string& bytes);

// A folder only this process writes in, made by mkdtemp (mode 0700) under $TMPDIR (/tmp when it
// is unset) and removed with what it holds when the object goes.
class PrivateFolder {
 public:
  // `prefix` starts the folder's name; on failure path() is empty and error() says why.
  explicit PrivateFolder(const std::string& prefix);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_, error_;
};

}  // namespace ct
