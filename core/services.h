// The platform services a component may use, each behind a small interface so tests can
// replace it. The runtime owns one of each and hands them to components through `Services`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ct {

// Persistent string values under string keys; a key never written reads as "".
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string get(const std::string& key) const = 0;
  virtual void set(const std::string& key, const std::string& value) = 0;
  virtual void remove(const std::string& key) = 0;
  // Changes until writeHeld() may be written together then, rather than one by one (a frame's
  // changes are written once, after the frame is shown).
  virtual void holdWrites() {}
  virtual void writeHeld() {}
};

class Log {
 public:
  virtual ~Log() = default;
  virtual void write(const std::string& line) = 0;
  virtual const std::vector<std::string>& lines() const = 0;
};

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // An integer in [min, max).
  virtual int range(int min, int max) = 0;
};

// The device's system language as the platform's language enumeration value (English 10, ...).
class DeviceLanguage {
 public:
  virtual ~DeviceLanguage() = default;
  virtual int systemLanguage() const = 0;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Whether the address went to something that opens it; a failure is reported by the opener.
  virtual bool open(const std::string& url) = 0;
};

// Draws the current frame to a PNG file; failures are logged by the implementation.
class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  virtual bool capture(const std::string& path) = 0;
};

// Logical-order Arabic in, display form out (contextual forms, visual order for an LTR renderer).
class ArabicShaper {
 public:
  virtual ~ArabicShaper() = default;
  virtual std::string shape(const std::string& text, bool keepDiacritics = false,
                            bool easternDigits = false) const = 0;
};

// Interstitial advertisements, after the operations a phone's ad service offers.
class InterstitialAdService {
 public:
  using Handle = int;  // 0 = none
  enum class Event { Loaded, Opening, Closed };
  using Handler = std::function<void()>;
  struct Request {};

  virtual ~InterstitialAdService() = default;
  virtual void initialise(std::function<void(int status)> done) = 0;
  virtual Handle create(const std::string& adUnitId) = 0;
  virtual Request buildRequest() { return {}; }
  virtual void load(Handle ad, const Request& request) = 0;
  virtual bool isLoaded(Handle ad) const = 0;
  virtual void show(Handle ad) = 0;
  virtual void destroy(Handle ad) = 0;
  // Returns a token for unsubscribe.
  virtual int subscribe(Handle ad, Event event, Handler handler) = 0;
  virtual void unsubscribe(Handle ad, Event event, int token) = 0;
};

struct TextLabel;
class Object;

// Text heights as the front end lays the text out, for layout that follows its texts.
class TextHeights {
 public:
  virtual ~TextHeights() = default;
  // The height of a label's lines in a box `width` reference pixels wide and as tall as they
  // need (so at the label's largest size).
  virtual float textHeight(const TextLabel& label, float width) = 0;
};

// What the current frame's input looks like to components that poll it.
struct InputState {
  bool backDown = false;       // the Back key (Escape, key code 27) went down this frame
  bool primaryDown = false;    // primary pointer button went down this frame
  bool primaryHeld = false;    // primary pointer button is held
  bool primaryUp = false;      // released this frame
  bool secondaryDown = false;  // secondary (right) mouse button went down this frame
  float pointerX = 0.0f, pointerY = 0.0f;  // reference-resolution pixels
  const Object* pressed = nullptr;  // what the primary button went down on, until it is released
};

// Screen changes and quitting; both take effect at the end of the frame.
class Navigator {
 public:
  virtual ~Navigator() = default;
  virtual void loadScreen(const std::string& name) = 0;
  virtual void quit() = 0;
  virtual bool hasScreen(const std::string& name) const = 0;
  // True once a load of this screen has failed in this run (it is not tried again).
  virtual bool cannotLoad(const std::string& name) const = 0;
};

// App-wide settings (app.json) that components read.
struct AppConfig {
  std::string firstScreen = "SplashScreen";
  std::string adUnitId;
  double adLoadDelay = 1.0;
  bool adLoadFails = false;
  std::string privacyPolicyUrl;
  std::string screenshotFolder;
  int windowWidth = 450, windowHeight = 800;
};

// The window sleeps after a frame in which nothing happened (no input, screen load, wait
// resumed, ad loaded, setting written or draw that moved): the next frame would be the same. A
// component whose state goes on changing by itself asks for the next frame instead.
class FrameRequests {
 public:
  virtual ~FrameRequests() = default;
  // The frame after this one comes without a sleep.
  virtual void requestFrame() = 0;
};

class TimedWaits;

struct Services {
  SettingsStore* settings = nullptr;
  Log* log = nullptr;
  RandomSource* random = nullptr;
  DeviceLanguage* deviceLanguage = nullptr;
  UrlOpener* url = nullptr;
  ScreenCapture* capture = nullptr;
  ArabicShaper* shaper = nullptr;
  TextHeights* textHeights = nullptr;  // null: layout keeps the configured heights
  InterstitialAdService* ads = nullptr;
  Navigator* navigator = nullptr;
  TimedWaits* waits = nullptr;
  FrameRequests* frames = nullptr;
  const InputState* input = nullptr;
  const AppConfig* config = nullptr;
  const float* deltaTime = nullptr;  // seconds of the last frame, single precision
  std::string dataDir;               // where screens/, content/ and assets/ live
};

// Shows a logical-order Arabic text on a label in its display form, shaped once, as the app
// asks for it everywhere: no diacritic marks, Western digits. Without a shaper the label keeps
// the logical text, which the renderer then shapes. `logical` may be the label's own text.
void showArabic(TextLabel& label, const Services& s, const std::string& logical);

}  // namespace ct
