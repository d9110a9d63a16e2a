// A frame as the steps that draw it, made from a screen: fills, pictures, rounded shapes and
// lines of text, in reference pixels, in the order they are drawn.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/object.h"
#include "text/label_layout.h"
#include "sdl/text_renderer.h"

namespace ct {

class PictureCache;
class Screen;

// One step of a frame: a texture copied to a rect (tinted), a line of text blended onto the
// software frame, or (neither) a filled rect. Rects are reference pixels; a picture's or
// shape's texture is made at the size the rect has on the target.
struct DrawCmd {
  SDL_Texture* texture = nullptr;
  const TextMask* mask = nullptr;
  uint64_t id = 0;
  SDL_Rect dst{};
  SDL_Color color{};
  // What a picture or shape is made from, to make it again at another size (a window's frame
  // captured at reference size): the picture's number in the cache, or the shape's radius and
  // feather (a shadow's blur) in reference pixels.
  uint32_t picture = 0;
  int radius = -1, feather = 0;
  bool shadow = false;
  SDL_Rect clip{0, 0, -1, -1};  // reference pixels the step is cut to (a scrolling list); w < 0: none
  // A line of text made at the target's size: where it goes there, in the target's pixels (w <
  // 0: placed from dst), and its origin in reference pixels, to make it again at reference size.
  SDL_Rect at{0, 0, -1, -1};
  int originX = 0, baseline = 0;
  int slice = 0;  // a shape drawn from its corners (PictureCache::Picture::slice)
  bool operator==(const DrawCmd& o) const {
    return texture == o.texture && mask == o.mask && id == o.id && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w &&
           dst.h == o.dst.h && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
           color.a == o.color.a && SDL_RectEquals(&clip, &o.clip) && SDL_RectEquals(&at, &o.at);
  }
};

struct DrawList {
  std::vector<DrawCmd> cmds;
  SDL_Color clear{0, 0, 0, 255};
  // What the frame is drawn from, exactly: rects and colours before they become pixels.
  std::vector<float> exact;
};

class DrawListMaker {
 public:
  DrawListMaker(PictureCache& pictures, TextRenderer& text) : pictures_(pictures), text_(text) {}
  // The camera's background, the screen's active objects in screen order, then the overlay
  // (objects in reference pixels above everything), for a target that shows the reference
  // frame in `box` (pictures and shapes are made at the size they have there).
  void make(Screen& screen, const std::vector<const Object*>& overlay, const SDL_Rect& box, DrawList& out);

 private:
  void addObject(const Object& o, const Rect& r);
  void addFill(const SDL_Rect& r, SDL_Color c);
  void addShape(const SDL_Rect& px, SDL_Color c, const Image& image);
  void addRounded(const SDL_Rect& dst, int radius, int feather, SDL_Color c);
  void addShadow(const SDL_Rect& px, int offset, int radius, SDL_Color c);
  // The size of a reference rect on the target.
  SDL_Rect onTarget(const SDL_Rect& r) const;
  void addText(const TextLabel& label, const Rect& rect);
  void noteExact(const Rect& r, const Color& c);

  PictureCache& pictures_;
  TextRenderer& text_;
  DrawList* out_ = nullptr;
  SDL_Rect box_{};
  bool whole_ = true;
  std::vector<TextQuad> quads_;
  FitGroups fitGroups_;
  TextLabel groupLabel_;  // a grouped label as drawn, kept to reuse its buffers
};

}  // namespace ct
