#include "runtime/runtime.h"

#include <algorithm>
#include <iostream>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "data/data_folder.h"

namespace ct {

Runtime::Runtime(const ClassRegistry& registry, RuntimeOptions options)
    : registry_(registry),
      options_(std::move(options)),
      log_(options_.echoLog),
      ads_(options_.config.adLoadDelay, options_.config.adLoadFails),
      loader_(registry, options_.dataDir, &services_) {
  settings_.inner = options_.settings;
  services_.settings = options_.settings ? &settings_ : nullptr;
  services_.log = &log_;
  services_.random = &random_;
  services_.deviceLanguage = options_.deviceLanguage ? options_.deviceLanguage : &fixedLanguage_;
  services_.url = options_.url ? options_.url : &recordedUrls_;
  services_.capture = this;
  services_.shaper = options_.shaper;
  services_.textHeights = options_.textHeights;
  services_.ads = &ads_;
  services_.navigator = this;
  services_.waits = &waits_;
  services_.frames = this;
  services_.input = &input_;
  services_.config = &options_.config;
  services_.deltaTime = &deltaTime_;
  services_.dataDir = options_.dataDir;
  if (options_.houseAdContent)
    ads_.setContentSource([this](int shown) { return options_.houseAdContent(services_, shown); });
}

Runtime::~Runtime() { endScreen(); }

void Runtime::logOnce(const std::string& line) {
  if (logged_.insert(line).second) std::cerr << line << "\n";
}

void Runtime::endScreen() {
  if (!screen_) return;
  for (auto& c : screen_->components()) c->destroy();
  waits_.clear();
  pressed_ = nullptr;
  input_.pressed = nullptr;
  directed_.clear();
  screen_.reset();
}

bool Runtime::start(const std::string& name) {
  // A component that keeps asking for a screen that cannot load (a fade held at its end) must
  // not have the file read again every frame: it fails once per run.
  if (unloadable_.count(name)) return false;
  LoadResult r = loader_.load(name);
  if (!r.screen) {
    for (auto& e : r.errors) logOnce(inDataFolder(options_.dataDir, e));
    unloadable_.insert(name);
    return false;
  }
  endScreen();
  screen_ = std::move(r.screen);
  for (auto& c : screen_->components()) c->awake();
  for (auto& c : screen_->components()) c->start();
  return true;
}

void Runtime::queueDirected(Object* target, Directed what) { directed_.push_back({target, what}); }

Object* Runtime::hitTest(float x, float y) const {
  if (!screen_) return nullptr;
  const Object* cam = screen_->mainCamera();
  auto& objs = screen_->objects();
  for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
    Object* o = it->get();
    if (!o->activeInHierarchy()) continue;
    bool interactive = o->button.has_value() || o->blocksInput;
    for (Component* c : o->components) interactive = interactive || c->receivesPointer();
    if (!interactive) continue;
    if (const auto clip = screen_->clipRect(*o, cam); clip && !clip->contains(x, y)) continue;
    if (screen_->drawRect(*o, cam).contains(x, y)) return o;
  }
  return nullptr;
}

void Runtime::pointerDown(Object* hit) {
  pressed_ = hit;
  input_.pressed = hit;
  if (hit)
    for (Component* c : hit->components) c->onPointerDown();
}

void Runtime::click(Object* o) {
  for (Component* c : o->components) c->onPointerClick();
  if (!o->button) return;
  for (const ButtonBinding& b : o->button->onClick) {
    switch (b.kind) {
      case ButtonBinding::Kind::Call:
        b.component->classInfo().ops.at(b.operation)(b.component);
        break;
      case ButtonBinding::Kind::Show:
        b.target->active = true;
        break;
      case ButtonBinding::Kind::Hide:
        b.target->active = false;
        break;
    }
  }
}

