// Arabic display forms through GNU FriBidi (bidi levels, joining, presentation forms, reordering).
#include "text/fribidi_shaper.h"

#include <fribidi.h>

#include <vector>

namespace ct {
namespace {

// The harakat and Quranic marks dropped unless diacritics are kept.
bool isDiacritic(FriBidiChar c) {
  return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
         (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 ||
         c == 0x06E8 || (c >= 0x06EA && c <= 0x06ED);
}

// Invisible characters that the reordered string no longer needs: FriBidi's ligature filler
// (U+FEFF) and explicit direction marks, which an LTR renderer would show as boxes or gaps.
bool isDropped(FriBidiChar c) {
  return c == 0xFEFF || c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

std::string shapeLine(std::vector<FriBidiChar> str, bool keepDiacritics, bool easternDigits) {
  std::vector<FriBidiChar> kept;
  kept.reserve(str.size());
  bool arabic = false;
  for (FriBidiChar c : str) {
    if (!keepDiacritics && isDiacritic(c)) continue;
    if (easternDigits && c >= '0' && c <= '9') c = 0x0660 + (c - '0');
    arabic = arabic || isArabicLetter(c);
    kept.push_back(c);
  }
  std::string out;
  if (!arabic) {  // a line of a mixed text without Arabic keeps its own order
    for (FriBidiChar c : kept) appendUtf8(out, c);
    return out;
  }
  const auto len = static_cast<FriBidiStrIndex>(kept.size());
  std::vector<FriBidiCharType> types(kept.size());
  std::vector<FriBidiBracketType> brackets(kept.size());
  std::vector<FriBidiLevel> levels(kept.size());
  std::vector<FriBidiArabicProp> joining(kept.size());
  fribidi_get_bidi_types(kept.data(), len, types.data());
  fribidi_get_bracket_types(kept.data(), len, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_RTL;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data())) {
    for (FriBidiChar c : kept) appendUtf8(out, c);
    return out;
  }
  fribidi_get_joining_types(kept.data(), len, joining.data());
  fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
  const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
  fribidi_shape(flags, levels.data(), len, joining.data(), kept.data());
  if (!fribidi_reorder_line(flags, types.data(), len, 0, base, levels.data(), kept.data(), nullptr)) {
    // Only an allocation failure gets here; logical order is better than nothing.
  }
  for (FriBidiChar c : kept)
    if (!isDropped(c)) appendUtf8(out, c);
  return out;
}

}  // namespace

std::string FribidiArabicShaper::shape(const std::string& text, bool keepDiacritics,
                                       bool easternDigits) const {
  if (!containsArabicLetters(text)) return text;
  const std::u32string all = decodeUtf8Lossy(text);
  std::string out;
  out.reserve(text.size() * 2);
  std::vector<FriBidiChar> line;
  for (size_t i = 0; i <= all.size(); ++i) {
    if (i == all.size() || all[i] == '\n') {
      out += shapeLine(std::move(line), keepDiacritics, easternDigits);
      line.clear();
      if (i < all.size()) out += '\n';
    } else {
      line.push_back(all[i]);
    }
  }
  return out;
}

}  // namespace ct
