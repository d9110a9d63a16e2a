/*
 * Turns a screen into a flat list of draw steps that a painter can replay in order. `make` sets
 * the target box and the text scale, then walks the active objects and the overlay, and each
 * object adds its image steps before its text. Step rects stay in reference pixels, while masks
 * and pictures are requested from the cache at their size on the target. Beside the steps it
 * records the unrounded rects and colours, which rounding to pixels would lose.
 */
#include "sdl/draw_list.h"

#include <algorithm>
#include <cmath>

#include "core/screen.h"
#include "sdl/letterbox.h"
#include "sdl/pictures.h"

namespace ct {
namespace {

// Rounds, then clamps before narrowing: 0.5 gives 128, and 1.2 gives 306, held at 255 instead of
// wrapping to 50.
SDL_Color to8(const Color& c) {
  auto ch = [](float v) { return static_cast<Uint8>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Rounds the edges, not the width, so rects that touch still touch: x 10.4 with w 10.4 spans 10 to
// 21, and a neighbour starting at 20.8 also starts at 21.
SDL_Rect toPixels(const Rect& r) {
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  const int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void DrawListMaker::make(Screen& screen, const std::vector<const Object*>& overlay, const SDL_Rect& box,
                         DrawList& out) {
  out_ = &out;
  box_ = box;
  whole_ = wholeFrame(box);
  // Set before `fitGroups_.measure`, which measures with this same `text_`.
  text_.setScale(whole_ ? 1.0 : static_cast<double>(box.w) / kRefW);
  out.cmds.clear();
  out.exact.clear();
  Object* cam = screen.mainCamera();
  const Camera* camera = cam && cam->camera ? &*cam->camera : nullptr;
  out.clear = camera ? to8(camera->background) : SDL_Color{0, 0, 0, 255};
  if (camera) noteExact({}, camera->background);
  fitGroups_.measure(screen, text_);
  for (const auto& owned : screen.objects()) {
    const Object& o = *owned;
    if (!o.activeInHierarchy()) continue;
    // The same rect the runtime hit-tests: world objects move with the camera.
    const size_t first = out.cmds.size();
    // An object may add several steps or none, so its clip goes on whatever was appended since
    // `first`.
    addObject(o, screen.drawRect(o, cam));
    if (const auto clip = screen.clipRect(o, cam))
      for (size_t i = first; i < out.cmds.size(); ++i) out.cmds[i].clip = toPixels(*clip);
  }
  for (const Object* o : overlay) addObject(*o, o->screenRect());
  // The add methods use `out_` unchecked, so they may run only inside `make`.
  out_ = nullptr;
}

void DrawListMaker::addFill(const SDL_Rect& r, SDL_Color c) {
  if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
  out_->cmds.push_back({nullptr, nullptr, 0, r, c});
}

SDL_Rect DrawListMaker::onTarget(const SDL_Rect& r) const { return whole_ ? r : placeInBox(r, box_); }

void DrawListMaker::addShape(const SDL_Rect& px, SDL_Color c, const Image& image) {
  // Held to half the shorter side: radius 30 on a 40 by 20 rect becomes 10.
  const int radius = static_cast<int>(std::lround(std::min({image.radius, px.w / 2.0f, px.h / 2.0f})));
  const int shadow = static_cast<int>(std::lround(image.shadow));
  // Goes in before the shape so that it lies beneath, and fades with it: alpha 255 gives 46, 128
  // gives 23.
  if (shadow > 0) addShadow(px, shadow, radius, {0, 0, 0, static_cast<Uint8>(c.a * 46 / 255)});
  addRounded(px, radius, 1, c);
}

// A soft shadow `offset` pixels below the shape: the shape blurred with a Gaussian as wide as
// the offset, in a mask that leaves room for the blur around it.
void DrawListMaker::addShadow(const SDL_Rect& px, int offset, int radius, SDL_Color c) {
  // With offset 4, a 100 by 50 shape at (10, 20) gets a pad of 12 and a mask rect of 124 by 74 at
  // (-2, 12).
  const int pad = 3 * offset;
  const SDL_Rect dst{px.x - pad, px.y + offset - pad, px.w + 2 * pad, px.h + 2 * pad};
  const SDL_Rect at = onTarget(dst);
  if (at.w <= 0 || at.h <= 0) return;
  const double scale = whole_ ? 1.0 : static_cast<double>(box_.w) / kRefW;
  const int padAt = static_cast<int>(std::lround(pad * scale));
  const int r = whole_ ? radius : static_cast<int>(std::lround(radius * scale));
  if (auto* p = pictures_.shadowShape(at.w, at.h, padAt, r, static_cast<float>(offset * scale))) {
    DrawCmd cmd{p->texture, nullptr, p->id, dst, c, 0, radius, offset};
    cmd.shadow = true;
    cmd.slice = p->slice;
    out_->cmds.push_back(cmd);
  }
}

// A rounded rect of reference `radius` and `feather`, its mask made at the size it has on the
// target, corners and blur scaled with it (an edge of one pixel stays one pixel).
void DrawListMaker::addRounded(const SDL_Rect& dst, int radius, int feather, SDL_Color c) {
  const SDL_Rect at = onTarget(dst);
  if (at.w <= 0 || at.h <= 0) return;
  int r = radius, f = feather;
  if (!whole_) {
    const double scale = static_cast<double>(box_.w) / kRefW;
    // At scale 0.25, radius 10 becomes 3 and feather 1, which would round to 0, stays 1.
    r = static_cast<int>(std::lround(std::min({radius * scale, at.w / 2.0, at.h / 2.0})));
    f = std::max(1, static_cast<int>(std::lround(feather * scale)));
  }
  if (auto* p = pictures_.roundedShape(at.w, at.h, r, f)) {
    DrawCmd cmd{p->texture, nullptr, p->id, dst, c, 0, radius, feather};
    cmd.slice = p->slice;
    out_->cmds.push_back(cmd);
  }
}

// What the frame is drawn from, exactly, beside the steps it makes.
void DrawListMaker::noteExact(const Rect& r, const Color& c) {
  out_->exact.insert(out_->exact.end(), {r.x, r.y, r.w, r.h, c.r, c.g, c.b, c.a});
}

void DrawListMaker::addObject(const Object& o, const Rect& r) {
  if (o.image && o.image->enabled) {
    // Noted before the visibility tests, so an enabled image that adds no step still counts.
    noteExact(r, o.image->color);
    const SDL_Rect px = toPixels(r);
    const SDL_Color c = to8(o.image->color);
    if (c.a > 0 && px.w > 0 && px.h > 0) {
      if (!o.image->picture.empty()) {
        const SDL_Rect at = onTarget(px);
        if (at.w > 0 && at.h > 0)
          if (auto* p = pictures_.picture(o.image->picture, at.w, at.h))
            out_->cmds.push_back({p->texture, nullptr, p->id, px, c, pictures_.number(o.image->picture)});
      } else if (o.image->radius > 0.0f || o.image->shadow > 0.0f) {
        addShape(px, c, *o.image);
      } else {
        addFill(px, c);
      }
    }
  }
  if (o.label) {
    noteExact(r, o.label->color);
    addText(fitGroups_.apply(*o.label, groupLabel_), textBox(o, r));
  }
}

void DrawListMaker::addText(const TextLabel& label, const Rect& rect) {
  quads_.clear();
  text_.quads(label, rect, quads_);
  for (const TextQuad& q : quads_) {
    // White at full alpha leaves a texture's own colours unchanged.
    DrawCmd cmd{q.texture, q.mask, q.id, {q.x, q.y, q.w, q.h}, {255, 255, 255, 255}};
    if (q.scaled) {
      // `tx` and `ty` count from the box's corner, so its origin is added to get target pixels.
      cmd.at = {box_.x + q.tx, box_.y + q.ty, q.tw, q.th};
      cmd.originX = q.originX;
      cmd.baseline = q.baseline;
    }
    out_->cmds.push_back(cmd);
  }
}

}  // namespace ct
