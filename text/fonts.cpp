#include "text/fonts.h"

#include <fontconfig/fontconfig.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <system_error>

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

// fontconfig is not to be asked by two finders at once, nor shut down while one asks it.
std::mutex fontconfigMutex;

// Whether a library loaded into the process, other than the one holding this code, links
// fontconfig: then it is not ours to shut down. (libdecor's plugins, which SDL
// loads for a Wayland window's frame, draw their titles through cairo and pango.)
bool othersUseFontconfig() {
  struct Search {
    ElfW(Addr) own;
    bool found = false;
  } search{reinterpret_cast<ElfW(Addr)>(&othersUseFontconfig)};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& s = *static_cast<Search*>(data);
        const ElfW(Dyn)* dynamic = nullptr;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type == PT_DYNAMIC) dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + ph.p_vaddr);
          const ElfW(Addr) at = s.own - info->dlpi_addr;
          if (ph.p_type == PT_LOAD && at >= ph.p_vaddr && at < ph.p_vaddr + ph.p_memsz) return 0;
        }
        if (!dynamic) return 0;
        ElfW(Addr) strtab = 0;
        for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d)
          if (d->d_tag == DT_STRTAB) strtab = d->d_un.d_ptr;
        if (!strtab) return 0;
        // The loader has relocated the table's address in place, unless the section is read-only.
        if (strtab < info->dlpi_addr) strtab += info->dlpi_addr;
        for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d)
          if (d->d_tag == DT_NEEDED &&
              std::strncmp(reinterpret_cast<const char*>(strtab + d->d_un.d_val), "libfontconfig.", 14) == 0) {
            s.found = true;
            return 1;
          }
        return 0;
      },
      &search);
  return search.found;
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

FontFinder::~FontFinder() {
  if (thread_.joinable()) thread_.join();
}

FontFinder& FontFinder::shared() {
  // Destroyed at exit, which so waits for the lookup: the process never ends inside fontconfig.
  static FontFinder finder;
  return finder;
}

const FontFile& FontFinder::find(FontFamily f, bool bold) {
  Entry& entry = entries_[f][bold ? 1 : 0];
  {
    std::unique_lock lock(mutex_);
    if (background_) filled_.wait(lock, [&] { return entry.looked; });
    if (entry.looked) return entry.file;
  }
  return store(f, bold, lookUp(f, bold));
}

void FontFinder::lookUpInBackground(std::function<void()> done) {
  std::lock_guard lock(mutex_);
  if (background_) return;
  // The first text is in Noto Sans (DejaVu Sans where it lacks a character): those before
  // the CJK faces, which take longest.
  static constexpr FontFamily kOrder[] = {kNotoSans, kDejaVu,  kNotoArabic, kNotoDevanagari,
                                          kNotoThai, kCjkJP, kCjkKR,      kCjkSC};
  try {
    thread_ = std::thread([this, done = std::move(done)] {
      for (FontFamily f : kOrder)
        for (bool bold : {false, true}) {
          bool looked;
          {
            std::lock_guard held(mutex_);
            looked = entries_[f][bold ? 1 : 0].looked;
          }
          if (!looked) store(f, bold, lookUp(f, bold));
        }
      if (done) done();
    });
    background_ = true;
  } catch (const std::system_error&) {
    // No thread to be had: each find looks up its own entry, as without a background lookup.
  }
}

const FontFile& FontFinder::store(FontFamily f, bool bold, FontFile file) {
  Entry& entry = entries_[f][bold ? 1 : 0];
  {
    std::lock_guard lock(mutex_);
    if (entry.looked) return entry.file;  // another thread was first
    entry.file = std::move(file);
    entry.looked = true;
    ++looked_;
  }
  filled_.notify_all();
  return entry.file;
}

bool FontFinder::giveBackFontconfig() {
  {
    std::lock_guard lock(mutex_);
    if (givenBack_ || looked_ != kFontFamilyCount * 2) return false;
    givenBack_ = true;
  }
  std::lock_guard lock(fontconfigMutex);
  if (!ready_ || !ok_ || othersUseFontconfig()) return false;
  FcFini();
  return true;
}

FontFile FontFinder::lookUp(FontFamily f, bool bold) {
  FontFile face;
  {
    std::lock_guard lock(fontconfigMutex);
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
  }
  if (face.path.empty() && bold) {
    // No bold face installed: embolden the regular one.
    face = find(f, false);
    face.syntheticBold = true;
  }
  return face;
}

std::string missingFontsNotice() {
  FontFinder& finder = FontFinder::shared();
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

void lookUpFontsInBackground() {
  FontFinder::shared().lookUpInBackground([] {
    std::string line = missingFontsNotice();  // every entry is known: no wait, no fontconfig
    if (line.empty()) return;
    line += '\n';
    // One write, so that the main thread's output cannot cut the line.
    if (::write(STDERR_FILENO, line.data(), line.size()) < 0) return;
  });
}

}  // namespace ct

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a block while it parses its configuration (inside FcInit); sanitizer runs
// should report our leaks, not that one.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
