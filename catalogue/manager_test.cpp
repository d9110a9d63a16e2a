#include "catalogue/manager_test.h"

#include "catalogue/catalogue_content.h"
#include "data/json_file.h"
#include "localization/display_text.h"
#include "core/object.h"
#include "shell/checks.h"
#include "shell/panel_shadow.h"

namespace ct {

int32_t ManagerTest::TT = 0;

ManagerTest::ManagerTest() {
  for (auto& column : titles) column.assign(kEntries, std::string());
}

void ManagerTest::start() {
  // The titles are always ours, whatever a screen file put into the arrays. A table that
  // cannot be read has already refused the screen (see the check in bind).
  try {
    const auto table = CatalogueTitles::shared(services().dataDir);
    titles = table->titles;
  } catch (const JsonFileError&) {
  }
  Test();
}

void ManagerTest::update() { Test(); }

void ManagerTest::Test() {
  // The checks guarantee 24 pictures and TT stays in 0..23; the guards keep a broken screen
  // from reading past an array all the same.
  if (img && img->image && TT < static_cast<int32_t>(ImageTest.size())) img->image->picture = ImageTest[TT];
  const auto key = parseLanguageKey(settings().get(kLanguageSetting));
  if (!key || !TextNameTest) return;
  TextLabel* label = TextNameTest->findLabel();
  const auto& column = titles[index(*key)];
  if (!label || TT >= static_cast<int32_t>(column.size())) return;
  // Arabic goes through the shaper like every other Arabic text of the app, from the stored
  // logical-order title each time.
  showText(*label, services(), *key, column[TT]);
}

void ManagerTest::TestNext() {
  TT = TT == kBrowsable - 1 ? 0 : TT + 1;
  Test();
}

void ManagerTest::TestBack() {
  TT = TT == 0 ? kBrowsable - 1 : TT - 1;
  Test();
}

void ManagerTest::SL() {
  PanelShadow* overlay = SceneGameObject ? SceneGameObject->getComponent<PanelShadow>() : nullptr;
  if (!overlay || TT >= static_cast<int32_t>(SceneTest.size())) return;
  overlay->NameScene = SceneTest[TT];
  overlay->s1 = true;
}

void ManagerTest::bind(Binder<ManagerTest>& b) {
  b.field("ImageTest", &ManagerTest::ImageTest)
      .field("img", &ManagerTest::img)
      .field("TextNameTest", &ManagerTest::TextNameTest)
      .family("TextNameTest", &ManagerTest::titles, kLanguageNames)
      .field("SceneTest", &ManagerTest::SceneTest)
      .field("SceneGameObject", &ManagerTest::SceneGameObject)
      .staticField("TT", &ManagerTest::TT)
      .op("TestNext", &ManagerTest::TestNext)
      .op("TestBack", &ManagerTest::TestBack)
      .op("SL", &ManagerTest::SL);

  // The position belongs to the run: a screen file that set it would move it on every load
  // (and on every --check).
  b.custom("TT", [](ManagerTest&, const Json&, LoadContext&) {
    throw ConfigError("TT is the catalogue position of the running app; no screen sets it");
  });

  b.check([](ManagerTest& c, Checker& k) {
    if (!c.img) k.fail("img is not set: it names the image that shows the card picture");
    else if (!c.img->image) k.fail("img '" + c.img->id + "' has no image");
    if (!c.TextNameTest) k.fail("TextNameTest is not set: it names the label that shows the title");
    else if (!c.TextNameTest->findLabel())
      k.fail("TextNameTest '" + c.TextNameTest->id + "' has no text label on itself or among its descendants");
    if (!c.SceneGameObject) k.fail("SceneGameObject is not set: it names the object of the screen's PanelShadow");
    else if (!c.SceneGameObject->getComponent<PanelShadow>())
      k.fail("SceneGameObject '" + c.SceneGameObject->id + "' carries no PanelShadow");

    const std::string dataDir = k.services ? k.services->dataDir : std::string();
    if (c.ImageTest.size() < static_cast<size_t>(kBrowsable))
      k.fail("ImageTest holds " + std::to_string(c.ImageTest.size()) + " pictures; entries 0 to 23 need one each");
    for (size_t i = 0; i < c.ImageTest.size() && i < static_cast<size_t>(kBrowsable); ++i) {
      if (c.ImageTest[i].empty()) k.fail("ImageTest[" + std::to_string(i) + "] is empty");
      else k.picture("ImageTest[" + std::to_string(i) + "]", c.ImageTest[i]);
    }
    if (c.SceneTest.size() < static_cast<size_t>(kBrowsable))
      k.fail("SceneTest holds " + std::to_string(c.SceneTest.size()) + " screen names; entries 0 to 23 need one each");
    for (size_t i = 0; i < c.SceneTest.size() && i < static_cast<size_t>(kBrowsable); ++i)
      requireScreen(k, "SceneTest[" + std::to_string(i) + "]", c.SceneTest[i]);

    try {
      CatalogueTitles::shared(dataDir);
    } catch (const JsonFileError& e) {
      k.failInFile(e.what());  // the file's own line, once for every screen that reads it
    }
  });
}

}  // namespace ct
