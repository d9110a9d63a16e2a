// Where a line may end: ICU's line breaker with the rules of the text's script (Japanese between
// phrases), Thai further held to libthai's dictionary, Korean between words only, katakana
// words whole; and grapheme clusters for a word that must be cut.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/front_end.h"
#include "text/unicode.h"

namespace ct {

class BreakOpportunities {
 public:
  BreakOpportunities();
  ~BreakOpportunities();
  BreakOpportunities(const BreakOpportunities&) = delete;
  BreakOpportunities& operator=(const BreakOpportunities&) = delete;

  // The byte offsets at which a line of the logical-order paragraph `par` (its characters
  // `cps`) may end, ascending, the last being par.size(). `han` tells Japanese Han text from
  // Chinese.
  std::vector<size_t> lineEnds(const std::string& par, const std::vector<CodePoint>& cps, HanFace han);
  // Where a unit between two line ends that is wider than a line may still be cut without
  // cutting a word: a Japanese phrase between its characters (never inside a katakana word), a
  // Thai compound or prefixed word between the words it is made of; nowhere else (just
  // unit.size()).
  std::vector<size_t> unitEnds(const std::string& unit, HanFace han);
  // The ends of the grapheme clusters of a text, the last being text.size().
  std::vector<size_t> graphemeEnds(const std::string& text);

 private:
  struct Impl;  // the breakers, made on first use
  std::unique_ptr<Impl> impl_;
};

}  // namespace ct
