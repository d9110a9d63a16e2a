/*
 * Checks a picture named in configuration without decoding it. One public function judges where
 * the path leads, the other reads the start of the file and takes the declared size from its SVG
 * or PNG header. They share no state, and both answer with an empty string when nothing is wrong,
 * otherwise with the text of the problem. The size parsers return only the end of a sentence ("is
 * not a PNG picture"), for the caller to put the file's name before.
 */
#include "core/picture_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string_view>

#include "core/json_value.h"

namespace ct {

namespace fs = std::filesystem;

std::string pictureFileProblem(const std::string& dataDir, const std::string& path) {
  if (!staysInside(path)) return "'" + path + "' is outside the data folder";
  std::error_code ec;
  const fs::path file = fs::path(dataDir) / path;
  if (!fs::is_regular_file(file, ec)) return "no picture file '" + path + "'";
  // Symbolic links are resolved here, so the comparison below sees where the file really lies.
  const fs::path real = fs::canonical(file, ec);
  const fs::path rel(path);
  const bool inFolder = std::next(rel.begin()) != rel.end();
  // For "img/a.png" the limit is the resolved "img" folder, which may itself be a link to another
  // place; for a bare "a.png" it is the data folder.
  const fs::path top = fs::canonical(inFolder ? fs::path(dataDir) / *rel.begin() : fs::path(dataDir), ec);
  if (ec) return "no picture file '" + path + "'";
  // Compared part by part, so "/data/img2" does not count as inside "/data/img". The file is
  // inside when every part of `top` was matched.
  const auto [end, _] = std::mismatch(top.begin(), top.end(), real.begin(), real.end());
  if (end != top.end()) return "'" + path + "' leads outside the data folder";
  return "";
}

namespace {

bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An SVG length in pixels (96 per inch, as the decoder counts); empty for a percentage or
// something that is no length.
std::optional<double> svgLength(std::string_view v) {
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
  // strtod needs a terminating zero, which a view into the file's text does not have.
  const std::string s(v);
  char* end = nullptr;
  const double n = std::strtod(s.c_str(), &end);
  // strtod also accepts "inf" and "nan", hence the second test.
  if (end == s.c_str() || !std::isfinite(n)) return std::nullopt;
  std::string unit(end);
  while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
  static const std::pair<const char*, double> kUnits[] = {{"", 1},     {"px", 1},    {"pt", 96.0 / 72}, {"pc", 16},
                                                          {"in", 96},  {"cm", 37.795}, {"mm", 3.7795}, {"em", 16},
                                                          {"ex", 8}};
  // "72pt" gives 72 * 96 / 72 = 96 pixels; "50%" matches no unit and gives nothing.
  for (auto [name, scale] : kUnits)
    if (unit == name) return n * scale;
  return std::nullopt;
}

// The value of attribute `name` in the tag text `tag`, if it is there.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  // A match must follow white space and lead to "=" and a quote, otherwise the search goes on:
  // looking for "width" passes over "stroke-width". The result is a view into `tag`.
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
    size_t i = at + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const size_t close = tag.find(tag[i], i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return tag.substr(i + 1, close - i - 1);
  }
  return std::nullopt;
}

std::string svgSize(std::string_view text, PictureSize& size) {
  // The first element, past a declaration, comments and a doctype, is the root the decoder
  // takes its size from.
  size_t open = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  // Each round skips one declaration, comment or doctype and stops at the first text that is none
  // of them.
  for (;;) {
    while (open < text.size() && std::isspace(static_cast<unsigned char>(text[open]))) ++open;
    const std::string_view rest = text.substr(open);
    const char* end = rest.rfind("<?", 0) == 0 ? "?>" : rest.rfind("<!--", 0) == 0 ? "-->" : rest.rfind("<!", 0) == 0 ? ">" : nullptr;
    if (!end) break;
    const size_t at = text.find(end, open + 2);
    if (at == std::string_view::npos) return "is not an SVG picture";
    open = at + std::string_view(end).size();
  }
  // The character after the name is tested too, so that "<svgfoo" is not taken for the root.
  const bool root = text.substr(open, 4) == "<svg" && open + 4 < text.size() &&
                    (std::isspace(static_cast<unsigned char>(text[open + 4])) || text[open + 4] == '>' || text[open + 4] == '/');
  const size_t close = root ? text.find('>', open) : std::string_view::npos;
  if (close == std::string_view::npos) return "is not an SVG picture";
  const std::string_view tag = text.substr(open + 4, close - open - 4);
  double w = 0, h = 0;
  if (auto box = attribute(tag, "viewBox")) {
    const std::string s(*box);
    // The four numbers are left, top, width and height: "0 0 24 32" gives 24 x 32. Where strtod
    // finds no number it returns 0 and does not advance, so a short list ends in zeros.
    double v[4] = {0, 0, 0, 0};
    const char* p = s.c_str();
    for (double& x : v) {
      while (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) ++p;
      char* end = nullptr;
      x = std::strtod(p, &end);
      p = end;
    }
    w = v[2];
    h = v[3];
  }
  // A usable width or height replaces the viewBox's, each on its own: width="100%" is no length
  // here and leaves the 24 standing.
  if (auto a = attribute(tag, "width"); a && svgLength(*a)) w = *svgLength(*a);
  if (auto a = attribute(tag, "height"); a && svgLength(*a)) h = *svgLength(*a);
  // NaN, which a viewBox can hold, would pass all the comparisons, so finiteness is tested first.
  // The casts to int below rely on this range.
  if (!std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0 || w > kMaxPictureSide || h > kMaxPictureSide)
    return "declares a size beyond " + std::to_string(kMaxPictureSide) + " pixels a side";
  // The decoder refuses a picture of no size (and keeps a little memory each time it does).
  if (w <= 0 || h <= 0) return "declares no size (width and height, or a viewBox)";
  // Rounded up, so a side of 0.5 becomes 1 and not 0.
  size = {static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))};
  return "";
}

