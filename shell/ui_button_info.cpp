#include "shell/ui_button_info.h"

namespace ct {

void UIButtonInfo::onPointerDown() { isDown = true; }

void UIButtonInfo::onPointerClick() { isClick = true; }

void UIButtonInfo::onPointerUp() { isDown = false; }

// No configurable fields: the state belongs to the pointer alone.
void UIButtonInfo::bind(Binder<UIButtonInfo>&) {}

}  // namespace ct
