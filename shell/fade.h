// The fade overlay step shared by every fade component: the four fade-out owners (PanelShadow,
// BackScene, ScreensaverScripts, DeveloperScripts) and FadeInOut's fade-in.
#pragma once

#include "core/object.h"

namespace ct {

class Component;

// The alphas at which a fade counts as done, compared with the alpha read back from the image.
inline constexpr float kFadeOutEnd = 0.95f;
inline constexpr float kFadeInEnd = 0.01f;

// Moves the image's colour the fraction clamp(fadeSpeed * dt, 0, 1) of the way to `target`,
// in single precision, and returns the alpha read back.
float fadeStep(Image& image, const Color& target, float fadeSpeed, float dt);

// One fade-out step: shows the image, steps toward opaque black and, at alpha 0.95 or more,
// sets opaque black and returns true; the caller then runs its end action.
bool fadeOutStep(Image& image, float fadeSpeed, float dt);

// One fade-in step: steps toward transparent black and, at alpha 0.01 or less, sets it exactly,
// hides the image and returns true.
bool fadeInStep(Image& image, float fadeSpeed, float dt);

// A fade component's step (out or in) on its overlay at the frame's time. A fade goes on by
// itself: a step that moved the colour asks for the next frame.
bool fadeOutStep(const Component& owner, Image& image, float fadeSpeed);
bool fadeInStep(const Component& owner, Image& image, float fadeSpeed);

}  // namespace ct
