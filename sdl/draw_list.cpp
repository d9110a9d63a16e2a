#include "sdl/draw_list.h"

#include <algorithm>
#include <cmath>

#include "core/screen.h"
#include "sdl/pictures.h"

namespace ct {
namespace {

SDL_Color to8(const Color& c) {
  auto ch = [](float v) { return static_cast<Uint8>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

SDL_Rect toPixels(const Rect& r) {
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  const int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void DrawListMaker::make(Screen& screen, const std::vector<const Object*>& overlay, DrawList& out) {
  out_ = &out;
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
    addObject(o, screen.drawRect(o, cam));
    if (const auto clip = screen.clipRect(o, cam))
      for (size_t i = first; i < out.cmds.size(); ++i) out.cmds[i].clip = toPixels(*clip);
  }
  for (const Object* o : overlay) addObject(*o, o->screenRect());
  out_ = nullptr;
}

void DrawListMaker::addFill(const SDL_Rect& r, SDL_Color c) {
  if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
  out_->cmds.push_back({nullptr, nullptr, 0, r, c});
}

void DrawListMaker::addShape(const SDL_Rect& px, SDL_Color c, const Image& image) {
  const int radius = static_cast<int>(std::lround(std::min({image.radius, px.w / 2.0f, px.h / 2.0f})));
  const int shadow = static_cast<int>(std::lround(image.shadow));
  if (shadow > 0) {
    if (auto* p = pictures_.roundedShape(px.w, px.h, radius, 2 * shadow))
      out_->cmds.push_back({p->texture, nullptr, p->id, {px.x, px.y + shadow, px.w, px.h},
                            {0, 0, 0, static_cast<Uint8>(c.a * 46 / 255)}});
  }
  if (auto* p = pictures_.roundedShape(px.w, px.h, radius, 1)) out_->cmds.push_back({p->texture, nullptr, p->id, px, c});
}

// What the frame is drawn from, exactly, beside the steps it makes.
void DrawListMaker::noteExact(const Rect& r, const Color& c) {
  out_->exact.insert(out_->exact.end(), {r.x, r.y, r.w, r.h, c.r, c.g, c.b, c.a});
}

void DrawListMaker::addObject(const Object& o, const Rect& r) {
  if (o.image && o.image->enabled) {
    noteExact(r, o.image->color);
    const SDL_Rect px = toPixels(r);
    const SDL_Color c = to8(o.image->color);
    if (c.a > 0 && px.w > 0 && px.h > 0) {
      if (!o.image->picture.empty()) {
        if (auto* p = pictures_.picture(o.image->picture, px.w, px.h)) out_->cmds.push_back({p->texture, nullptr, p->id, px, c});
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
  for (const TextQuad& q : quads_)
    out_->cmds.push_back({q.texture, q.mask, q.id, {q.x, q.y, q.w, q.h}, {255, 255, 255, 255}});
}

}  // namespace ct
