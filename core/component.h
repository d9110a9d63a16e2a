// The base of every behaviour of the app: a component attached to an object of a screen.
#pragma once

#include <functional>
#include <string>

#include "core/services.h"

namespace ct {

class Object;
class Screen;
struct Image;
struct TextLabel;
struct Camera;
struct ClassInfo;

class Component {
 public:
  virtual ~Component() = default;

  // Lifecycle hooks, called by the runtime in this order for every screen load:
  // construct, configuration applied, awake(), start(), then update() and lateUpdate() once
  // per frame, destroy() when the screen ends.
  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  // After every update() and due wait of the frame, before it is drawn: for layout that
  // follows what the frame's updates wrote (texts, shown objects).
  virtual void lateUpdate() {}
  virtual void destroy() {}

  // Pointer events of the UI element this component sits on.
  virtual void onPointerDown() {}
  virtual void onPointerClick() {}
  virtual void onPointerUp() {}
  // The mouse wheel turned over this object or one of its descendants.
  virtual void onPointerWheel(float /*notches*/) {}
  // True for components that make their object a pointer target (hit-tested).
  virtual bool receivesPointer() const { return false; }
  // True once this component has made the press on its object or a descendant its own (a list
  // dragged under the finger): the release then clicks nothing.
  virtual bool tookPress() const { return false; }

  Object& object() const { return *object_; }
  Screen& screen() const { return *screen_; }
  const Services& services() const { return *services_; }
  const ClassInfo& classInfo() const { return *class_; }
  const std::string& className() const;

  // The parts of the component's own object; null when the object lacks them.
  Image* image() const;
  TextLabel* label() const;
  Camera* camera() const;

  // Shorthands for the services.
  SettingsStore& settings() const { return *services_->settings; }
  float deltaTime() const { return *services_->deltaTime; }
  void log(const std::string& line) const { services_->log->write(line); }
  // The next frame comes without the window sleeping first (FrameRequests).
  void requestFrame() const {
    if (services_->frames) services_->frames->requestFrame();
  }

  // A timed routine: `then` runs on the main thread in a later frame, once `seconds` of frame
  // time have passed. The wait ends with the screen, as the component does.
  void waitSeconds(float seconds, std::function<void()> then);

 private:
  friend class ScreenBuilder;
  Object* object_ = nullptr;
  Screen* screen_ = nullptr;
  const Services* services_ = nullptr;
  const ClassInfo* class_ = nullptr;
};

// A component that leaves its screen when told to (a fade to the next screen): lets a component
// ask for the exit without knowing the screen framework that draws it.
class ScreenExit {
 public:
  virtual ~ScreenExit() = default;
  virtual void leave() = 0;
};

}  // namespace ct
