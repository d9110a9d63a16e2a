// What the two developer screenshot tools share: the screenshot folder and one capture named
// after the stored language. The stored "Language" comes from a settings file that anyone can
// edit, so only the 32 language keys ever reach a file name.
#pragma once

#include <cstdint>
#include <string>

#include "core/component.h"

namespace ct {

enum class ScreenshotName {
  CounterFirst,   // "01French.png"
  LanguageFirst,  // "English00.png"
};

// The stored language the screen's labels were last refreshed with. Labels follow "Language"
// in their per-frame step, so a capture in the frame in which another language was stored
// would show them one language behind their file name; such a capture waits one frame.
class ShownLanguage {
 public:
  void seen(std::string value) { value_ = std::move(value); }
  bool onScreen(const Component& tool) const;

 private:
  std::string value_;
};

// A counter as the file names write it: at least two digits, never cut ("01", "10", "100").
std::string twoDigits(int32_t n);

// The folder a tool writes to: its own setting, else the app's.
std::string screenshotFolder(const Component& tool, const std::string& own);

// Captures the current frame as <folder>/<name>, the name built from `counter` and the stored
// language. A stored value that is no language key, a folder that cannot be made, or a run
// without screen capture skip the picture with one log line; the caller goes on either way.
void captureScreenshot(const Component& tool, const std::string& folder, int32_t counter, ScreenshotName order);

}  // namespace ct
