#include "catalogue/my_game_script.h"

#include <algorithm>

#include "catalogue/catalogue_content.h"
#include "data/json_file.h"
#include "core/object.h"

namespace ct {

namespace {

void setText(Object* o, const std::string& text) {
  if (TextLabel* l = o ? o->findLabel() : nullptr) l->setText(text);
}

// How many entries a text array has once the start step has written ours.
size_t textSlots(const std::vector<std::string>& v) {
  return std::max(v.size(), static_cast<size_t>(MyGameScript::kOwnEntries));
}

}  // namespace

bool MyGameScript::holds(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= SpriteIconGame.size() || static_cast<size_t>(i) >= url.size()) return false;
  for (int l = 0; l < kCoreLanguageCount; ++l)
    if (static_cast<size_t>(i) >= NameGame[l].size() || static_cast<size_t>(i) >= TextAnswerTest[l].size()) return false;
  return true;
}

void MyGameScript::start() {
  // The checks make the whole range [minInt, maxInt) valid, so the draw never needs a fallback.
  GameInt = services().random->range(minInt, maxInt);
  std::shared_ptr<const OtherApps> apps;
  try {
    apps = OtherApps::shared(services().dataDir);
  } catch (const JsonFileError&) {
    return;  // the check in bind has refused the screen already
  }
  for (int l = 0; l < kCoreLanguageCount; ++l) {
    for (auto [column, ours] : {std::pair{&NameGame[l], &apps->titles[l]}, std::pair{&TextAnswerTest[l], &apps->descriptions[l]}}) {
      // A screen that lists only its own later entries (or none) gets ours in front.
      if (column->size() < static_cast<size_t>(kOwnEntries)) column->resize(kOwnEntries);
      std::copy(ours->begin(), ours->end(), column->begin());
    }
  }
}

void MyGameScript::update() {
  if (!holds(GameInt)) return;  // only a scenario or another component can move it out of range
  if (ImageIconGame && ImageIconGame->image) ImageIconGame->image->picture = SpriteIconGame[GameInt];
  const auto key = parseLanguageKey(settings().get(kLanguageSetting));
  if (!key || !isCore(*key)) return;  // added languages and "" keep the configured texts
  if (*key == LanguageKey::Japanese || *key == LanguageKey::Korean)
    if (TextLabel* l = TextNameGame ? TextNameGame->findLabel() : nullptr) l->minSize = kCjkMinSize;
  setText(TextNameGame, TextAnswerTest[index(*key)][GameInt]);
  setText(TextDescriptionGame, NameGame[index(*key)][GameInt]);
}

void MyGameScript::URL_Open() {
  if (static_cast<size_t>(GameInt) < url.size() && GameInt >= 0) services().url->open(url[GameInt]);
}

void MyGameScript::bind(Binder<MyGameScript>& b) {
  b.field("TextNameGame", &MyGameScript::TextNameGame)
      .field("TextDescriptionGame", &MyGameScript::TextDescriptionGame)
      .field("GameInt", &MyGameScript::GameInt)
      .field("minInt", &MyGameScript::minInt)
      .field("maxInt", &MyGameScript::maxInt)
      .family("NameGame", &MyGameScript::NameGame, kCoreLanguages)
      .family("TextAnswerTest", &MyGameScript::TextAnswerTest, kCoreLanguages)
      .field("ImageIconGame", &MyGameScript::ImageIconGame)
      .field("SpriteIconGame", &MyGameScript::SpriteIconGame)
      .field("url", &MyGameScript::url)
      .op("URL_Open", &MyGameScript::URL_Open);

  b.check([](MyGameScript& c, Checker& k) {
    for (auto [name, o] : {std::pair{"TextNameGame", c.TextNameGame}, std::pair{"TextDescriptionGame", c.TextDescriptionGame}}) {
      if (!o) k.fail(std::string(name) + " is not set");
      else if (!o->findLabel()) k.fail(std::string(name) + " '" + o->id + "' has no text label");
    }
    if (!c.ImageIconGame) k.fail("ImageIconGame is not set");
    else if (!c.ImageIconGame->image) k.fail("ImageIconGame '" + c.ImageIconGame->id + "' has no image");

    // Every index the draw can give must be held by every array; an empty range draws nothing.
    if (c.minInt >= c.maxInt) {
      k.fail("minInt (" + std::to_string(c.minInt) + ") must be below maxInt (" + std::to_string(c.maxInt) + ")");
      return;
    }
    if (c.minInt < 0) k.fail("minInt is " + std::to_string(c.minInt) + "; the draw gives array indices, from 0");
    auto require = [&](const std::string& name, size_t size) {
      if (static_cast<int64_t>(c.maxInt) > static_cast<int64_t>(size))
        k.fail(name + " holds " + std::to_string(size) + " entries; the draw can give up to " +
               std::to_string(c.maxInt - 1));
    };
    require("SpriteIconGame", c.SpriteIconGame.size());
    require("url", c.url.size());
    for (int l = 0; l < kCoreLanguageCount; ++l) {
      require("NameGame" + std::string(kCoreLanguages[l]), textSlots(c.NameGame[l]));
      require("TextAnswerTest" + std::string(kCoreLanguages[l]), textSlots(c.TextAnswerTest[l]));
    }
    const std::string dataDir = k.services ? k.services->dataDir : std::string();
    for (int32_t i = std::max(c.minInt, 0); i < c.maxInt && static_cast<size_t>(i) < c.SpriteIconGame.size(); ++i)
      k.picture("SpriteIconGame[" + std::to_string(i) + "]", c.SpriteIconGame[i]);
    // The link goes to the system browser: only web addresses, never a local file or a program.
    for (int32_t i = std::max(c.minInt, 0); i < c.maxInt && static_cast<size_t>(i) < c.url.size(); ++i)
      if (c.url[i].rfind("https://", 0) != 0 && c.url[i].rfind("http://", 0) != 0)
        k.fail("url[" + std::to_string(i) + "] is no web address: '" + c.url[i] + "'");

    try {
      OtherApps::shared(dataDir);
    } catch (const JsonFileError& e) {
      k.failInFile(e.what());  // the file's own line, once for every screen that reads it
    }
  });
}

}  // namespace ct
