// Helpers shared by the unit tests: a runtime over the app's classes, screens written into a
// temporary data folder, and scenario text run inline.
#pragma once

#include <memory>
#include <string>

#include "text/fribidi_shaper.h"
#include "runtime/runtime.h"
#include "sdl/label_heights.h"
#include "data/settings_store.h"

namespace ct::testing {

// A data folder of its own whose content/ and assets/ are the project's, so a test can add
// screens without touching the shipped ones.
class TempData {
 public:
  TempData();
  ~TempData();
  void writeScreen(const std::string& name, const std::string& json);
  void writeFile(const std::string& relPath, const std::string& text);
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// Names the cases of a test run once per language after the language ("…/Thai"), as in
// INSTANTIATE_TEST_SUITE_P(EveryLanguage, Suite, ValuesIn(kLanguageNames), LanguageCaseName()).
struct LanguageCaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return std::string(info.param);
  }
};

struct TestApp {
  explicit TestApp(const std::string& dataDir = CT_SOURCE_DIR, AppConfig config = {});
  // Runs scenario steps; returns the exit status, and the runner's messages in *messages.
  int run(const std::string& scenario, std::string* messages = nullptr);
  Screen& screen() { return *rt->screen(); }
  template <class T>
  T& component(const std::string& cls) {
    return *dynamic_cast<T*>(rt->screen()->componentOfClass(cls));
  }

  ClassRegistry registry;
  MemorySettingsStore settings;
  FribidiArabicShaper shaper;  // the app's own, so Arabic labels hold what the app shows
  std::unique_ptr<LabelHeights> heights;  // the app's own, so lists are laid out as it lays them out
  std::unique_ptr<Runtime> rt;
};

}  // namespace ct::testing