std::string pngSize(std::string_view b, PictureSize& size) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  // 24 bytes reach just to the end of the height: signature 8, chunk length 4, chunk type 4, width
  // 4, height 4.
  if (b.size() < 24 || b.substr(0, 8) != std::string_view(kSignature, 8) || b.substr(12, 4) != "IHDR")
    return "is not a PNG picture";
  auto be32 = [&](size_t at) {
    // Each byte goes through uint8_t because a plain char may be signed and would spread its sign
    // over the higher bits. Bytes 0, 0, 4, 56 give 4 * 256 + 56 = 1080.
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
  };
  const uint32_t w = be32(16), h = be32(20);
  // Tested while still unsigned, before a huge value could turn negative as an int.
  if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide)
    return "declares " + std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " +
           std::to_string(kMaxPictureSide) + " a side)";
  size = {static_cast<int>(w), static_cast<int>(h)};
  return "";
}

}  // namespace

std::string pictureHeaderProblem(const std::string& file, PictureSize* size) {
  // The root element of an SVG comes first, after a declaration and comments at most.
  std::string head(64 * 1024, '\0');
  // With O_NONBLOCK, opening a named pipe that has no writer returns at once instead of hanging.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "cannot be read";
  size_t got = 0;
  // read() may deliver less than asked, so it is repeated until the buffer is full, the file ends
  // or an error occurs.
  for (ssize_t n; got < head.size() && (n = ::read(fd, head.data() + got, head.size() - got)) > 0;)
    got += static_cast<size_t>(n);
  ::close(fd);
  head.resize(got);
  PictureSize declared;
  // The ending is compared case-sensitively, and any name without ".svg" is held to be a PNG.
  std::string why = endsWith(file, ".svg") ? svgSize(head, declared) : pngSize(head, declared);
  // Written on failure too, then with the untouched PictureSize, so callers must look at the
  // returned text first.
  if (size) *size = declared;
  return why;
}

}  // namespace ct
