// The runtime: owns the services and the current screen and runs the frame loop in this order:
// input and button operations, update() of every active component in screen order, due timed
// waits, drawing, then a requested screen load or quit (end of frame).
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/basic_services.h"
#include "core/class_registry.h"
#include "core/front_end.h"
#include "runtime/house_ads.h"
#include "core/screen.h"
#include "data/screen_loader.h"
#include "core/timed_waits.h"

namespace ct {

struct RuntimeOptions {
  std::string dataDir;
  AppConfig config;
  SettingsStore* settings = nullptr;  // not owned
  FrontEnd* frontEnd = nullptr;       // not owned; null = made by frontEndFactory when needed
  // Makes the front end on first need (headless runs draw only to capture); may be empty.
  std::function<std::unique_ptr<FrontEnd>()> frontEndFactory;
  ArabicShaper* shaper = nullptr;     // not owned
  TextHeights* textHeights = nullptr;  // not owned; null = layout keeps the configured heights
  UrlOpener* url = nullptr;           // not owned; null = addresses are only recorded
  DeviceLanguage* deviceLanguage = nullptr;  // not owned; null = fixed English (10)
  // The face for Han text, asked before each draw (the app knows its languages); empty = SC.
  std::function<HanFace()> hanFace;
  // What the house ad presents when it shows (the app's content); empty: the close button only.
  std::function<HouseAdContent(const Services&, int shown)> houseAdContent;
  bool drawEveryFrame = true;
  bool echoLog = true;
};

class Runtime : public Navigator, public ScreenCapture, public FrameRequests {
 public:
  Runtime(const ClassRegistry& registry, RuntimeOptions options);
  ~Runtime() override;

  // Loads a screen now (between frames); false, with errors logged once, when it cannot (and
  // then for the rest of the run without reading it again; the current screen stays).
  bool start(const std::string& name);
  // Runs one frame of `dt` seconds with the given input.
  void frame(float dt, const std::vector<InputEvent>& events = {});
  // Draws the current state on the front end (every frame when drawEveryFrame is set).
  void draw();
  // One turn of the window's loop: sleeps while the next frame would be the same as the last
  // one (until input comes or a wait or ad load is due), waits for the frame's time, gathers
  // the input and runs a frame.
  void windowTurn(FrontEnd& fe);
  // Seconds of frame time the window may sleep before its next frame: 0 after a frame in which
  // anything happened (input, a screen load, a wait resumed, an ad loaded, a setting written,
  // a draw that the front end saw change, or a component's requestFrame), else until the next
  // wait or ad load is due (infinity when none runs). Components move only on these, so a frame
  // without any of them is followed by the same frame.
  double restSeconds() const;

  // Navigator
  void loadScreen(const std::string& name) override { pendingLoad_ = name; }
  void quit() override { quitRequested_ = true; }
  bool hasScreen(const std::string& name) const override { return loader_.exists(name); }
  bool cannotLoad(const std::string& name) const override { return unloadable_.count(name) > 0; }
  // ScreenCapture: draws the current frame and writes it to a PNG; failures are logged.
  bool capture(const std::string& path) override;
  // FrameRequests
  void requestFrame() override { ++frameRequests_; }

  // Pointer events aimed straight at an object (scenario taps), delivered in the next frame.
  enum class Directed { Press, Release, Tap };
  void queueDirected(Object* target, Directed what);

  bool quitting() const { return quit_; }
  Screen* screen() const { return screen_.get(); }
  const Services& services() const { return services_; }
  StreamLog& log() { return log_; }
  StdRandom& random() { return random_; }
  HouseAdService& ads() { return ads_; }
  FixedDeviceLanguage& fixedDeviceLanguage() { return fixedLanguage_; }
  RecordingUrlOpener& recordedUrls() { return recordedUrls_; }
  const ScreenLoader& loader() const { return loader_; }
  const ClassRegistry& registry() const { return registry_; }
  const AppConfig& config() const { return options_.config; }
  double time() const { return time_; }
  // The front end, made now if it has not been (null when there is none to make).
  FrontEnd* frontEnd();

 private:
  void endScreen();
  void drawOn(FrontEnd& fe);
  void deliver(const std::vector<InputEvent>& events);
  void pointerDown(Object* hit);
  void pointerUp(Object* hit);
  void click(Object* o);
  Object* hitTest(float x, float y) const;
  void logOnce(const std::string& line);

  // The settings as components reach them, counting the writes that change a value: such a
  // write may change what another component shows only in the next frame.
  class WatchedSettings : public SettingsStore {
   public:
    SettingsStore* inner = nullptr;
    uint64_t changes = 0;
    std::string get(const std::string& key) const override { return inner->get(key); }
    void set(const std::string& key, const std::string& value) override {
      if (inner->get(key) != value) ++changes;
      inner->set(key, value);
    }
    void remove(const std::string& key) override {
      if (!inner->get(key).empty()) ++changes;
      inner->remove(key);
    }
  };

  const ClassRegistry& registry_;
  RuntimeOptions options_;
  StreamLog log_;
  StdRandom random_;
  HouseAdService ads_;
  TimedWaits waits_;
  FixedDeviceLanguage fixedLanguage_;
  RecordingUrlOpener recordedUrls_;
  InputState input_;
  WatchedSettings settings_;
  uint64_t settingsChangesSeen_ = 0;
  uint64_t frameRequests_ = 0, frameRequestsSeen_ = 0;
  float deltaTime_ = 0.0f;
  double idleTime_ = 0.0;  // slept by the window since the last frame, not yet on the clock
  bool trimmed_ = false;    // free memory has been given back once
  double trimmedAt_ = 0.0; // when free memory was last given back
  int draws_ = 0;          // this frame's draws, and whether any of them changed
  bool drawMoved_ = false;
  bool quiet_ = false;     // the last frame changed nothing
  Services services_;
  ScreenLoader loader_;
  std::unique_ptr<Screen> screen_;
  std::string pendingLoad_;
  bool quitRequested_ = false;
  bool loaded_ = false;  // the last frame ended with a screen load
  bool quit_ = false;
  double time_ = 0.0;
  uint64_t frameCount_ = 0;
  Object* pressed_ = nullptr;   // element the primary button went down on
  bool adClosePressed_ = false;
  std::string adStorePressed_;  // the store page under the press on the ad, if any
  std::vector<std::pair<Object*, Directed>> directed_;
  std::vector<InputEvent> windowEvents_;
  std::set<std::string> logged_;
  std::set<std::string> unloadable_;  // screens whose load failed in this run
  std::unique_ptr<FrontEnd> ownedFrontEnd_;
  bool frontEndFailed_ = false;
};

}  // namespace ct
