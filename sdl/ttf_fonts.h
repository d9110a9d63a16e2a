// The fonts of the chain opened with SDL2_ttf (HarfBuzz shaping), shared by every renderer of
// the process: their files are the shared FontFinder's, and a font file is opened the first time
// one of its characters is needed. They tell the layout which characters they draw and how
// wide a text is.
#pragma once

#include <string>
#include <unordered_map>

#include "text/fonts.h"
#include "text/script_runs.h"
#include "text/text_measure.h"

typedef struct _TTF_Font TTF_Font;

namespace ct {

class TtfFonts final : public GlyphCoverage, public TextMeasure {
 public:
  static TtfFonts& shared();

  // The family's font at `size` with HarfBuzz set to `script`; null if the family is missing.
  TTF_Font* font(FontFamily f, bool bold, int size, const char* script);
  // The font a run is drawn in: its family's, else DejaVu Sans; null if neither is there.
  TTF_Font* runFont(const ScriptRun& run, bool bold, int size);

  bool has(FontFamily f, char32_t c) override;
  int width(const std::string& text, const FontStyle& style) override;
  // Some faces (Noto Sans Arabic above all) declare room for stacked marks far beyond their
  // letters; their share is capped so that such a text is not set at half the size of its
  // neighbours. Glyphs beyond the cap are not clipped.
  LineMetrics lineMetrics(const std::string& text, const FontStyle& style) override;

 private:
  TtfFonts();
  struct Face {
    bool failed = false;
    TTF_Font* font = nullptr;
    int size = 0;
    std::string script;
    std::unordered_map<char32_t, bool> glyphs;
  };
  Face& open(FontFamily f, bool bold);

  Face faces_[kFontFamilyCount][2];
  // Run widths by face, size and text. Best fit measures the same words at many sizes, and
  // SDL_ttf forgets its glyphs whenever a face changes size: each is shaped once. A session
  // that has measured very many starts over.
  static constexpr size_t kMaxRunWidths = 1 << 18;
  std::unordered_map<std::string, int> runWidths_;
  std::string runKey_;
};

}  // namespace ct
