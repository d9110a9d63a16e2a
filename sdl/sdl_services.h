// Services that ask the system through SDL: the browser for URLs and the preferred locale.
#pragma once

#include <optional>
#include <string>

#include "core/services.h"

struct SDL_Surface;

namespace ct {

// The platform's language enumeration value for a locale name such as "ru_RU.UTF-8", "pt-BR"
// or "zh_Hant": any Chinese gives Chinese (6), Norwegian Bokmål and Nynorsk give Norwegian
// (26), Serbian, Croatian and Bosnian give SerboCroatian (31), anything unknown 42.
int languageFromLocale(const std::string& localeName);

// A picture file decoded the one way the front end draws it: its header checked first
// (core/picture_file.h), an SVG rasterised at w x h (at its declared size when those are 0), no
// side above kMaxPictureSide. Null, with `why` set,
// when it cannot be.
SDL_Surface* loadPicture(const std::string& file, int w, int h, std::string& why);

// Why a picture file cannot be decoded as loadPicture decodes it, or "" when it can.
std::string pictureDecodeProblem(const std::string& file);

// Opens web and mail addresses in the system browser (SDL_OpenURL; no shell is involved).
// Other schemes (programs) are refused with a line on stderr, and so is an address that no
// opener takes (on X11 and Wayland desktops SDL hands it to xdg-open without waiting for it,
// so a missing xdg-open would otherwise pass for success).
class SdlUrlOpener : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

// The first of the user's preferred locales that names a known language (SDL's list, else the
// LC_ALL / LC_MESSAGES / LANG environment), asked once.
class SdlDeviceLanguage : public DeviceLanguage {
 public:
  int systemLanguage() const override;

 private:
  mutable std::optional<int> value_;
};

}  // namespace ct
