#include "catalogue/screenshot_files.h"

#include <filesystem>

#include "localization/language_key.h"

namespace ct {

namespace fs = std::filesystem;

namespace {

// A stored value for the log: quoted, control bytes escaped, cut short. It may hold anything.
std::string shown(const std::string& value) {
  constexpr size_t kMax = 40;
  static const char* hex = "0123456789abcdef";
  std::string out = "\"";
  size_t i = 0;
  for (; i < value.size() && i < kMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
  }
  // Cut on a character boundary, not inside a UTF-8 sequence.
  if (i < value.size()) {
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
    out += "...";
  }
  return out + "\"";
}

}  // namespace

bool ShownLanguage::onScreen(const Component& tool) const {
  return tool.settings().get(kLanguageSetting) == value_;
}

std::string twoDigits(int32_t n) {
  const int64_t v = n;
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return (v < 0 ? "-" : "") + digits;
}

std::string screenshotFolder(const Component& tool, const std::string& own) {
  if (!own.empty()) return own;
  const AppConfig* config = tool.services().config;
  return config ? config->screenshotFolder : std::string();
}

void captureScreenshot(const Component& tool, const std::string& folder, int32_t counter, ScreenshotName order) {
  const std::string stored = tool.settings().get(kLanguageSetting);
  const auto key = parseLanguageKey(stored);
  if (!key) {
    tool.log("screenshot " + twoDigits(counter) + " skipped: the stored language " + shown(stored) +
             " is no language key");
    return;
  }
  const std::string language(name(*key));
  const std::string file =
      order == ScreenshotName::CounterFirst ? twoDigits(counter) + language + ".png" : language + twoDigits(counter) + ".png";
  // Joined, not concatenated: a folder given without its trailing separator still gets one.
  const fs::path path = fs::path(folder) / file;
  ScreenCapture* capture = tool.services().capture;
  if (!capture) {
    tool.log("screenshot " + path.string() + " skipped: this run has no screen capture");
    return;
  }
  if (!folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
      tool.log("screenshot " + path.string() + " skipped: cannot create the folder " + folder + ": " + ec.message());
      return;
    }
  }
  // A failed capture is logged by the capture service; the run goes on regardless.
  capture->capture(path.string());
}

}  // namespace ct
