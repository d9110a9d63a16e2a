// The other-apps panel: one of the maker's other apps, drawn at random when the screen starts,
// with its icon, title and download invitation in the stored core language; its button opens
// the app's store page. The label names are the other way round on purpose: TextNameGame
// shows the description, TextDescriptionGame the title.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "localization/language_key.h"
#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class MyGameScript : public Component {
 public:
  static constexpr int kOwnEntries = 5;   // entries 0..4 of the text arrays are ours
  static constexpr float kCjkMinSize = 25.0f;

  Object* TextNameGame = nullptr;         // shows the description
  Object* TextDescriptionGame = nullptr;  // shows the title
  int32_t GameInt = 0;
  int32_t minInt = 0;
  int32_t maxInt = 0;
  std::array<std::vector<std::string>, kCoreLanguageCount> NameGame;        // titles
  std::array<std::vector<std::string>, kCoreLanguageCount> TextAnswerTest;  // descriptions
  Object* ImageIconGame = nullptr;
  std::vector<std::string> SpriteIconGame;
  std::vector<std::string> url;

  static void bind(Binder<MyGameScript>& b);
  void start() override;
  void update() override;

  void URL_Open();

 private:
  bool holds(int32_t i) const;
};

}  // namespace ct
