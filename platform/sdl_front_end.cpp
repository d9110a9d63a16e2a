// The SDL2 backend: window or offscreen surface, the frame's draw list, pictures, input mapping,
// frame pacing and PNG capture. Nothing outside platform/ sees SDL.
#include "platform/sdl_front_end.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <unordered_map>

#include "platform/label_layout.h"
#include "platform/screen.h"
#include "platform/text_renderer.h"

namespace ct {
namespace {

constexpr int kRefW = static_cast<int>(kReferenceWidth);
constexpr int kRefH = static_cast<int>(kReferenceHeight);

// One step of a frame: a texture copied to a rect (tinted), a line of text blended onto the
// software frame, or (neither) a filled rect.
struct DrawCmd {
  SDL_Texture* texture = nullptr;
  const TextMask* mask = nullptr;
  uint64_t id = 0;
  SDL_Rect dst{};
  SDL_Color color{};
  bool operator==(const DrawCmd& o) const {
    return texture == o.texture && mask == o.mask && id == o.id && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w &&
           dst.h == o.dst.h && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
           color.a == o.color.a;
  }
};

SDL_Color to8(const Color& c) {
  auto ch = [](float v) { return static_cast<Uint8>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

SDL_Rect toPixels(const Rect& r) {
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  const int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
  return {x0, y0, x1 - x0, y1 - y0};
}

bool endsWith(const std::string& s, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

}  // namespace

struct SdlFrontEnd::State {
  SdlFrontEndOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // headless target
  SDL_Texture* target = nullptr;   // windowed target at reference size
  std::unique_ptr<TextRenderer> text;
  bool sdlStarted = false;

  struct Picture {
    SDL_Texture* texture = nullptr;
    uint64_t id = 0;
    bool failed = false;
    bool reported = false;
  };
  std::unordered_map<std::string, Picture> pictures;
  std::string pictureKey;
  uint64_t nextPictureId = 1;

  std::vector<DrawCmd> cmds, lastCmds;
  std::vector<TextQuad> quads;
  FitGroups fitGroups;
  TextLabel groupLabel;  // a grouped label as drawn, kept to reuse its buffers
  SDL_Color lastClear{0, 0, 0, 0};
  bool haveFrame = false;
  bool skipUnchanged = true;
  uint64_t rendered = 0;
  uint64_t lastTick = 0;

  ~State() {
    for (auto& [k, p] : pictures)
      if (p.texture) SDL_DestroyTexture(p.texture);
    text.reset();  // its textures belong to the renderer
    if (target) SDL_DestroyTexture(target);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  std::string resolve(const std::string& path) const {
    if (path.empty() || path[0] == '/' || options.dataDir.empty()) return path;
    return options.dataDir + "/" + path;
  }

  // A picture by path; SVG is rasterised at the size it is drawn (w, h > 0) so it stays sharp.
  // A failure is reported once, unless `quiet` (the screen check reports it in its own words).
  Picture* picture(const std::string& path, int w, int h, bool quiet = false) {
    const bool svg = endsWith(path, ".svg");
    // Asked for every picture of every frame: the key is built in a buffer that keeps its
    // capacity, so a picture already loaded costs a lookup and no allocation.
    pictureKey.assign(path);
    if (svg && w > 0 && h > 0) {
      pictureKey += '|';
      pictureKey += std::to_string(w);
      pictureKey += 'x';
      pictureKey += std::to_string(h);
    }
    auto [it, fresh] = pictures.try_emplace(pictureKey);
    Picture& p = it->second;
    if (!fresh) {
      if (p.failed && !quiet && !p.reported) {
        std::fprintf(stderr, "picture %s: cannot load\n", resolve(path).c_str());
        p.reported = true;
      }
      return p.failed ? nullptr : &p;
    }
    const std::string file = resolve(path);
    SDL_Surface* s = nullptr;
    if (svg && w > 0 && h > 0) {
      if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
        s = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
      }
    } else {
      s = IMG_Load(file.c_str());
    }
    if (!s) {
      // Drawing goes on without it.
      if (!quiet) std::fprintf(stderr, "picture %s: cannot load: %s\n", file.c_str(), IMG_GetError());
      p.failed = true;
      p.reported = !quiet;
      return nullptr;
    }
    p.texture = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (!p.texture) {
      p.failed = true;
      return nullptr;
    }
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    p.id = nextPictureId++;
    return &p;
  }

  void addFill(const SDL_Rect& r, SDL_Color c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    cmds.push_back({nullptr, nullptr, 0, r, c});
  }

  // A rounded rectangle of w x h pixels, white, its edge blurred over `feather` pixels: drawn
  // once per size and tinted when copied, so the corners are the same at every size.
  Picture* roundedShape(int w, int h, int radius, int feather) {
    pictureKey.assign("\x1fshape ");
    pictureKey += std::to_string(w) + 'x' + std::to_string(h) + ' ' + std::to_string(radius) + ' ' + std::to_string(feather);
    auto [it, fresh] = pictures.try_emplace(pictureKey);
    Picture& p = it->second;
    if (!fresh) return p.failed ? nullptr : &p;
    p.failed = true;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const float hx = w / 2.0f, hy = h / 2.0f, r = static_cast<float>(radius), f = static_cast<float>(std::max(1, feather));
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
      for (int x = 0; x < w; ++x) {
        // Signed distance from the pixel's centre to the outline (negative inside).
        const float qx = std::fabs(x + 0.5f - hx) - (hx - r), qy = std::fabs(y + 0.5f - hy) - (hy - r);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        const float d = outside + std::min(std::max(qx, qy), 0.0f) - r;
        const float cover = std::clamp(0.5f - d / f, 0.0f, 1.0f);
        row[x] = (static_cast<uint32_t>(std::lround(cover * 255.0f)) << 24) | 0x00FFFFFFu;
      }
    }
    SDL_UnlockSurface(s);
    p.texture = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (!p.texture) return nullptr;
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    p.failed = false;
    p.id = nextPictureId++;
    return &p;
  }

  void addShape(const SDL_Rect& px, SDL_Color c, const Image& image) {
    const int radius = static_cast<int>(std::lround(std::min({image.radius, px.w / 2.0f, px.h / 2.0f})));
    const int shadow = static_cast<int>(std::lround(image.shadow));
    if (shadow > 0) {
      if (Picture* p = roundedShape(px.w, px.h, radius, 2 * shadow))
        cmds.push_back({p->texture, nullptr, p->id, {px.x, px.y + shadow, px.w, px.h},
                        {0, 0, 0, static_cast<Uint8>(c.a * 46 / 255)}});
    }
    if (Picture* p = roundedShape(px.w, px.h, radius, 1)) cmds.push_back({p->texture, nullptr, p->id, px, c});
  }

  void addObject(const Object& o, const Rect& r) {
    if (o.image && o.image->enabled) {
      const SDL_Rect px = toPixels(r);
      const SDL_Color c = to8(o.image->color);
      if (c.a > 0 && px.w > 0 && px.h > 0) {
        if (!o.image->picture.empty()) {
          if (Picture* p = picture(o.image->picture, px.w, px.h)) cmds.push_back({p->texture, nullptr, p->id, px, c});
        } else if (o.image->radius > 0.0f || o.image->shadow > 0.0f) {
          addShape(px, c, *o.image);
        } else {
          addFill(px, c);
        }
      }
    }
    if (o.label) addText(fitGroups.apply(*o.label, groupLabel), textBox(o, r));
  }

  void addText(const TextLabel& label, const Rect& rect) {
    quads.clear();
    text->quads(label, rect, quads);
    for (const TextQuad& q : quads)
      cmds.push_back({q.texture, q.mask, q.id, {q.x, q.y, q.w, q.h}, {255, 255, 255, 255}});
  }

  void render(SDL_Color clear) {
    if (target) SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    if (surface) {
      // The software frame is cleared with plain stores, which leave it in the cache for the
      // text blended onto it next (SDL's fill streams past the cache).
      SDL_RenderFlush(renderer);
      const uint32_t pixel = 0xFF000000u | (uint32_t{clear.r} << 16) | (uint32_t{clear.g} << 8) | clear.b;
      auto* rows = static_cast<uint8_t*>(surface->pixels);
      for (int y = 0; y < surface->h; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * surface->pitch), surface->w, pixel);
    } else {
      SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
      SDL_RenderClear(renderer);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const DrawCmd& c : cmds) {
      if (c.mask) {
        SDL_RenderFlush(renderer);  // what came before lands on the surface first
        blendTextMask(surface, *c.mask, c.dst.x, c.dst.y);
      } else if (!c.texture) {
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRect(renderer, &c.dst);
      } else {
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        SDL_RenderCopy(renderer, c.texture, nullptr, &c.dst);
      }
    }
    ++rendered;
  }

  // Windowed: the reference frame, scaled to fit the window with bars where the shapes differ.
  SDL_Rect letterbox(int outW, int outH) const {
    const double scale = std::min(static_cast<double>(outW) / kRefW, static_cast<double>(outH) / kRefH);
    const int w = static_cast<int>(std::lround(kRefW * scale)), h = static_cast<int>(std::lround(kRefH * scale));
    return {(outW - w) / 2, (outH - h) / 2, w, h};
  }

  void present() {
    if (!window) return;
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    const SDL_Rect dst = letterbox(ow, oh);
    SDL_RenderCopy(renderer, target, nullptr, &dst);
    SDL_RenderPresent(renderer);
  }

  // Window coordinates to reference pixels.
  void toReference(float wx, float wy, float& rx, float& ry) const {
    if (!window) {
      rx = wx;
      ry = wy;
      return;
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const SDL_Rect box = letterbox(ww, wh);
    const float scale = box.w > 0 ? static_cast<float>(box.w) / kRefW : 1.0f;
    rx = (wx - static_cast<float>(box.x)) / scale;
    ry = (wy - static_cast<float>(box.y)) / scale;
  }

  void windowSize(float& w, float& h) const {
    int ww = kRefW, wh = kRefH;
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    w = static_cast<float>(ww);
    h = static_cast<float>(wh);
  }
};

SdlFrontEnd::SdlFrontEnd(const SdlFrontEndOptions& options) : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.options = options;
  // Headless runs never touch a display, whatever the environment says.
  if (options.headless)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  else
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a headless front end before this one set it
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
  s.sdlStarted = true;
  if (options.headless) {
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, kRefW, kRefH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s.surface) throw std::runtime_error(std::string("cannot create the frame surface: ") + SDL_GetError());
    s.renderer = SDL_CreateSoftwareRenderer(s.surface);
    if (!s.renderer) throw std::runtime_error(std::string("cannot create the software renderer: ") + SDL_GetError());
  } else {
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.windowWidth), std::max(1, options.windowHeight),
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!s.renderer) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    s.target = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kRefW, kRefH);
    if (!s.target) throw std::runtime_error(std::string("cannot create the frame texture: ") + SDL_GetError());
  }
  s.text = std::make_unique<TextRenderer>(s.renderer, s.surface != nullptr);
  // A first black frame, so that a capture before any draw has something to write.
  s.render({0, 0, 0, 255});
  s.rendered = 0;
  s.lastTick = SDL_GetPerformanceCounter();
}

