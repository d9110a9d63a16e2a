/*
 * Makes new files and folders from unique name templates and writes bytes through to disk. The
 * caller owns the descriptor createTempBeside returns: writeAllAndSync neither closes it nor
 * removes a half-written file. PrivateFolder ties its folder's life to the object's.
 */
#include "core/private_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace ct {

int createTempBeside(const std::string& target, std::string& made) {
  std::string name = target + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
  // mkostemp fills in the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd >= 0) made.assign(buf.data());
  return fd;
}

bool writeAllAndSync(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // One write may take only part: 4 of 10 bytes taken leaves 6 for the next pass.
    p += n;
    left -= static_cast<size_t>(n);
  }
  return ::fsync(fd) == 0;
}

PrivateFolder::PrivateFolder(const std::string& prefix) {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string name =
      (std::filesystem::path(tmpdir && *tmpdir ? tmpdir : "/tmp") / (prefix + "XXXXXX")).string();
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data())) path_ = buf.data();
  else error_ = std::strerror(errno);
}

PrivateFolder::~PrivateFolder() {
  if (path_.empty()) return;
  // The error_code overload reports failure without throwing from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace ct
