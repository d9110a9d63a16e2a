// Puts a draw list on the target: the headless frame surface at reference size, or a window's
// letterbox, every step scaled to the window's pixels. In a window only what changed is drawn
// again: the still part below an animation (a fade) is drawn once and kept.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdl/draw_list.h"

namespace ct {

class SdlWindow;

class FramePainter {
 public:
  // Headless, starts with a black frame, so that a capture before any draw has something to
  // write; a window's first frame is its first screen.
  explicit FramePainter(const SdlWindow& target);
  ~FramePainter();
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  // The list last shown and its background.
  const std::vector<DrawCmd>& shown() const { return lastCmds_; }
  SDL_Color shownClear() const { return lastClear_; }
  // Shows a new list (taking its steps; `list.cmds` gets the old ones). `same` is how many of
  // its first steps the list shown before had too.
  void show(DrawList& list, size_t same);
  // A list like the shown one (its textures made at another size) on the renderer's current
  // target, with the shown background, the reference frame placed in `box` (a capture).
  void renderList(const std::vector<DrawCmd>& list, const SDL_Rect& box) { render(list, lastClear_, box); }
  // Where the reference frame goes on the target: the whole frame headless, the letterbox of
  // the window's pixels in a window.
  SDL_Rect frameBox() const;
  // The window's pixels may be lost: nothing kept is put back.
  void forgetKept() { belowList_.clear(); }
  // The still part is given up (its pixels are a window's worth of memory); the next changing
  // frame draws it again.
  void releaseKept();
  // Whether a still part is kept (tests).
  bool keepsStill() const { return still_ || below_; }
  // Frames drawn to the target (and shown, in a window).
  uint64_t framesRendered() const { return rendered_; }

 private:
  void render(const std::vector<DrawCmd>& list, SDL_Color clear, const SDL_Rect& box, size_t begin = 0,
              size_t end = SIZE_MAX, SDL_Surface* direct = nullptr);
  void paint(size_t same);
  bool belowFits(int ow, int oh, const SDL_Rect& box, const SDL_Surface* direct) const;
  size_t showBelow(const SDL_Rect& box, SDL_Surface* direct);
  size_t makeBelow(size_t count, int ow, int oh, const SDL_Rect& box, SDL_Surface* direct);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Surface* surface_;  // the headless frame
  bool software_;
  std::vector<DrawCmd> lastCmds_;
  SDL_Color lastClear_{0, 0, 0, 255};
  uint64_t rendered_ = 0;

  // The window's still part of the frame: its first steps, drawn at the window's size; kept
  // as pixels of our own for the software renderer, else as a texture.
  SDL_Surface* still_ = nullptr;
  SDL_Texture* below_ = nullptr;
  int belowW_ = 0, belowH_ = 0;
  SDL_Rect belowBox_{};
  SDL_Color belowClear_{};
  std::vector<DrawCmd> belowList_;
  size_t lastSame_ = 0;
};

}  // namespace ct
