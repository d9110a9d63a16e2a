// The test catalogue of the menu: one entry at a time, its card picture and its title in the
// stored language; next and back browse entries 0 to 23 (wrapping), SL opens the entry's test
// screen through the screen's fade overlay. The position TT is one value for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "localization/language_key.h"
#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class ManagerTest : public Component {
 public:
  static constexpr int kEntries = 26;    // titles held per language
  static constexpr int kBrowsable = 24;  // entries 0..23 can be shown and opened

  ManagerTest();

  std::vector<std::string> ImageTest;  // card picture of each entry (paths under the data folder)
  Object* img = nullptr;               // the image that shows the card picture
  Object* TextNameTest = nullptr;      // the label that shows the title
  std::array<std::vector<std::string>, kLanguageCount> titles;  // TextNameTest<Language>, by entry
  std::vector<std::string> SceneTest;  // test screen of each entry
  Object* SceneGameObject = nullptr;   // carries the screen's PanelShadow
  static int32_t TT;                   // the current entry, for the whole run

  static void bind(Binder<ManagerTest>& b);
  void start() override;
  void update() override;

  void TestNext();
  void TestBack();
  void SL();

 private:
  // Shows the current entry: picture always, title for a stored language key.
  void Test();
};

}  // namespace ct
