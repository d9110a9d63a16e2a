// On ICU's break iterators and libthai's dictionary.
#include "text/break_opportunities.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <map>
#include <string_view>

#include "text/thai_compounds.h"

namespace ct {

namespace {

// Break positions (byte offsets, ending with text.size()) of a text with a given iterator.
std::vector<size_t> boundaries(icu::BreakIterator* it, const std::string& text) {
  std::vector<size_t> out;
  if (it) {
    UErrorCode err = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &err);
    if (U_SUCCESS(err)) {
      it->setText(ut, err);
      for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next())
        out.push_back(static_cast<size_t>(p));
      // The iterator keeps a pointer to the text: let go of it before it goes.
      UErrorCode e2 = U_ZERO_ERROR;
      UText* empty = utext_openUTF8(nullptr, "", 0, &e2);
      it->setText(empty, e2);
      utext_close(empty);
    }
    utext_close(ut);
  }
  if (out.empty() || out.back() != text.size()) out.push_back(text.size());
  return out;
}

// Japanese lines end between phrases (bunsetsu), never inside a word; a phrase wider than a line
// is cut between its characters by the strict rules.
constexpr const char* kJapanese = "ja@lb=strict;lw=phrase";
constexpr const char* kJapaneseCharacters = "ja@lb=strict";

// The ICU locale whose line rules suit the text: Thai and CJK have no spaces between words.
std::string breakLocale(const std::vector<CodePoint>& cps, HanFace han) {
  for (const CodePoint& cp : cps) {
    switch (scriptOf(cp.c)) {
      case Script::Thai: return "th";
      case Script::Kana: return kJapanese;
      case Script::Han: return han == HanFace::JP ? kJapanese : "zh@lb=strict";
      case Script::Hangul: return "ko";
      default: break;
    }
  }
  return "en";
}

// The index of the character that starts at byte `offset`.
size_t indexAt(const std::vector<CodePoint>& cps, size_t offset) {
  auto at = std::lower_bound(cps.begin(), cps.end(), offset,
                             [](const CodePoint& cp, size_t off) { return cp.offset < off; });
  return static_cast<size_t>(at - cps.begin());
}

// Korean wraps between words (keep-all), not between any two syllables.
void keepKoreanWords(const std::string& par, const std::vector<CodePoint>& cps, std::vector<size_t>& ends) {
  std::vector<size_t> kept;
  for (size_t e : ends) {
    if (e == par.size()) {
      kept.push_back(e);
      continue;
    }
    const size_t i = indexAt(cps, e);
    if (i == 0 || i == cps.size()) continue;
    const char32_t before = cps[i - 1].c, after = cps[i].c;
    if (u_isUWhiteSpace(static_cast<UChar32>(before)) || scriptOf(before) != Script::Hangul ||
        scriptOf(after) != Script::Hangul)
      kept.push_back(e);
  }
  ends.swap(kept);
}