void Runtime::pointerUp(Object* hit) {
  Object* was = pressed_;
  pressed_ = nullptr;
  input_.pressed = nullptr;
  if (!was) return;
  for (Component* c : was->components) c->onPointerUp();
  bool taken = false;
  for (const Object* o = was; o; o = o->parent)
    for (const Component* c : o->components) taken = taken || c->tookPress();
  if (hit == was && was->activeInHierarchy() && !taken) click(was);
}

void Runtime::deliver(const std::vector<InputEvent>& events) {
  input_.backDown = input_.primaryDown = input_.primaryUp = input_.secondaryDown = false;
  const Rect& adClose = HouseAdService::kCloseButton;
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEvent::Type::PointerDown:
        input_.pointerX = e.x;
        input_.pointerY = e.y;
        if (ads_.showing()) {  // the ad covers everything; only its own buttons answer
          adClosePressed_ = adClose.contains(e.x, e.y);
          adStorePressed_ = ads_.storeAt(e.x, e.y);
          break;
        }
        input_.primaryDown = input_.primaryHeld = true;
        pointerDown(hitTest(e.x, e.y));
        break;
      case InputEvent::Type::PointerMove:
        input_.pointerX = e.x;
        input_.pointerY = e.y;
        break;
      case InputEvent::Type::PointerUp:
        input_.pointerX = e.x;
        input_.pointerY = e.y;
        if (ads_.showing()) {
          if (adClosePressed_ && adClose.contains(e.x, e.y)) ads_.close();
          // The app's store page; the ad stays for when the user comes back.
          else if (!adStorePressed_.empty() && ads_.storeAt(e.x, e.y) == adStorePressed_)
            services_.url->open(adStorePressed_);
          adClosePressed_ = false;
          adStorePressed_.clear();
          break;
        }
        input_.primaryHeld = false;
        input_.primaryUp = true;
        pointerUp(hitTest(e.x, e.y));
        break;
      case InputEvent::Type::Wheel:
        input_.pointerX = e.x;
        input_.pointerY = e.y;
        if (ads_.showing()) break;
        // To the object under the pointer and on up its parents (a list behind its cards).
        for (Object* o = hitTest(e.x, e.y); o; o = o->parent)
          for (Component* c : o->components) c->onPointerWheel(e.wheel);
        break;
      case InputEvent::Type::Back:
        if (ads_.showing())
          ads_.close();
        else
          input_.backDown = true;
        break;
      case InputEvent::Type::Secondary:
        input_.secondaryDown = true;
        break;
      case InputEvent::Type::Quit:
        quitRequested_ = true;
        break;
    }
  }
  // Scenario taps go to their object directly, as if the pointer were on it.
  auto directed = std::move(directed_);
  directed_.clear();
  for (auto& [o, what] : directed) {
    Rect r = screen_->drawRect(*o, screen_->mainCamera());
    input_.pointerX = r.x + r.w / 2;
    input_.pointerY = r.y + r.h / 2;
    if (what != Directed::Release) {
      input_.primaryDown = true;
      input_.primaryHeld = what == Directed::Press;
      pointerDown(o);
    }
    if (what != Directed::Press) {
      input_.primaryHeld = false;
      input_.primaryUp = true;
      pointerUp(o);
    }
  }
}