SdlFrontEnd::~SdlFrontEnd() = default;

TextRenderer& SdlFrontEnd::text() { return *s_->text; }
void SdlFrontEnd::setSkipUnchangedFrames(bool on) { s_->skipUnchanged = on; }
uint64_t SdlFrontEnd::framesRendered() const { return s_->rendered; }
uint32_t SdlFrontEnd::pixel(int x, int y) const {
  const SDL_Surface* f = s_->surface;
  if (!f || x < 0 || y < 0 || x >= f->w || y >= f->h) return 0;
  SDL_RenderFlush(s_->renderer);
  const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(f->pixels) + static_cast<ptrdiff_t>(y) * f->pitch);
  return row[x] & 0x00FFFFFFu;
}
void SdlFrontEnd::setHanFace(HanFace face) { s_->text->setHanFace(face); }

void SdlFrontEnd::pollEvents(std::vector<InputEvent>& out) {
  State& s = *s_;
  SDL_Event e;
  auto push = [&](InputEvent::Type type, float wx, float wy) {
    InputEvent ev{type};
    s.toReference(wx, wy, ev.x, ev.y);
    // Many moves in one frame: only the last position matters.
    if (type == InputEvent::Type::PointerMove && !out.empty() && out.back().type == type)
      out.back() = ev;
    else
      out.push_back(ev);
  };
  auto pushFinger = [&](InputEvent::Type type, const SDL_TouchFingerEvent& f) {
    float w = 0, h = 0;
    s.windowSize(w, h);
    push(type, f.x * w, f.y * h);
  };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: out.push_back({InputEvent::Type::Quit}); break;
      case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
          out.push_back({InputEvent::Type::Back});
        break;
      // Touches come as finger events; SDL's mouse copies of them are skipped.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.button.button == SDL_BUTTON_LEFT)
          push(InputEvent::Type::PointerDown, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        else if (e.button.button == SDL_BUTTON_RIGHT)
          push(InputEvent::Type::Secondary, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          push(InputEvent::Type::PointerUp, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          push(InputEvent::Type::PointerMove, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_FINGERDOWN: pushFinger(InputEvent::Type::PointerDown, e.tfinger); break;
      case SDL_FINGERMOTION: pushFinger(InputEvent::Type::PointerMove, e.tfinger); break;
      case SDL_FINGERUP: pushFinger(InputEvent::Type::PointerUp, e.tfinger); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
      case SDL_WINDOWEVENT:
        s.haveFrame = false;  // the target may have lost its pixels: draw the next frame in full
        break;
      default: break;
    }
  }
}

void SdlFrontEnd::draw(Screen& screen, const std::vector<const Object*>& overlay) {
  State& s = *s_;
  s.cmds.clear();
  Object* cam = screen.mainCamera();
  const Camera* camera = cam && cam->camera ? &*cam->camera : nullptr;
  SDL_Color clear = camera ? to8(camera->background) : SDL_Color{0, 0, 0, 255};
  s.fitGroups.measure(screen, *s.text);
  for (const auto& owned : screen.objects()) {
    const Object& o = *owned;
    if (!o.activeInHierarchy()) continue;
    // The same rect the runtime hit-tests: world objects move with the camera.
    s.addObject(o, screen.drawRect(o, cam));
  }
  for (const Object* o : overlay) s.addObject(*o, o->screenRect());

  const bool same = s.haveFrame && s.skipUnchanged && s.cmds == s.lastCmds && clear.r == s.lastClear.r &&
                    clear.g == s.lastClear.g && clear.b == s.lastClear.b;
  if (!same) {
    s.render(clear);
    s.lastCmds.swap(s.cmds);
    s.lastClear = clear;
    s.haveFrame = true;
  }
  s.present();
  s.text->endFrame();
}

bool SdlFrontEnd::capture(const std::string& path) {
  State& s = *s_;
  SDL_Surface* frame = nullptr;
  if (s.surface) {
    frame = SDL_ConvertSurfaceFormat(s.surface, SDL_PIXELFORMAT_RGB24, 0);
  } else {
    SDL_Surface* read = SDL_CreateRGBSurfaceWithFormat(0, kRefW, kRefH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (read) {
      SDL_SetRenderTarget(s.renderer, s.target);
      if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch) == 0)
        frame = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGB24, 0);
      SDL_SetRenderTarget(s.renderer, nullptr);
      SDL_FreeSurface(read);
    }
  }
  if (!frame) {
    std::fprintf(stderr, "capture %s: cannot read the frame: %s\n", path.c_str(), SDL_GetError());
    return false;
  }
  // Written beside the target and renamed, so a full disk never leaves half a PNG behind.
  const std::string part = path + ".part";
  const bool saved = IMG_SavePNG(frame, part.c_str()) == 0;
  SDL_FreeSurface(frame);
  if (!saved || std::rename(part.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "capture %s: cannot write: %s\n", path.c_str(),
                 saved ? "rename failed" : IMG_GetError());
    std::remove(part.c_str());
    return false;
  }
  return true;
}

bool SdlFrontEnd::pictureExists(const std::string& path) const {
  if (path.empty()) return false;
  return s_->picture(path, 0, 0, true) != nullptr;
}

float SdlFrontEnd::waitFrame() {
  State& s = *s_;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  constexpr double kFrame = 1.0 / 60.0;
  uint64_t now = SDL_GetPerformanceCounter();
  const double spent = static_cast<double>(now - s.lastTick) / freq;
  if (spent < kFrame) {
    SDL_Delay(static_cast<Uint32>((kFrame - spent) * 1000.0));
    now = SDL_GetPerformanceCounter();
  }
  const double seconds = static_cast<double>(now - s.lastTick) / freq;
  s.lastTick = now;
  // A stall (a dragged window, a debugger) counts as a third of a second at most, so fades
  // and waits do not jump.
  return static_cast<float>(std::min(seconds, 1.0 / 3.0));
}

}  // namespace ct