// A letter of a katakana word (the long-vowel mark included, the middle dot not).
bool katakanaLetter(char32_t c) {
  return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

// A katakana word (a loanword, a name) is never cut.
void keepKatakanaWords(const std::vector<CodePoint>& cps, std::vector<size_t>& ends) {
  std::erase_if(ends, [&](size_t e) {
    const size_t i = indexAt(cps, e);
    return i > 0 && i < cps.size() && katakanaLetter(cps[i - 1].c) && katakanaLetter(cps[i].c);
  });
}

// ICU's phrase breaker works from a model, and it sometimes ends a phrase inside a word: a kanji
// compound (考古学|者, 外国|語), a polite ending (ありま|すか), a compound verb whose first part
// ends in one kana (打ち|解ける). None of these is a place a Japanese reader would break.
void keepJapaneseWords(const std::vector<CodePoint>& cps, std::vector<size_t>& ends) {
  auto han = [&](size_t i) { return i < cps.size() && scriptOf(cps[i].c) == Script::Han; };
  auto hiragana = [&](size_t i) { return i < cps.size() && cps[i].c >= 0x3041 && cps[i].c <= 0x309F; };
  static constexpr std::u32string_view kParticles = U"をにはがでともへやかの";
  auto particle = [&](size_t i) { return i < cps.size() && kParticles.find(cps[i].c) != std::u32string_view::npos; };
  // A phrase end inside a kanji compound moves to the compound's end, after its particle
  // (考古学|者に → 考古学者に|), where the phrase really ends.
  std::vector<size_t> moved;
  for (size_t e : ends) {
    size_t i = indexAt(cps, e);
    if (i == 0 || !han(i - 1) || !han(i)) continue;
    while (han(i)) ++i;
    if (particle(i)) ++i;
    if (i < cps.size() && scriptOf(cps[i].c) != Script::Neutral) moved.push_back(cps[i].offset);
  }
  std::erase_if(ends, [&](size_t e) {
    const size_t i = indexAt(cps, e);
    if (i == 0 || i >= cps.size()) return false;
    const char32_t before = cps[i - 1].c, after = cps[i].c;
    if (han(i - 1) && han(i)) return true;
    if (after == U'す' && (before == U'ま' || before == U'で')) return true;
    return i >= 2 && han(i - 2) && hiragana(i - 1) && han(i) && !particle(i - 1);
  });
  ends.insert(ends.end(), moved.begin(), moved.end());
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
}

// นัก, ผู้, ความ and การ make one word of the word after them (นักดนตรี, ความสนใจ): no line
// ends right after one that stands as a word of its own (libthai's `words` begin one there).
bool afterBoundPrefix(const std::string& par, const std::vector<CodePoint>& cps, const std::vector<bool>& words,
                      size_t end) {
  static constexpr std::string_view kPrefixes[] = {"นัก", "ผู้", "ความ", "การ"};
  for (std::string_view p : kPrefixes) {
    if (end < p.size() || par.compare(end - p.size(), p.size(), p) != 0) continue;
    const size_t i = indexAt(cps, end - p.size());
    if (i == 0 || words[i] || scriptOf(cps[i - 1].c) != Script::Thai) return true;
  }
  return false;
}

// "ๆ" (repeat) and "ฯ" (abbreviation) belong to the word before them, blank or not; with
// `compounds`, the compounds libthai splits (thai_compounds.h) stay whole.
void keepThaiRules(const std::string& par, const std::vector<CodePoint>& cps, std::vector<size_t>& ends,
                   bool compounds) {
  std::vector<std::pair<size_t, size_t>> whole;  // byte ranges no line ends inside
  for (std::string_view w : compounds ? thaiCompounds() : std::span<const std::string_view>())
    for (size_t at = par.find(w); at != std::string::npos; at = par.find(w, at + 1)) whole.push_back({at, at + w.size()});
  std::erase_if(ends, [&](size_t e) {
    const size_t i = indexAt(cps, e);
    if (i < cps.size() && (cps[i].c == U'\u0E46' || cps[i].c == U'\u0E2F')) return true;
    for (auto [a, b] : whole)
      if (a < e && e < b) return true;
    return false;
  });
}

}  // namespace

struct BreakOpportunities::Impl {
  std::map<std::string, std::unique_ptr<icu::BreakIterator>> lineBreakers;
  std::unique_ptr<icu::BreakIterator> graphemes;
  struct ThaiBreakerDelete {
    void operator()(ThBrk* b) const { th_brk_delete(b); }
  };
  std::unique_ptr<ThBrk, ThaiBreakerDelete> thai;

  std::unique_ptr<icu::BreakIterator> japaneseWords;
  icu::BreakIterator* wordBreaker() {
    if (!japaneseWords) {
      UErrorCode err = U_ZERO_ERROR;
      japaneseWords.reset(icu::BreakIterator::createWordInstance(icu::Locale::getJapanese(), err));
      if (U_FAILURE(err)) japaneseWords.reset();
    }
    return japaneseWords.get();
  }

  icu::BreakIterator* lineBreaker(const std::string& locale) {
    auto& slot = lineBreakers[locale];
    if (!slot) {
      UErrorCode err = U_ZERO_ERROR;
      slot.reset(icu::BreakIterator::createLineInstance(icu::Locale(locale.c_str()), err));
      if (U_FAILURE(err)) slot.reset();
    }
    return slot.get();
  }

