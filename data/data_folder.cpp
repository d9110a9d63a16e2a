#include "data/data_folder.h"

#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

namespace ct {

namespace fs = std::filesystem;

std::shared_ptr<const void> DataCache::find(const char* type, const std::string& dataDir, const std::string& name,
                                            const std::function<std::shared_ptr<const void>()>& make) {
  // A table may be asked for on two threads at once (one reading it ahead): it is made once, the
  // other waiting for it, and the lock is not held while it is made.
  struct Entry {
    std::once_flag made;
    std::shared_ptr<const void> table;
    std::exception_ptr failure;
  };
  static std::mutex lock;
  static std::map<std::tuple<std::string, std::string, std::string>, Entry> entries;
  Entry* e = nullptr;
  {
    std::lock_guard<std::mutex> hold(lock);
    e = &entries[{type, dataDir, name}];
  }
  std::call_once(e->made, [&] {
    try {
      e->table = make();
    } catch (...) {
      e->failure = std::current_exception();
    }
  });
  if (e->failure) std::rethrow_exception(e->failure);
  return e->table;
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
