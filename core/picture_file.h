// Picture files named by the data: where they may be and what they may declare, read as plain
// bytes before any decoder sees them (the screen check and the front end both ask here).
#pragma once

#include <string>

namespace ct {

// No picture the app draws comes near this; a larger one would take gigabytes to decode.
inline constexpr int kMaxPictureSide = 4096;

// Why `path` cannot name a picture under `dataDir` ("" when it can): a relative path without
// "..", of a regular file whose real path (every link followed) lies inside the real path of the
// data folder's top folder it names ("assets/x.svg" inside assets/, wherever that folder is kept).
std::string pictureFileProblem(const std::string& dataDir, const std::string& path);

struct PictureSize {
  int width = 0, height = 0;  // 0 when the file does not say
};

// What the file at `file` declares (a PNG's IHDR; an SVG's width and height, or its viewBox),
// or why it cannot be drawn ("" when it can): a name ending in ".svg" holds an SVG, any other
// a PNG, and neither side is larger than kMaxPictureSide.
std::string pictureHeaderProblem(const std::string& file, PictureSize* size = nullptr);

}  // namespace ct
