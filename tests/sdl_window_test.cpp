// The window itself: its icon.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "sdl/sdl_front_end.h"
#include "sdl/sdl_window.h"

namespace ct {
namespace {

uint32_t rgbAt(SDL_Surface* s, int x, int y) {
  Uint8 r = 0, g = 0, b = 0;
  SDL_LockSurface(s);
  const auto* p = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + x * s->format->BytesPerPixel;
  Uint32 v = 0;
  std::memcpy(&v, p, s->format->BytesPerPixel);
  SDL_GetRGB(v, s->format, &r, &g, &b);
  SDL_UnlockSurface(s);
  return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

TEST(SdlWindow, ShowsTheLogoAsItsIcon) {
  SDL_Surface* icon = loadWindowIcon(CT_SOURCE_DIR);
  ASSERT_NE(icon, nullptr);
  EXPECT_GE(icon->w, 32);
  EXPECT_EQ(icon->w, icon->h);
  // The logo: a blue disc in a white ring.
  EXPECT_EQ(rgbAt(icon, icon->w / 2, icon->h / 5), 0x3A78D9u);
  EXPECT_EQ(rgbAt(icon, icon->w / 2, icon->h / 16), 0xFFFFFFu);
  SDL_FreeSurface(icon);

  SdlFrontEndOptions o;
  o.headless = false;
  o.dataDir = CT_SOURCE_DIR;
  EXPECT_TRUE(SdlWindow(o).hasIcon());
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / ("careertests-no-icon-" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  o.dataDir = empty.string();
  EXPECT_FALSE(SdlWindow(o).hasIcon());  // no icon, and the window opens all the same
  std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace ct
