// On ICU's break iterators and libthai's dictionary.
#include "text/break_opportunities.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <map>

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

// The ICU locale whose line rules suit the text: Thai and CJK have no spaces between words.
std::string breakLocale(const std::vector<CodePoint>& cps, HanFace han) {
  for (const CodePoint& cp : cps) {
    switch (scriptOf(cp.c)) {
      case Script::Thai: return "th";
      case Script::Kana: return "ja@lb=strict";
      case Script::Han: return han == HanFace::JP ? "ja@lb=strict" : "zh@lb=strict";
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

}  // namespace

struct BreakOpportunities::Impl {
  std::map<std::string, std::unique_ptr<icu::BreakIterator>> lineBreakers;
  std::unique_ptr<icu::BreakIterator> graphemes;
  struct ThaiBreakerDelete {
    void operator()(ThBrk* b) const { th_brk_delete(b); }
  };
  std::unique_ptr<ThBrk, ThaiBreakerDelete> thai;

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
  // line may end only where both allow.
  void keepThaiCompounds(const std::vector<CodePoint>& cps, std::vector<size_t>& ends) {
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
      if (!betweenThai || allowed[i]) kept.push_back(e);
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
  if (locale == "th") impl_->keepThaiCompounds(cps, ends);
  if (locale == "ko") keepKoreanWords(par, cps, ends);
  return ends;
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
