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
    p += n;
    left -= static_cast<size_t>(n);
  }
  return ::fsync(fd) == 0;
}

namespace {

std::string makeUnder(const std::string& base, const std::string& prefix, std::string& why) {
  std::string name = (std::filesystem::path(base) / (prefix + "XXXXXX")).string();
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data())) return buf.data();  // mode 0700
  why = std::strerror(errno);
  return "";
}

}  // namespace

PrivateFolder::PrivateFolder(const std::string& prefix, std::string& problem) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string why;
  if (tmpdir && *tmpdir) {
    path_ = makeUnder(tmpdir, prefix, why);
    if (!path_.empty()) return;
  }
  std::string fallback;
  path_ = makeUnder("/tmp", prefix, fallback);
  if (tmpdir && *tmpdir)
    problem = "TMPDIR " + std::string(tmpdir) + " cannot hold a private folder (" + why + ")" +
              (path_.empty() ? "; nor can /tmp (" + fallback + ")" : "; using /tmp");
  else if (path_.empty())
    problem = "/tmp cannot hold a private folder (" + fallback + ")";
}

PrivateFolder::~PrivateFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace ct
