// What the fuzz targets share: a scratch folder of their own and quiet error output.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace ct::fuzz {

// A folder made once per process, removed at exit; in memory where there is /dev/shm, since the
// settings store syncs every write to disk.
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    char shm[] = "/dev/shm/careertests-fuzz-XXXXXX";
    char tmp[] = "/tmp/careertests-fuzz-XXXXXX";
    const char* made = ::mkdtemp(shm);
    std::filesystem::path d = made ? made : ::mkdtemp(tmp);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch(), ec);
    });
    // The readers report every refused input on stderr: millions of lines slow the run.
    std::cerr.setstate(std::ios::badbit);
    return d;
  }();
  return dir;
}

// A data folder in the scratch folder: screens/ of its own, the project's content/ and assets/.
inline std::filesystem::path dataFolder(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path dir = scratch() / name;
  fs::create_directories(dir / "screens");
  for (const char* shared : {"content", "assets"})
    fs::create_directory_symlink(fs::path(CT_SOURCE_DIR) / shared, dir / shared);
  return dir;
}

inline void writeFile(const std::filesystem::path& p, const uint8_t* data, size_t size) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                             static_cast<std::streamsize>(size));
}

inline void writeFile(const std::filesystem::path& p, std::string_view text) {
  writeFile(p, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace ct::fuzz
