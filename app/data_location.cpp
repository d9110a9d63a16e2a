/*
 * Builds an ordered list of folders that may hold the app's data, then picks the first that has
 * the marker file. The list is made without testing for the marker, so a caller can still name
 * every candidate when none fits.
 */
#include "app/data_location.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace ct {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "careertests";

bool isInside(const fs::path& file, const fs::path& dir) {
  std::error_code fileError, dirError;
  const fs::path f = fs::weakly_canonical(file, fileError);
  const fs::path d = fs::weakly_canonical(dir, dirError);
  if (fileError || dirError || d.empty()) return false;
  // Compares whole path elements, so /a/build2 is not inside /a/build; a folder counts as inside
  // itself.
  auto [end, rest] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
  return end == d.end();
}

// The XDG base directory rules: relative entries are ignored, unset or empty means the default.
void addXdg(std::vector<std::string>& out, const EnvLookup& env) {
  auto add = [&](const std::string& base) {
    if (!base.empty() && base[0] == '/') out.push_back((fs::path(base) / kAppFolder).string());
  };
  const char* dataHome = env("XDG_DATA_HOME");
  const char* home = env("HOME");
  if (dataHome && *dataHome) add(dataHome);
  else if (home && *home) add(std::string(home) + "/.local/share");
  const char* dirs = env("XDG_DATA_DIRS");
  std::istringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
  // An empty entry, as in "/a::/b", is dropped by add.
  for (std::string dir; std::getline(list, dir, ':');) add(dir);
}

}  // namespace

std::vector<std::string> dataFolderCandidates(const EnvLookup& env, const std::string& executable) {
  // A named folder has no fallback: if it lacks the marker, the search fails instead of quietly
  // using other data.
  if (const char* dir = env("CT_DATA_DIR"); dir && *dir) return {dir};
  std::vector<std::string> out;
  if (!executable.empty()) {
    const fs::path exeDir = fs::path(executable).parent_path();
    out.push_back(exeDir.string());
    out.push_back((exeDir / CT_INSTALL_DATA_FROM_BIN).lexically_normal().string());
    // A developer's build runs on the sources it was built from; an installed copy never does.
    if (isInside(executable, CT_BUILD_DIR)) out.push_back(CT_SOURCE_DIR);
  }
  addXdg(out, env);
  return out;
}

std::optional<std::string> findDataFolder(const std::vector<std::string>& candidates) {
  for (const std::string& dir : candidates) {
    std::error_code ec;
    // With an error code, a missing or unreadable folder is passed over instead of throwing.
    if (fs::is_regular_file(fs::path(dir) / kDataMarker, ec)) return dir;
  }
  return std::nullopt;
}

std::string executablePath() {
  std::error_code ec;
  // Linux keeps this link to the running binary; where it cannot be read, the empty result leaves
  // out the candidates based on the executable.
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

}  // namespace ct