void Runtime::frame(float dt, const std::vector<InputEvent>& events) {
  quiet_ = false;
  if (quit_) return;
  // The frame's settings changes are written once, when it is over (after it is shown).
  struct WriteAtEnd {
    SettingsStore* store;
    ~WriteAtEnd() {
      if (store) store->writeHeld();
    }
  } writeAtEnd{options_.settings};
  if (options_.settings) options_.settings->holdWrites();
  if (!screen_) {
    if (!start(options_.config.firstScreen)) {
      quit_ = true;
      return;
    }
  }
  const bool input = !events.empty() || !directed_.empty();
  // The components' frame is one frame long; the clock also counts the time the window slept.
  deltaTime_ = dt;
  const double passed = dt + idleTime_;
  idleTime_ = 0.0;
  time_ += passed;
  ++frameCount_;
  waits_.beginFrame(time_, frameCount_);
  const bool adLoaded = ads_.tick(passed);
  draws_ = 0;
  drawMoved_ = false;

  deliver(events);
  // Components may hide or show objects while we go; each runs if its object is active now.
  auto& comps = screen_->components();
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i]->object().activeInHierarchy()) comps[i]->update();
  const bool resumed = waits_.resumeDue(time_, frameCount_);
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i]->object().activeInHierarchy()) comps[i]->lateUpdate();
  if (options_.drawEveryFrame) draw();
  quiet_ = !input && !adLoaded && !resumed && draws_ > 0 && !drawMoved_ &&
           settings_.changes == settingsChangesSeen_ && frameRequests_ == frameRequestsSeen_ &&
           pendingLoad_.empty() && !quitRequested_;
  settingsChangesSeen_ = settings_.changes;
  frameRequestsSeen_ = frameRequests_;

  if (quitRequested_) {
    quit_ = true;
    return;
  }
  if (!pendingLoad_.empty()) {
    std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    loaded_ = start(name);  // on failure the errors are logged once and the app stays where it is
  }
}

void Runtime::windowTurn(FrontEnd& fe) {
  // The frame after the sleep takes one frame's time of its own.
  const double rest = restSeconds();
  if (rest > 1.0) {
    fe.settle();
#if defined(__GLIBC__)
    // Before a long sleep, the memory that screens and caches gave up goes back to the system
    // (the allocator gives back by itself only what lies at the top of its heap): at the first
    // long sleep, then now and then, not at every sleep between two mouse moves.
    if (!trimmed_ || time_ - trimmedAt_ > 10.0) {
      malloc_trim(0);
      trimmed_ = true;
      trimmedAt_ = time_;
    }
#endif
  }
  if (rest > kFrameSeconds) idleTime_ += fe.waitForEvent(rest - kFrameSeconds);
  float dt = fe.waitFrame();
  // The time a screen took to load is no animation time: the new screen's first frame (its
  // fade-in's first step) is an ordinary one.
  if (std::exchange(loaded_, false)) dt = std::min(dt, static_cast<float>(kFrameSeconds));
  windowEvents_.clear();
  fe.pollEvents(windowEvents_);
  frame(dt, windowEvents_);
}

double Runtime::restSeconds() const {
  // A queued tap is input for the next frame; a frame may be asked for between frames too.
  if (!quiet_ || !directed_.empty() || frameRequests_ != frameRequestsSeen_) return 0.0;
  return std::max(0.0, std::min(waits_.nextDue() - time_, ads_.nextDue()));
}

FrontEnd* Runtime::frontEnd() {
  if (options_.frontEnd) return options_.frontEnd;
  if (!ownedFrontEnd_ && options_.frontEndFactory && !frontEndFailed_) {
    try {
      ownedFrontEnd_ = options_.frontEndFactory();
    } catch (const std::exception& e) {
      frontEndFailed_ = true;
      logOnce(std::string("cannot start drawing: ") + e.what());
    }
  }
  return ownedFrontEnd_.get();
}

void Runtime::draw() {
  // A run that draws only to capture makes no front end here; it draws on one made already.
  FrontEnd* fe = options_.drawEveryFrame ? frontEnd() : options_.frontEnd ? options_.frontEnd : ownedFrontEnd_.get();
  if (fe && screen_) drawOn(*fe);
}

void Runtime::drawOn(FrontEnd& fe) {
  if (options_.hanFace) fe.setHanFace(options_.hanFace());
  fe.draw(*screen_, ads_.overlay());
  ++draws_;
  drawMoved_ = drawMoved_ || fe.drawChanged();
}

bool Runtime::capture(const std::string& path) {
  FrontEnd* fe = frontEnd();
  if (!fe || !screen_) {
    log_.write("capture of " + path + " skipped: nothing can draw in this run");
    return false;
  }
  drawOn(*fe);
  return fe->capture(path);
}

}  // namespace ct
