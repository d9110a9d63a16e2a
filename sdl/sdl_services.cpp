// System language and URL opening through SDL.
#include "sdl/sdl_services.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/picture_file.h"

namespace ct {

int languageFromLocale(const std::string& localeName) {
  constexpr int kUnknown = 42;
  std::string code;
  // Keeps the part before the first separator, in lower case: "pt-BR" becomes "pt" and gives 28,
  // while "C.UTF-8" becomes "c" and gives 42.
  for (char c : localeName) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // A prefix test, so longer codes that begin with zh match too; the table below therefore has no
  // entry for 6.
  if (code.rfind("zh", 0) == 0) return 6;
  // Older codes share a number with their successors: iw with he, in with id, mo with ro.
  static const std::map<std::string, int> kCodes = {
      {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"cs", 7},
      {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14},
      {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20},
      {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"nb", 26},
      {"nn", 26}, {"no", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"mo", 29}, {"ru", 30},
      {"sr", 31}, {"hr", 31}, {"bs", 31}, {"sh", 31}, {"sk", 32}, {"sl", 33}, {"es", 34},
      {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
  };
  auto it = kCodes.find(code);
  return it == kCodes.end() ? kUnknown : it->second;
}

namespace {

// Whether an executable of that name is in one of PATH's folders.
[[maybe_unused]] bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  // The test is <= so that an empty last entry is still visited: "/usr/bin:" has length 9, and the
  // second pass starts at 9. An empty entry means the current folder, and an unset PATH is
  // searched as one such entry.
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
    if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool SdlUrlOpener::open(const std::string& url) {
  // The shipped privacy page is a file:// address; the store pages are web addresses.
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 ||
                   url.rfind("mailto:", 0) == 0 || url.rfind("file://", 0) == 0;
  if (!web) {
    std::fprintf(stderr, "careertests: refusing to open '%s': only http, https, mailto and file addresses\n",
                 url.c_str());
    return false;
  }
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
  if (!onPath("xdg-open")) {
    std::fprintf(stderr, "careertests: cannot open %s: xdg-open not found (install xdg-utils)\n", url.c_str());
    return false;
  }
#endif
  if (SDL_OpenURL(url.c_str()) != 0) {
    std::fprintf(stderr, "careertests: cannot open %s: %s\n", url.c_str(), SDL_GetError());
    return false;
  }
  return true;
}

int SdlDeviceLanguage::systemLanguage() const {
  // Tests whether an answer is stored, not its value: 0 is a valid language. Later changes to the
  // locale are not seen.
  if (value_) return *value_;
  constexpr int kUnknown = 42;
  std::vector<std::string> names;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // The list ends at an entry without a language. The names are copied because the list is freed
    // next.
    for (SDL_Locale* l = locales; l->language; ++l) names.push_back(l->language);
    SDL_free(locales);
  }
  // Added after SDL's names, so these decide only when none of those is known.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) names.push_back(v);
  // Stored before the search, so an unknown language is remembered too and not looked up again.
  value_ = kUnknown;
  for (const std::string& n : names)
    if (int v = languageFromLocale(n); v != kUnknown) {
      value_ = v;
      break;
    }
  return *value_;
}

// The caller frees the returned surface. The requested size applies to SVG files only; a PNG keeps
// its own.
SDL_Surface* loadPicture(const std::string& file, int w, int h, std::string& why) {
  PictureSize declared;
  // This assignment also clears text left by an earlier call, so the reason is empty on success.
  why = pictureHeaderProblem(file, &declared);
  if (!why.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) {
    why = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* s = nullptr;
  const size_t n = file.size();
  if (n >= 4 && file.compare(n - 4, 4, ".svg") == 0) {
    // One missing side replaces both: 0 x 128 is drawn at the declared size, not at 128 high.
    if (w <= 0 || h <= 0) w = declared.width, h = declared.height;
    s = IMG_LoadSizedSVG_RW(rw, std::min(w, kMaxPictureSide), std::min(h, kMaxPictureSide));
  } else {
    s = IMG_LoadTyped_RW(rw, 0, "PNG");
  }
  // Neither loader closes the stream (the 0 above asks for that), so it is closed once here,
  // whether decoding worked or not.
  SDL_RWclose(rw);
  if (!s) {
    why = IMG_GetError();
    // A failure must carry some text, because pictureDecodeProblem reads an empty reason as
    // success.
    if (why.empty()) why = "not a picture";
  }
  return s;
}

std::string pictureDecodeProblem(const std::string& file) {
  std::string why;
  // The picture is decoded in full and dropped at once; only the reason is kept.
  if (SDL_Surface* s = loadPicture(file, 0, 0, why)) SDL_FreeSurface(s);
  return why;
}

}  // namespace ct
