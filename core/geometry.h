// Small value types shared by the whole platform: colours, points and rectangles.
#pragma once

#include <string>

namespace ct {

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  bool operator==(const Color&) const = default;
};

struct Vec2 {
  float x = 0.0f, y = 0.0f;
};

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// A rectangle in reference-resolution pixels (1080x1920), y growing downwards.
struct Rect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;

std::string toString(const Color& c);

}  // namespace ct
