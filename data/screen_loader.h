// Builds a screen from its JSON file in screens/: objects, their UI parts, components and their
// configured fields, button bindings. A screen with any error is refused whole.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/class_registry.h"
#include "core/screen.h"

namespace ct {

struct LoadResult {
  std::unique_ptr<Screen> screen;    // null when errors is not empty
  std::vector<std::string> errors;  // one line each, naming file, object and field
  std::vector<std::string> pictures;  // every picture file the screen names (for --check)
};

class ScreenLoader {
 public:
  ScreenLoader(const ClassRegistry& registry, std::string dataDir, const Services* services)
      : registry_(registry), dataDir_(std::move(dataDir)), services_(services) {}

  // Every screen in screens/ (files directly in it, without app.json), sorted by name.
  std::vector<std::string> screenNames() const;
  bool exists(const std::string& name) const;
  // Builds, configures and checks the screen; runs no lifecycle hook.
  LoadResult load(const std::string& name) const;
  // The merged file of a screen after `extends` and variables (for tools and tests).
  Json resolve(const std::string& name, std::vector<std::string>& errors) const;

  // One file's own objects, in extends order (the root template first, the screen last).
  struct Layer;

 private:
  Json resolve(const std::string& name, std::vector<std::string>& errors, std::vector<Layer>* layers) const;
  Json resolveFile(const std::string& relPath, std::vector<std::string>& chain, std::vector<std::string>& errors,
                   std::vector<Layer>* layers) const;
  const ClassRegistry& registry_;
  std::string dataDir_;
  const Services* services_;
};

}  // namespace ct
