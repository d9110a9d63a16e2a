// Where the app finds its data (screens/, content/, assets/), so that a build tree, an
// unpacked folder and an installed copy under any prefix all run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ct {

// A folder is the app's data folder when it holds this file.
inline constexpr const char* kDataMarker = "screens/app.json";

// Reads an environment variable (null when unset); tests pass their own.
using EnvLookup = std::function<const char*(const char*)>;

// The folders to look in, in order: $CT_DATA_DIR alone when it is set; else the executable's
// folder, the installed share folder beside it (bin/../share/careertests), the source tree when
// the executable is in its build tree, then careertests/ under $XDG_DATA_HOME and each of
// $XDG_DATA_DIRS.
std::vector<std::string> dataFolderCandidates(const EnvLookup& env, const std::string& executable);

// The first candidate that holds kDataMarker; none when no candidate does.
std::optional<std::string> findDataFolder(const std::vector<std::string>& candidates);

// The running executable's path (empty when the system does not tell).
std::string executablePath();

}  // namespace ct
