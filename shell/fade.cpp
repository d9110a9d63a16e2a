/*
 * Moves an overlay's colour a fraction of the remaining way to black or clear at each step. The
 * Component overloads wrap the plain ones through componentStep, adding the frame time and the
 * request for another frame.
 */
#include "shell/fade.h"

#include <algorithm>

#include "core/component.h"

namespace ct {

float fadeStep(Image& image, const Color& target, float fadeSpeed, float dt) {
  const Color c = image.color;
  float t = fadeSpeed * dt;
  // Capped at 1 so a long frame cannot overshoot. With speed 3.5 and dt 0.1, alpha goes 0, 0.35,
  // 0.5775 toward 1: it slows near the target, hence the end thresholds.
  t = t < 0.0f ? 0.0f : std::min(t, 1.0f);
  image.color = Color{c.r + (target.r - c.r) * t, c.g + (target.g - c.g) * t, c.b + (target.b - c.b) * t,
                      c.a + (target.a - c.a) * t};
  return image.color.a;
}

bool fadeOutStep(Image& image, float fadeSpeed, float dt) {
  image.enabled = true;  // a hidden overlay (a finished fade-in on the same image) shows again
  constexpr Color kOpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};
  if (fadeStep(image, kOpaqueBlack, fadeSpeed, dt) >= kFadeOutEnd) {
    image.color = kOpaqueBlack;
    return true;
  }
  return false;
}

bool fadeInStep(Image& image, float fadeSpeed, float dt) {
  constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
  if (fadeStep(image, kClear, fadeSpeed, dt) <= kFadeInEnd) {
    image.color = kClear;
    image.enabled = false;
    return true;
  }
  return false;
}

namespace {

template <class Step>
bool componentStep(const Component& owner, Image& image, float fadeSpeed, Step step) {
  const Color before = image.color;
  const bool done = step(image, fadeSpeed, owner.deltaTime());
  // A step that changed nothing, as when dt is 0 in mid-fade, asks for no frame.
  if (!(image.color == before)) owner.requestFrame();
  return done;
}

}  // namespace

bool fadeOutStep(const Component& owner, Image& image, float fadeSpeed) {
  return componentStep(owner, image, fadeSpeed, [](Image& i, float s, float dt) { return fadeOutStep(i, s, dt); });
}

bool fadeInStep(const Component& owner, Image& image, float fadeSpeed) {
  return componentStep(owner, image, fadeSpeed, [](Image& i, float s, float dt) { return fadeInStep(i, s, dt); });
}

}  // namespace ct
