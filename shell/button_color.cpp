/*
 * Copies one of two configured colours into the label at each update, chosen by ButtonUI's isDown
 * flag.
 */
#include "shell/button_color.h"

#include "core/assert.h"

namespace ct {

void ButtonColor::update() {
  CT_ASSERT(ButtonUI && label() && "set ButtonUI and give the object a label: the check in bind refuses the screen otherwise");
  if (ButtonUI->isDown) label()->color = TextColorNew;
  if (!ButtonUI->isDown) label()->color = TextColorOld;
}

void ButtonColor::bind(Binder<ButtonColor>& b) {
  b.field("ButtonUI", &ButtonColor::ButtonUI)
      .field("TextButtonUI", &ButtonColor::TextButtonUI)
      .field("TextColorNew", &ButtonColor::TextColorNew)
      .field("TextColorOld", &ButtonColor::TextColorOld);
  // update dereferences both the button and the label, so a screen lacking either has to be
  // refused before it runs.
  b.check([](ButtonColor& c, Checker& k) {
    k.require(c.ButtonUI != nullptr, "ButtonUI is not set");
    k.require(c.label() != nullptr, "the object carries no text label to colour");
  });
}

}  // namespace ct
