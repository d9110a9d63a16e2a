#include "data/data_folder.h"

#include <exception>
#include <filesystem>
#include <map>
#include <tuple>

namespace ct {

namespace fs = std::filesystem;

std::shared_ptr<const void> DataCache::find(const char* type, const std::string& dataDir, const std::string& name,
                                            const std::function<std::shared_ptr<const void>()>& make) {
  struct Entry {
    std::shared_ptr<const void> table;
    std::exception_ptr failure;
  };
  static std::map<std::tuple<std::string, std::string, std::string>, Entry> entries;
  auto [it, fresh] = entries.try_emplace({type, dataDir, name});
  Entry& e = it->second;
  if (fresh) {
    try {
      e.table = make();
    } catch (...) {
      e.failure = std::current_exception();
    }
  }
  if (e.failure) std::rethrow_exception(e.failure);
  return e.table;
}

std::string inDataFolder(const std::string& dataDir, const std::string& problem) {
  if (dataDir.empty()) return problem;
  const size_t colon = problem.find(':');
  std::error_code ec;
  if (colon != std::string::npos && colon > 0 && problem[0] != '/' &&
      fs::exists(fs::path(dataDir) / problem.substr(0, colon), ec))
    return (fs::path(dataDir) / problem).string();
  return dataDir + ": " + problem;
}

}  // namespace ct
