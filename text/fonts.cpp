#include "text/fonts.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstdio>

namespace ct {

namespace {

constexpr const char* kFamilyNames[kFontFamilyCount] = {
    "Noto Sans",        "Noto Sans Arabic", "Noto Sans Devanagari", "Noto Sans Thai",
    "Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC",     "DejaVu Sans"};

// The Debian package that holds each family.
constexpr const char* kPackages[kFontFamilyCount] = {
    "fonts-noto-core", "fonts-noto-core", "fonts-noto-core", "fonts-noto-core",
    "fonts-noto-cjk",  "fonts-noto-cjk",  "fonts-noto-cjk",  "fonts-dejavu-core"};

bool sameFamily(FcPattern* match, const char* wanted) {
  FcChar8* fam = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(fam), wanted) == 0) return true;
  return false;
}

}  // namespace

const char* familyName(FontFamily f) { return kFamilyNames[f]; }

FontFamily cjkFamily(HanFace f) {
  switch (f) {
    case HanFace::JP: return kCjkJP;
    case HanFace::KR: return kCjkKR;
    default: return kCjkSC;
  }
}

std::array<FontFamily, 6> fallbackChain(HanFace f) {
  return {kNotoSans, kNotoArabic, kNotoDevanagari, kNotoThai, cjkFamily(f), kDejaVu};
}

const FontFile& FontFinder::find(FontFamily f, bool bold) {
  Entry& entry = entries_[f][bold ? 1 : 0];
  FontFile& face = entry.file;
  if (entry.looked) return face;
  entry.looked = true;
  if (!ready_) {
    ready_ = true;
    ok_ = FcInit() == FcTrue;
    if (!ok_) std::fprintf(stderr, "fonts: fontconfig could not be initialised\n");
  }
  if (!ok_) return face;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamilyNames[f]));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  // fontconfig always answers with something; only the family asked for will do.
  if (match && sameFamily(match, kFamilyNames[f])) {
    FcChar8* file = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    if (file) {
      face.path = reinterpret_cast<const char*>(file);
      face.index = index;
      face.syntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
    }
  }
  if (match) FcPatternDestroy(match);
  if (face.path.empty() && bold) {
    // No bold face installed: embolden the regular one.
    const FontFile& regular = find(f, false);
    face.path = regular.path;
    face.index = regular.index;
    face.syntheticBold = true;
  }
  return face;
}

std::string missingFontsNotice() {
  FontFinder finder;
  std::string families, packages;
  for (int f = 0; f < kFontFamilyCount; ++f) {
    if (!finder.find(static_cast<FontFamily>(f), false).path.empty()) continue;
    families += (families.empty() ? "" : ", ") + std::string(kFamilyNames[f]);
    if (packages.find(kPackages[f]) == std::string::npos) packages += std::string(" ") + kPackages[f];
  }
  if (families.empty()) return "";
  return "fonts: not installed: " + families + "; their text is drawn in the next font of the chain or not at all "
         "(Debian:" + packages + ")";
}

}  // namespace ct

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a block while it parses its configuration (inside FcInit); sanitizer runs
// should report our leaks, not that one.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
