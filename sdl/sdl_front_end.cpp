// The SDL2 backend, its parts tied together: the window (sdl_window), input (sdl_input), the
// frame's clock (frame_pacing), and drawing: the draw list (draw_list), pictures and shapes
// (pictures), painting it (frame_painter) and PNG capture (png_capture). Nothing outside sdl/
// sees SDL.
#include "sdl/sdl_front_end.h"

#include <SDL.h>

#include <algorithm>

#include "core/screen.h"
#include "sdl/draw_list.h"
#include "sdl/frame_pacing.h"
#include "sdl/frame_painter.h"
#include "sdl/letterbox.h"
#include "sdl/pictures.h"
#include "sdl/png_capture.h"
#include "sdl/sdl_input.h"
#include "sdl/sdl_window.h"
#include "sdl/text_renderer.h"
#include "text/fonts.h"

namespace ct {

// Declared in the order they are made; each part is released before the window it draws on.
struct SdlFrontEnd::State {
  explicit State(const SdlFrontEndOptions& options)
      : target(options),
        pictures(target.renderer(), options.dataDir),
        text(target.renderer(), target.surface() != nullptr),
        maker(pictures, text),
        painter(target) {}

  SdlWindow target;
  PictureCache pictures;
  TextRenderer text;
  DrawListMaker maker;
  FramePainter painter;
  FramePacer pacer;
  DrawList list;
  std::vector<float> lastExact;  // what the shown frame was drawn from, exactly
  bool changed = true;
  bool haveFrame = false;
  bool skipUnchanged = true;
};

SdlFrontEnd::SdlFrontEnd(const SdlFrontEndOptions& options) : s_(std::make_unique<State>(options)) {}

SdlFrontEnd::~SdlFrontEnd() = default;

TextRenderer& SdlFrontEnd::text() { return s_->text; }
void SdlFrontEnd::setSkipUnchangedFrames(bool on) { s_->skipUnchanged = on; }
uint64_t SdlFrontEnd::framesRendered() const { return s_->painter.framesRendered(); }
uint32_t SdlFrontEnd::pixel(int x, int y) const {
  const SDL_Surface* f = s_->target.surface();
  if (!f || x < 0 || y < 0 || x >= f->w || y >= f->h) return 0;
  SDL_RenderFlush(s_->target.renderer());
  const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(f->pixels) + static_cast<ptrdiff_t>(y) * f->pitch);
  return row[x] & 0x00FFFFFFu;
}
void SdlFrontEnd::setHanFace(HanFace face) { s_->text.setHanFace(face); }

void SdlFrontEnd::pollEvents(std::vector<InputEvent>& out) {
  State& s = *s_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    int w = 0, h = 0;
    s.target.size(w, h);
    if (translateEvent(e, w, h, out)) {
      s.haveFrame = false;  // the target may have lost its pixels: draw the next frame in full
      s.painter.forgetKept();
    }
  }
}

void SdlFrontEnd::draw(Screen& screen, const std::vector<const Object*>& overlay) {
  State& s = *s_;
  s.maker.make(screen, overlay, s.painter.frameBox(), s.list);
  const SDL_Color clear = s.list.clear, last = s.painter.shownClear();
  const bool sameClear = clear.r == last.r && clear.g == last.g && clear.b == last.b;
  const std::vector<DrawCmd>& shown = s.painter.shown();
  const bool sameList = sameClear && s.list.cmds == shown;
  s.changed = !sameList || s.list.exact != s.lastExact;
  s.lastExact.swap(s.list.exact);
  // An unchanged frame is neither drawn nor shown again: the target, or the window, keeps it.
  if (!(sameList && s.haveFrame && s.skipUnchanged)) {
    const size_t same = sameClear ? static_cast<size_t>(std::mismatch(s.list.cmds.begin(), s.list.cmds.end(),
                                                                      shown.begin(), shown.end()).first -
                                                        s.list.cmds.begin())
                                  : 0;
    s.haveFrame = true;
    s.painter.show(s.list, same);
  }
  s.text.endFrame();
  s.pictures.endFrame();
}

bool SdlFrontEnd::drawChanged() const { return s_->changed; }

bool SdlFrontEnd::capture(const std::string& path) {
  State& s = *s_;
  if (SDL_Surface* frame = s.target.surface()) return savePng(SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGB24, 0), path);
  // The window shows the frame at its own size: a capture draws it again at reference size,
  // its pictures and shapes made at that size.
  std::vector<DrawCmd> list = s.painter.shown();
  for (DrawCmd& c : list) {
    if (c.at.w >= 0) {
      // A line of text made at the window's size: made again at reference size.
      TextQuad q;
      if (s.text.atReferenceSize(c.id, c.originX, c.baseline, q)) {
        c.texture = q.texture;
        c.id = q.id;
        c.dst = {q.x, q.y, q.w, q.h};
      }
      c.at = {0, 0, -1, -1};
      continue;
    }
    const int w = c.dst.w, h = c.dst.h;
    const PictureCache::Picture* p = c.picture  ? s.pictures.picture(s.pictures.path(c.picture), w, h)
                                     : c.shadow ? s.pictures.shadowShape(w, h, 3 * c.feather, c.radius, static_cast<float>(c.feather))
                                     : c.radius >= 0 ? s.pictures.roundedShape(w, h, c.radius, c.feather)
                                                     : nullptr;
    if (p) {
      c.texture = p->texture;
      c.id = p->id;
      c.slice = p->slice;
    }
  }
  SDL_Renderer* renderer = s.target.renderer();
  SDL_Surface* frame = nullptr;
  SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kRefW, kRefH);
  if (target && SDL_SetRenderTarget(renderer, target) == 0) {
    s.painter.renderList(list, {0, 0, kRefW, kRefH});
    frame = readTarget(renderer, kRefW, kRefH);
    SDL_SetRenderTarget(renderer, nullptr);
  }
  if (target) SDL_DestroyTexture(target);
  return savePng(frame, path);
}

bool SdlFrontEnd::captureWindow(const std::string& path) {
  State& s = *s_;
  if (!s.target.window()) return capture(path);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(s.target.renderer(), &w, &h);
  return savePng(readTarget(s.target.renderer(), w, h), path);
}

float SdlFrontEnd::waitFrame() { return s_->pacer.waitFrame(); }

void SdlFrontEnd::settle() {
  s_->painter.releaseKept();
  // The window is open and its libraries loaded: fontconfig, done with, can let go.
  FontFinder::shared().giveBackFontconfig();
}

bool SdlFrontEnd::keepsStillPart() const { return s_->painter.keepsStill(); }

double SdlFrontEnd::waitForEvent(double seconds) {
  State& s = *s_;
  if (!s.target.window() || !(seconds > 0.0)) return 0.0;
  return s.pacer.waitForEvent(seconds, s.target.blockingWait());
}

}  // namespace ct