  // ICU's Thai dictionary splits compounds that a reader takes as one word (เหมาะ|สม,
  // ผู้|จัดการ); libthai's dictionary keeps more of them whole. Between two Thai characters a
  // line may end only where both allow, and (with `prefixes`) not right after a bound prefix.
  void keepThaiWords(const std::string& par, const std::vector<CodePoint>& cps, std::vector<size_t>& ends,
                     bool prefixes) {
    if (!thai) thai.reset(th_brk_new(nullptr));
    if (!thai) return;  // no dictionary: ICU's breaks stand
    std::vector<thwchar_t> wide;
    wide.reserve(cps.size() + 1);
    for (const CodePoint& cp : cps) wide.push_back(static_cast<thwchar_t>(cp.c));
    wide.push_back(0);
    std::vector<int> pos(cps.size() + 1);
    const int n = th_brk_wc_find_breaks(thai.get(), wide.data(), pos.data(), pos.size());
    std::vector<bool> allowed(cps.size() + 1, false);
    for (int i = 0; i < n; ++i)
      if (pos[i] >= 0 && static_cast<size_t>(pos[i]) <= cps.size()) allowed[pos[i]] = true;
    std::vector<size_t> kept;
    for (size_t e : ends) {
      const size_t i = indexAt(cps, e);
      const bool betweenThai = i > 0 && i < cps.size() && scriptOf(cps[i - 1].c) == Script::Thai &&
                               scriptOf(cps[i].c) == Script::Thai;
      if (!betweenThai || (allowed[i] && !(prefixes && afterBoundPrefix(par, cps, allowed, e)))) kept.push_back(e);
    }
    ends.swap(kept);
  }
};

BreakOpportunities::BreakOpportunities() : impl_(std::make_unique<Impl>()) {}
BreakOpportunities::~BreakOpportunities() = default;

std::vector<size_t> BreakOpportunities::lineEnds(const std::string& par, const std::vector<CodePoint>& cps,
                                                 HanFace han) {
  const std::string locale = breakLocale(cps, han);
  std::vector<size_t> ends = boundaries(impl_->lineBreaker(locale), par);
  if (locale == "th") {
    impl_->keepThaiWords(par, cps, ends, true);
    keepThaiRules(par, cps, ends, true);
  }
  if (locale == "ko") keepKoreanWords(par, cps, ends);
  if (locale == kJapanese) {
    keepKatakanaWords(cps, ends);
    keepJapaneseWords(cps, ends);
  }
  return ends;
}

std::vector<size_t> BreakOpportunities::unitEnds(const std::string& unit, HanFace han) {
  const std::vector<CodePoint> cps = codePoints(unit);
  const std::string locale = breakLocale(cps, han);
  if (locale == kJapanese) {
    // Between words where a line may end at all ("？" and small kana never start one).
    std::vector<size_t> ends = boundaries(impl_->lineBreaker(kJapaneseCharacters), unit);
    const std::vector<size_t> words = boundaries(impl_->wordBreaker(), unit);
    std::erase_if(ends, [&](size_t e) { return !std::binary_search(words.begin(), words.end(), e); });
    keepKatakanaWords(cps, ends);
    keepJapaneseWords(cps, ends);
    return ends;
  }
  if (locale == "th") {
    std::vector<size_t> ends = boundaries(impl_->lineBreaker(locale), unit);
    impl_->keepThaiWords(unit, cps, ends, false);
    keepThaiRules(unit, cps, ends, false);
    return ends;
  }
  return {unit.size()};
}

std::vector<size_t> BreakOpportunities::graphemeEnds(const std::string& text) {
  if (!impl_->graphemes) {
    UErrorCode err = U_ZERO_ERROR;
    impl_->graphemes.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), err));
    if (U_FAILURE(err)) impl_->graphemes.reset();
  }
  return boundaries(impl_->graphemes.get(), text);
}

}  // namespace ct
