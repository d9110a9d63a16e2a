// Component classes, their configurable fields and their public operations, registered by name
// once per class so that screen files and buttons can reach them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Only the declaration of the JSON type: the library itself stays in the .cpp files that read
// values, so that a component header costs little to compile.
#include "core/json_type.h"

#include "core/assert.h"
#include "core/component.h"
#include "core/geometry.h"
#include "core/object.h"
#include "core/picture_file.h"

namespace ct {


class Screen;

// A configuration value that cannot be applied; the loader adds file, object and field.
struct ConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a field needs while a screen file is applied: object lookup by id or path.
struct LoadContext {
  Screen* screen = nullptr;
  const Services* services = nullptr;
  Object* resolveObject(const Json& v) const;  // throws ConfigError
};

// Checks of a configured component, run by the loader and by --check.
struct Checker {
  std::vector<std::string> problems;
  // Whole lines about another file (a content file the component reads): reported as they
  // stand, once, not as a problem of every screen that uses the file.
  std::vector<std::string> fileProblems;
  // Every picture the component names, for --check to decode.
  std::vector<std::string> pictures;
  const Services* services = nullptr;
  void fail(std::string message) { problems.push_back(std::move(message)); }
  void require(bool ok, std::string message) {
    if (!ok) fail(std::move(message));
  }
  void failInFile(std::string line) { fileProblems.push_back(std::move(line)); }
  // A picture file under the data folder, named by `field`.
  void picture(const std::string& field, const std::string& path);
};

// Reading a configuration value without the JSON library in this header (class_registry.cpp).
bool isNull(const Json& v);
size_t arrayLength(const Json& v);  // throws ConfigError unless v is an array
const Json& arrayElement(const Json& v, size_t i);


// Conversions of one field type from configuration and to text (for scenarios).
template <class T, class = void>
struct FieldTraits;

template <>
struct FieldTraits<int32_t> {
  static void apply(int32_t& f, const Json& v, LoadContext&);
  static std::string text(const int32_t& f) { return std::to_string(f); }
};
template <>
struct FieldTraits<float> {
  static void apply(float& f, const Json& v, LoadContext&);
  static std::string text(const float& f);
};
template <>
struct FieldTraits<bool> {
  static void apply(bool& f, const Json& v, LoadContext&);
  static std::string text(const bool& f) { return f ? "true" : "false"; }
};
template <>
struct FieldTraits<std::string> {
  static void apply(std::string& f, const Json& v, LoadContext&);
  static std::string text(const std::string& f) { return f; }
};
template <>
struct FieldTraits<Color> {
  static void apply(Color& f, const Json& v, LoadContext&);
  static std::string text(const Color& f) { return toString(f); }
};
template <>
struct FieldTraits<Object*> {
  static void apply(Object*& f, const Json& v, LoadContext& ctx) {
    f = isNull(v) ? nullptr : ctx.resolveObject(v);
  }
  static std::string text(Object* const& f);
};
// A reference to a component, given in configuration as the object that carries it.
template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void apply(T*& f, const Json& v, LoadContext& ctx) {
    if (isNull(v)) {
      f = nullptr;
      return;
    }
    Object* o = ctx.resolveObject(v);
    f = o->getComponent<T>();
    if (!f) throw ConfigError("object '" + o->id + "' carries no component of the required class");
  }
  static std::string text(T* const& f) { return f ? FieldTraits<Object*>::text(&f->object()) : ""; }
};
template <class T>
struct FieldTraits<std::vector<T>> {
  static void apply(std::vector<T>& f, const Json& v, LoadContext& ctx) {
    const size_t n = arrayLength(v);
    f.assign(n, T{});
    for (size_t i = 0; i < n; ++i) {
      try {
        FieldTraits<T>::apply(f[i], arrayElement(v, i), ctx);
      } catch (const ConfigError& e) {
        throw ConfigError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static std::string text(const std::vector<T>& f) {
    std::string s = "[";
    for (size_t i = 0; i < f.size(); ++i) s += (i ? ", " : "") + FieldTraits<T>::text(f[i]);
    return s + "]";
  }
};

// One configurable field of a class, reached through an accessor.
class FieldBinding {
 public:
  virtual ~FieldBinding() = default;
  virtual void apply(Component* c, const Json& v, LoadContext& ctx) const = 0;
  virtual std::string text(Component* c) const = 0;
  // The object a reference field points at (index into an array field), for scenarios.
  virtual Object* objectAt(Component*, int /*index*/) const { return nullptr; }
  bool isStatic = false;
};

template <class T>
class TypedBinding final : public FieldBinding {
 public:
  explicit TypedBinding(std::function<T*(Component*)> access) : access_(std::move(access)) {}
  void apply(Component* c, const Json& v, LoadContext& ctx) const override {
    FieldTraits<T>::apply(*access_(c), v, ctx);
  }
  std::string text(Component* c) const override { return FieldTraits<T>::text(*access_(c)); }
  Object* objectAt(Component* c, int index) const override {
    T& f = *access_(c);
    if constexpr (std::is_same_v<T, Object*>) {
      return index == 0 ? f : nullptr;
    } else if constexpr (std::is_same_v<T, std::vector<Object*>>) {
      return index >= 0 && index < static_cast<int>(f.size()) ? f[index] : nullptr;
    } else if constexpr (std::is_pointer_v<T>) {
      return index == 0 && f ? &f->object() : nullptr;
    } else {
      return nullptr;
    }
  }

 private:
  std::function<T*(Component*)> access_;
};

// Applies a configuration value in a way of the class's own (shorthands such as a text key).
using CustomApply = std::function<void(Component*, const Json&, LoadContext&)>;

struct ClassInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> make;
  std::map<std::string, std::unique_ptr<FieldBinding>> fields;
  std::map<std::string, CustomApply> custom;
  std::map<std::string, std::function<void(Component*)>> ops;
  std::vector<std::function<void(Component*, Checker&)>> checks;

  const FieldBinding* field(const std::string& n) const {
    auto it = fields.find(n);
    return it == fields.end() ? nullptr : it->second.get();
  }
};

template <class C>
class Binder {
 public:
  explicit Binder(ClassInfo& info) : info_(info) {}

  // `Owner` is C or a base class of C that several components share.
  template <class T, class Owner>
  Binder& field(const std::string& name, T Owner::*member) {
    static_assert(std::is_base_of_v<Owner, C>, "a field of the class or of one of its bases");
    return add(name, std::make_unique<TypedBinding<T>>(
                         [member](Component* c) { return &(static_cast<C*>(c)->*member); }));
  }
  // A value of the whole class, shared by all instances for the run.
  template <class T>
  Binder& staticField(const std::string& name, T* value) {
    auto b = std::make_unique<TypedBinding<T>>([value](Component*) { return value; });
    b->isStatic = true;
    return add(name, std::move(b));
  }
  // One field per name, role + name: family("TextQuestion", &C::questions, keys) gives
  // TextQuestionEnglish ... reading element i of the member for the i-th name.
  template <class T, size_t N>
  Binder& family(const std::string& role, std::array<T, N> C::*member,
                 std::span<const std::string_view> names) {
    for (size_t i = 0; i < names.size() && i < N; ++i)
      add(role + std::string(names[i]),
          std::make_unique<TypedBinding<T>>(
              [member, i](Component* c) { return &(static_cast<C*>(c)->*member)[i]; }));
    return *this;
  }
  template <class Owner>
  Binder& op(const std::string& name, void (Owner::*fn)()) {
    static_assert(std::is_base_of_v<Owner, C>, "an operation of the class or of one of its bases");
    CT_ASSERT(!info_.ops.count(name) && "each operation of a class is bound once: remove the second op()",
              info_.name + "." + name);
    info_.ops[name] = [fn](Component* c) { (static_cast<C*>(c)->*fn)(); };
    return *this;
  }
  Binder& custom(const std::string& name, std::function<void(C&, const Json&, LoadContext&)> fn) {
    CT_ASSERT(!info_.custom.count(name) && "each custom entry of a class is bound once: remove the second custom()",
              info_.name + "." + name);
    info_.custom[name] = [fn](Component* c, const Json& v, LoadContext& ctx) {
      fn(*static_cast<C*>(c), v, ctx);
    };
    return *this;
  }
  Binder& check(std::function<void(C&, Checker&)> fn) {
    info_.checks.push_back([fn](Component* c, Checker& k) { fn(*static_cast<C*>(c), k); });
    return *this;
  }

 private:
  Binder& add(const std::string& name, std::unique_ptr<FieldBinding> b) {
    CT_ASSERT(!info_.fields.count(name) && "each field of a class is bound once: remove the second field() or family()",
              info_.name + "." + name);
    info_.fields[name] = std::move(b);
    return *this;
  }
  ClassInfo& info_;
};

// A check of shipped data (content files, tables) that --check and the tests run.
using ContentCheck = std::function<void(const std::string& dataDir, std::vector<std::string>& problems)>;

class ClassRegistry {
 public:
  // Registers class C under `name`; C::bind(Binder<C>&) lists its fields and operations. A class
  // of its own C++ name is registered with CT_ADD_CLASS(registry, C), which writes the name once.
  template <class C>
  void add(const std::string& name) {
    add<C>(name, [] { return std::make_unique<C>(); }, [](Binder<C>& b) { C::bind(b); });
  }
  // Registers one C++ class under several names, each made and bound its own way (a test
  // component class per test, say).
  template <class C>
  void add(const std::string& name, std::function<std::unique_ptr<Component>()> make,
           const std::function<void(Binder<C>&)>& bind) {
    CT_ASSERT(!classes_.count(name) && "each class name is registered once: remove the second registration", name);
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->make = std::move(make);
    Binder<C> b(*info);
    bind(b);
    classes_[name] = std::move(info);
  }
  const ClassInfo* find(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
  }
  void addContentCheck(ContentCheck check) { contentChecks_.push_back(std::move(check)); }
  const std::vector<ContentCheck>& contentChecks() const { return contentChecks_; }

 private:
  std::map<std::string, std::unique_ptr<ClassInfo>> classes_;
  std::vector<ContentCheck> contentChecks_;
};

}  // namespace ct

// Registers the component class C under its C++ name.
#define CT_ADD_CLASS(registry, C) (registry).add<C>(#C)
