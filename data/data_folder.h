// What a run reads from its data folder: tables read once per folder and shared, and problem
// lines that name the folder they come from.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace ct {

// Each table (a file, or what is made of several) is read once per data folder and run; a
// failure is kept as well, so a second reader neither reads again nor gets another answer.
// One thread runs the app: no lock.
class DataCache {
 public:
  // The table of type T called `name` (its file, say) in `dataDir`, made by load() on first
  // need, once even when threads ask at once; the exception that load() threw is thrown again
  // every time it is asked for.
  template <class T, class Load>
  static std::shared_ptr<const T> get(const std::string& dataDir, const std::string& name, Load load) {
    auto made = find(typeid(T).name(), dataDir, name,
                     [&]() -> std::shared_ptr<const void> { return std::make_shared<const T>(load()); });
    return std::static_pointer_cast<const T>(made);
  }

 private:
  static std::shared_ptr<const void> find(const char* type, const std::string& dataDir, const std::string& name,
                                          const std::function<std::shared_ptr<const void>()>& make);
};

// A problem line ("FILE: message", FILE relative to the data folder) with the folder named:
// "DIR/FILE: message", or "DIR: message" when it does not start with a file of the folder
// (unchanged without a folder).
std::string inDataFolder(const std::string& dataDir, const std::string& problem);

}  // namespace ct
