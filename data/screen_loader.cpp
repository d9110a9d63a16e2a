/*
 * Turns a named JSON screen into a Screen of objects with configured components, or into a list of
 * errors that name the file to blame. load() checks the name, then resolve() reads the file and
 * the templates it extends, merges them base first and fills in the "${name}" variables.
 * ScreenBuilder takes the merged document through passes (objects, components, fields, buttons,
 * checks), so that a later pass can refer to what an earlier one made anywhere on the screen.
 * Errors gather in one shared list, so a single load can report several mistakes, and a screen is
 * handed out only when that list is empty.
 */
#include "data/screen_loader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "data/json_file.h"

namespace ct {

namespace fs = std::filesystem;

namespace {

// "children" is listed so that eachKey accepts it, though buildObject reads it apart, after the
// other keys.
const std::set<std::string> kObjectKeys = {"rect",  "active", "position", "world",   "blocksInput",
                                           "label", "image",  "button",   "camera",  "components",
                                           "children"};

// How far filling in variables has grown a screen: it must stay within the caps of a file, so a
// few variables used many times cannot make gigabytes of one.
struct Growth {
  size_t bytes = 0;  // the screen's size as JSON text, as far as filled in
  std::map<std::string, std::pair<size_t, int>> vars;  // each variable's size and depth, once
  struct TooLarge {
    std::string what;
  };
  // Called before the text or value is put in, so the limit stops the growth rather than finding
  // it afterwards. The placeholder's own bytes are not taken off. With a 1 MiB variable used as a
  // whole value, the eighth use throws: 8 MiB plus the unfilled text is over the limit.
  void add(size_t more) {
    bytes += more;
    if (bytes > kMaxDataFileBytes)
      throw TooLarge{"larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MiB"};
  }
};

// Levels of nesting in a value: 0 for a plain value, 1 for [1, 2] or an empty object, 2 for [[1]].
int depthOf(const Json& j) {
  int d = 0;
  if (j.is_structured())
    for (auto& x : j) d = std::max(d, depthOf(x));
  return j.is_structured() ? d + 1 : 0;
}

// "${name}" as a whole value takes the variable's JSON value; inside a longer string it is
// replaced by the variable's text.
void substitute(Json& j, const Json& vars, std::set<std::string>& missing, Growth& growth, int depth) {
  // Changes `j` in place. Names without a value go into `missing` and their placeholders stay as
  // written, so one pass finds them all. `depth` is the number of levels around `j`, counted from
  // the file's own object.
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // The search from 2 keeps "${a}${b}" out of this branch: it starts and ends like one variable
    // but holds two. The size test leaves "${}" to the loop below.
    if (s.size() > 3 && s.rfind("${", 0) == 0 && s.back() == '}' && s.find("${", 2) == std::string::npos) {
      std::string name = s.substr(2, s.size() - 3);
      if (vars.contains(name)) {
        const Json& v = vars[name];
        auto [it, fresh] = growth.vars.try_emplace(name);
        // Measuring walks and prints the whole value, so it is done at the first use only; later
        // uses read the stored pair.
        if (fresh) it->second = {v.dump().size(), depthOf(v)};
        // Both limits are tested before the copy. At depth 60, a variable nested 4 levels deep
        // just fits (64) and one of 5 is refused.
        if (depth + it->second.second > kMaxJsonDepth)
          throw Growth::TooLarge{"nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
        growth.add(it->second.first);
        // The value keeps its JSON type: "${n}" with n = 3 becomes the number 3, not the text "3".
        // It is not searched for variables of its own.
        j = v;
      } else {
        missing.insert(name);
      }
      return;
    }
    size_t p = 0;
    while ((p = s.find("${", p)) != std::string::npos) {
      size_t e = s.find('}', p);
      // A "${" that is never closed is ordinary text and stays.
      if (e == std::string::npos) break;
      std::string name = s.substr(p + 2, e - p - 2);
      if (!vars.contains(name)) {
        missing.insert(name);
        p = e;
        continue;
      }
      const Json& v = vars[name];
      // Text goes in without quotes and other values as their JSON: "Level ${n}" with n = 3 gives
      // "Level 3".
      std::string text = v.is_string() ? v.get<std::string>() : v.dump();
      growth.add(text.size());
      s.replace(p, e - p + 1, text);
      // Continues behind the inserted text, so a variable whose text holds "${" is not expanded
      // again and cannot make this loop endless.
      p += text.size();
    }
    j = s;
  } else if (j.is_array()) {
    for (auto& x : j) substitute(x, vars, missing, growth, depth + 1);
  } else if (j.is_object()) {
    // Keys may hold variables too, and a key cannot be changed in place, so the object is built
    // anew.
    Json out = Json::object();
    for (auto& [k, v] : j.items()) {
      Json key = k;
      substitute(key, vars, missing, growth, depth + 1);
      Json value = v;
      substitute(value, vars, missing, growth, depth + 1);
      // A key that was wholly a variable may have become a number or another value; its JSON text
      // then serves as the key. If two keys fill in to the same name, the one visited later stays.
      out[key.is_string() ? key.get<std::string>() : key.dump()] = std::move(value);
    }
    j = std::move(out);
  }
}

// `what` names the field at the head of the message. A number that jsonFloat gives no value for
// gets its own wording, since "expected a number" would mislead there.
float num(const Json& v, const char* what) {
  auto x = jsonFloat(v);
  if (!x) throw ConfigError(std::string(what) + (v.is_number() ? ": expected a finite number" : ": expected a number"));
  return *x;
}

bool flag(const Json& v, const char* what) {
  if (!v.is_boolean()) throw ConfigError(std::string(what) + ": expected true or false");
  return v.get<bool>();
}

// Goes through the same FieldTraits reader as a Color read by that trait elsewhere, with an empty
// context, and rethrows its error with the field's name in front.
Color colour(const Json& v, const char* what) {
  Color c;
  LoadContext none;
  try {
    FieldTraits<Color>::apply(c, v, none);
  } catch (const ConfigError& e) {
    throw ConfigError(std::string(what) + ": " + e.what());
  }
  return c;
}

// Calls `f` for each member and throws at the first key outside `allowed`. Members visited before
// that have already been applied, so callers must treat a throw as a failed part, not as an
// untouched one.
template <class F>
void eachKey(const Json& node, const std::set<std::string>& allowed, const char* part, F&& f) {
  if (!node.is_object()) throw ConfigError(std::string(part) + ": expected an object");
  for (auto& [k, v] : node.items()) {
    if (!allowed.count(k)) throw ConfigError(std::string(part) + ": unknown key '" + k + "'");
    f(k, v);
  }
}

// A chain of templates is short; this bounds the recursion of the merge.
constexpr size_t kMaxExtendsChain = 16;

}  // namespace

// One file's "objects" as written, before merging and filling in. Layers are kept in merge order,
// the deepest template first and the screen itself last, which owner() relies on.
struct ScreenLoader::Layer {
  std::string file;
  Json objects;
};

// Turns a resolved screen document into objects and configured components.
class ScreenBuilder {
 public:
  // The builder keeps references and pointers to what it is given, and its lists only grow: use
  // one builder for one build() and keep the arguments alive until it returns.
  ScreenBuilder(const ClassRegistry& reg, Screen& screen, const Services* services, const std::string& dataDir,
                const std::vector<ScreenLoader::Layer>& layers, LoadResult& result)
      : reg_(reg), screen_(screen), services_(services), dataDir_(dataDir), layers_(layers), result_(result) {}

  // `objects` must stay unchanged during the call, because the pending lists point at nodes inside
  // it.
  void build(const Json& objects) {
    if (!objects.is_object()) {
      error({}, "", "'objects' must be an object of id: object");
      return;
    }
    // The order of these passes matters: a field or button may name an object or component written
    // further down, so all of them must exist before any field is read.
    for (auto& [id, node] : objects.items()) buildObject(id, node, nullptr, {id});
    for (auto& p : pending_) makeComponents(p);
    LoadContext ctx{&screen_, services_};
    for (auto& p : configured_) configure(p, ctx);
    for (auto& [o, node] : buttons_) bindButton(*o, *node, ctx);
    // A part refused above leaves fields unset: the checks would only repeat it in other words.
    if (!result_.errors.empty()) return;
    // Each component gets a fresh Checker, so its problems can be reported under its own object
    // and class. File problems are added as they are, without that prefix.
    for (auto& c : screen_.components()) {
      Checker k;
      k.services = services_;
      for (auto& check : c->classInfo().checks) check(c.get(), k);
      const std::string& id = c->object().id;
      for (auto& p : k.problems) error(at(id, {"components", c->className()}), id, c->className() + ": " + p);
      result_.errors.insert(result_.errors.end(), k.fileProblems.begin(), k.fileProblems.end());
      result_.pictures.insert(result_.pictures.end(), k.pictures.begin(), k.pictures.end());
    }
  }

 private:
  // An object whose "components" part was seen but not yet made into components.
  struct PendingObject {
    Object* object;
    const Json* components;
  };
  // A component that exists and is linked to its object, with the JSON fields still to be applied.
  struct Configured {
    Component* component;
    const Json* fields;
  };

  using Path = std::vector<std::string>;

  // The place of a value under "objects": an object's path and keys within it.
  Path at(const std::string& id, std::initializer_list<std::string> keys) const {
    // For an object "title" inside "panel", the keys {"label"} give panel, children, title, label.
    // An id without a recorded path gives the keys alone.
    auto it = paths_.find(id);
    Path p = it == paths_.end() ? Path{} : it->second;
    p.insert(p.end(), keys);
    return p;
  }

  // The file whose value stands at `path` after the merge: the screen's own file unless only a
  // template it extends sets it, so that a template's mistake is blamed on the template.
  std::string owner(const Path& path) const {
    // Searches from the screen back to the deepest template, as the last file to set a value wins
    // the merge. A null does not count as setting one: in a merge it deletes. An empty path goes
    // straight to the screen's file.
    for (auto layer = layers_.rbegin(); layer != layers_.rend() && !path.empty(); ++layer) {
      const Json* v = &layer->objects;
      for (const std::string& key : path) {
        v = v->is_object() ? member(*v, key) : nullptr;
        if (!v) break;
      }
      if (v && !v->is_null()) return layer->file;
    }
    return screen_.file;
  }

  // The value under `key`, or under a key that a variable fills ("${testClass}").
  static const Json* member(const Json& o, const std::string& key) {
    // Layers still hold keys as written while paths hold the filled-in ones, so an exact match is
    // tried first. Otherwise the first key with a variable in it is taken, without checking what
    // it fills in to.
    if (auto it = o.find(key); it != o.end()) return &*it;
    for (auto& [k, v] : o.items())
      if (k.find("${") != std::string::npos) return &v;
    return nullptr;
  }

  void error(const Path& path, const std::string& object, const std::string& msg) {
    result_.errors.push_back(owner(path) + ": " + (object.empty() ? "" : "object '" + object + "': ") + msg);
  }

  void buildObject(const std::string& id, const Json& node, Object* parent, const Path& path) {
    // Ids are unique over the whole screen, not just among siblings, because objects are looked up
    // by id alone. The object is registered before its fields are read, so a bad field does not
    // keep its children from being built and checked.
    if (id.empty() || id.find_first_of("/.") != std::string::npos) {
      error(path, id, "an object id must be non-empty and hold no '/' or '.'");
      return;
    }
    if (screen_.find(id)) {
      error(path, id, "duplicate object id");
      return;
    }
    // Must be recorded before any field is read: at() needs it to place the errors.
    paths_[id] = path;
    auto obj = std::make_unique<Object>();
    obj->id = id;
    obj->parent = parent;
    // The screen takes ownership below; parent and child links are plain pointers to the same heap
    // object, which does not move when the unique_ptr does.
    Object* o = obj.get();
    screen_.addObject(std::move(obj));
    if (parent) parent->children.push_back(o);
    if (node.is_null()) return;  // a variable that holds null: an empty object
    std::string key;  // the key being read, for the blame
    try {
      eachKey(node, kObjectKeys, "object", [&](const std::string& k, const Json& v) {
        key = k;
        if (k == "rect") {
          if (!v.is_array() || v.size() != 4) throw ConfigError("rect: expected [x, y, width, height]");
          o->rect = {num(v[0], "rect"), num(v[1], "rect"), num(v[2], "rect"), num(v[3], "rect")};
        } else if (k == "active") {
          o->active = flag(v, "active");
        } else if (k == "position") {
          // Two numbers are enough: [10, 20] gives z = 0.
          if (!v.is_array() || v.size() < 2) throw ConfigError("position: expected [x, y, z]");
          o->position = {num(v[0], "position"), num(v[1], "position"), v.size() > 2 ? num(v[2], "position") : 0.0f};
        } else if (k == "world") {
          o->world = flag(v, "world");
        } else if (k == "blocksInput") {
          o->blocksInput = flag(v, "blocksInput");
        } else if (k == "label") {
          o->label = parseLabel(v);
        } else if (k == "image") {
          o->image = parseImage(v);
        } else if (k == "camera") {
          Camera cam;
          eachKey(v, {"background", "orthoSize"}, "camera", [&](const std::string& ck, const Json& cv) {
            if (ck == "background") cam.background = colour(cv, "camera.background");
            if (ck == "orthoSize") cam.orthoSize = num(cv, "camera.orthoSize");
          });
          o->camera = cam;
        } else if (k == "button") {
          // Only the empty button is made here. Its actions may name objects and components that
          // do not exist yet, so bindButton fills them in during a later pass.
          o->button = Button{};
          buttons_.push_back({o, &v});
        } else if (k == "components") {
          if (!v.is_object()) throw ConfigError("components: expected an object of class: fields");
          pending_.push_back({o, &v});
        }
      });
    } catch (const ConfigError& e) {
      error(key.empty() ? path : at(id, {key}), id, e.what());
    }
    // Runs even after an error in the object's own keys, so that mistakes further down the tree
    // are reported in the same load.
    if (node.is_object() && node.contains("children")) {
      const Json& ch = node["children"];
      if (!ch.is_object()) {
        error(at(id, {"children"}), id, "children: expected an object of id: object");
        return;
      }
      for (auto& [cid, childNode] : ch.items()) {
        // A null child is left out, so nothing is made for it or below it.
        if (childNode.is_null()) continue;
        Path childPath = path;
        childPath.insert(childPath.end(), {"children", cid});
        buildObject(cid, childNode, o, childPath);
      }
    }
  }

  TextLabel parseLabel(const Json& v) {
    TextLabel l;
    // Remember which sizes were given, since the keys may come in any order.
    bool sizeSet = false, maxSet = false;
    eachKey(v, {"text", "size", "minSize", "maxSize", "bestFit", "color", "align", "vcenter", "bold", "fitGroup"}, "label",
            [&](const std::string& k, const Json& x) {
              if (k == "text") {
                if (!x.is_string()) throw ConfigError("label.text: expected a string");
                l.text = x.get<std::string>();
              } else if (k == "size") {
                l.size = num(x, "label.size");
                sizeSet = true;
              } else if (k == "minSize") {
                l.minSize = num(x, "label.minSize");
              } else if (k == "maxSize") {
                l.maxSize = num(x, "label.maxSize");
                maxSet = true;
              } else if (k == "bestFit") {
                l.bestFit = flag(x, "label.bestFit");
              } else if (k == "color") {
                l.color = colour(x, "label.color");
              } else if (k == "align") {
                std::string a = x.is_string() ? x.get<std::string>() : "";
                if (a == "left") l.align = Align::Left;
                else if (a == "center") l.align = Align::Center;
                else if (a == "right") l.align = Align::Right;
                else throw ConfigError("label.align: expected \"left\", \"center\" or \"right\"");
              } else if (k == "vcenter") {
                l.vcenter = flag(x, "label.vcenter");
              } else if (k == "bold") {
                l.bold = flag(x, "label.bold");
              } else if (k == "fitGroup") {
                if (!x.is_string()) throw ConfigError("label.fitGroup: expected a name");
                l.fitGroup = x.get<std::string>();
              }
            });
    // A size given alone is also the upper bound: {"size": 40} gives maxSize 40. With "maxSize"
    // present, both stand as written.
    if (sizeSet && !maxSet) l.maxSize = l.size;
    return l;
  }

  Image parseImage(const Json& v) {
    Image img;
    eachKey(v, {"picture", "color", "enabled", "radius", "shadow"}, "image", [&](const std::string& k, const Json& x) {
      if (k == "picture") {
        if (!x.is_string()) throw ConfigError("image.picture: expected a path");
        img.picture = x.get<std::string>();
        // Leaves only this key's handler; the remaining keys are still read.
        if (img.picture.empty()) return;  // set by a component later
        if (std::string p = pictureFileProblem(dataDir_, img.picture); !p.empty())
          throw ConfigError("image.picture: " + p);
        // Recorded in the load's result, as are the pictures that component checks report.
        result_.pictures.push_back(img.picture);
      } else if (k == "color") {
        img.color = colour(x, "image.color");
      } else if (k == "enabled") {
        img.enabled = flag(x, "image.enabled");
      } else if (k == "radius" || k == "shadow") {
        const std::string what = "image." + k;
        const float n = num(x, what.c_str());
        // Written as a negated range so that a NaN would be refused as well.
        if (!(n >= 0.0f && n <= kReferenceHeight)) throw ConfigError(what + ": expected reference pixels from 0 to 1920");
        (k == "radius" ? img.radius : img.shadow) = n;
      }
    });
    // Compares several keys, so it has to wait until all of them are read.
    if ((img.radius > 0.0f || img.shadow > 0.0f) && !img.picture.empty())
      throw ConfigError("image: radius and shadow shape a plain colour; a picture has its own shape");
    return img;
  }

  void makeComponents(const PendingObject& p) {
    for (auto& [cls, fields] : p.components->items()) {
      // The class names are keys of a JSON object, so an object holds at most one component of
      // each class. An unknown class or a bad field list is reported and skipped, and the others
      // are still made.
      const ClassInfo* info = reg_.find(cls);
      const std::string& id = p.object->id;
      if (!info) {
        error(at(id, {"components", cls}), id, "unknown component class '" + cls + "'");
        continue;
      }
      if (!fields.is_object()) {
        error(at(id, {"components", cls}), id, cls + ": expected an object of field: value");
        continue;
      }
      auto c = info->make();
      // These links must be in place before configure() and the checks, which reach the object and
      // class through the component.
      c->object_ = p.object;
      c->screen_ = &screen_;
      c->services_ = services_;
      c->class_ = info;
      Component* raw = screen_.addComponent(std::move(c));
      p.object->components.push_back(raw);
      configured_.push_back({raw, &fields});
    }
  }

  void configure(const Configured& p, LoadContext& ctx) {
    const ClassInfo& info = p.component->classInfo();
    for (auto& [name, value] : p.fields->items()) {
      try {
        // A class's custom reader for a name goes before an ordinary field binding of the same
        // name.
        if (auto it = info.custom.find(name); it != info.custom.end()) {
          it->second(p.component, value, ctx);
        } else if (const FieldBinding* f = info.field(name)) {
          f->apply(p.component, value, ctx);
        } else {
          throw ConfigError("unknown field");
        }
      } catch (const ConfigError& e) {
        // Caught for each field, so one bad value does not hide errors in the fields after it.
        const std::string& id = p.component->object().id;
        error(at(id, {"components", info.name, name}), id, info.name + "." + name + ": " + e.what());
      }
    }
  }

  void bindButton(Object& o, const Json& node, LoadContext& ctx) {
    try {
      // The first bad entry ends the reading of this button's list. Entries already added stay on
      // the button, but the recorded error keeps the screen from being returned.
      eachKey(node, {"onClick"}, "button", [&](const std::string&, const Json& list) {
        if (!list.is_array()) throw ConfigError("button.onClick: expected a list");
        for (auto& b : list) {
          ButtonBinding bind;
          if (b.is_object() && b.contains("call")) {
            // A "call" that is not a string becomes "", which has no dot and so fails with the
            // message below.
            std::string call = b["call"].is_string() ? b["call"].get<std::string>() : "";
            auto dot = call.find('.');
            if (dot == std::string::npos) throw ConfigError("button: call expects \"Class.Operation\"");
            // Split at the first dot: "Quiz.next" gives class "Quiz" and operation "next".
            std::string cls = call.substr(0, dot), op = call.substr(dot + 1);
            Component* target = nullptr;
            // With "on", the component is sought on that object alone. Without it, the class must
            // occur exactly once on the screen, so that adding a second one gives an error rather
            // than a silent choice.
            if (b.contains("on")) {
              Object* on = ctx.resolveObject(b["on"]);
              for (Component* c : on->components)
                if (c->className() == cls) target = c;
              if (!target) throw ConfigError("button: object '" + on->id + "' has no " + cls);
            } else {
              int n = screen_.countOfClass(cls);
              if (n != 1)
                throw ConfigError("button: " + std::to_string(n) + " components of class '" + cls +
                                  "' on the screen; name one with \"on\"");
              target = screen_.componentOfClass(cls);
            }
            // Checked at load time, so a misspelt operation is an error here and not at the first
            // press.
            if (!target->classInfo().ops.count(op))
              throw ConfigError("button: " + cls + " has no operation '" + op + "'");
            bind.kind = ButtonBinding::Kind::Call;
            bind.component = target;
            bind.operation = op;
          } else if (b.is_object() && (b.contains("show") || b.contains("hide"))) {
            // If an entry has both keys, "show" is taken and "hide" ignored.
            bool show = b.contains("show");
            bind.kind = show ? ButtonBinding::Kind::Show : ButtonBinding::Kind::Hide;
            bind.target = ctx.resolveObject(b[show ? "show" : "hide"]);
          } else {
            throw ConfigError("button: each entry is {\"call\": ...}, {\"show\": id} or {\"hide\": id}");
          }
          o.button->onClick.push_back(bind);
        }
      });
    } catch (const ConfigError& e) {
      error(at(o.id, {"button"}), o.id, e.what());
    }
  }

  const ClassRegistry& reg_;
  Screen& screen_;
  const Services* services_;
  const std::string& dataDir_;
  const std::vector<ScreenLoader::Layer>& layers_;
  LoadResult& result_;
  // Object id to its place under "objects", as a list of keys.
  std::map<std::string, Path> paths_;
  std::vector<PendingObject> pending_;
  std::vector<Configured> configured_;
  std::vector<std::pair<Object*, const Json*>> buttons_;
};

std::vector<std::string> ScreenLoader::screenNames() const {
  std::vector<std::string> names;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ec;
  for (auto& e : fs::directory_iterator(fs::path(dataDir_) / "screens", ec)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    std::string stem = e.path().stem().string();
    if (stem != "app") names.push_back(stem);
  }
  // Directory order is unspecified; sorting makes the list the same on each run.
  std::sort(names.begin(), names.end());
  return names;
}

bool ScreenLoader::exists(const std::string& name) const {
  // The name becomes a file name directly in screens/, so separators and a leading dot are refused
  // ("../x", ".hidden"). "app" is left out here just as in screenNames(). The empty test comes
  // first because name[0] is read last.
  if (name.empty() || name == "app" || name.find_first_of("/\\") != std::string::npos || name[0] == '.')
    return false;
  std::error_code ec;
  return fs::is_regular_file(fs::path(dataDir_) / "screens" / (name + ".json"), ec);
}

// Returns the merged "vars" and "objects" of a file and all it extends, or null after adding an
// error. `chain` lists the files entered so far, which is how a loop is noticed. Unknown keys are
// reported, yet reading goes on.
Json ScreenLoader::resolveFile(const std::string& relPath, std::vector<std::string>& chain,
                               std::vector<std::string>& errors, std::vector<Layer>* layers) const {
  const std::string shown = "screens/" + relPath;
  if (std::find(chain.begin(), chain.end(), relPath) != chain.end()) {
    errors.push_back(shown + ": 'extends' loops back to itself");
    return Json();
  }
  chain.push_back(relPath);
  Json doc;
  try {
    doc = readJsonFile((fs::path(dataDir_) / "screens" / relPath).string(), shown);
  } catch (const JsonFileError& e) {
    errors.push_back(e.what());
    return Json();
  }
  if (!doc.is_object()) {
    errors.push_back(shown + ": a screen file is a JSON object");
    return Json();
  }
  for (auto& [k, v] : doc.items())
    if (k != "extends" && k != "vars" && k != "objects" && k != "comment")
      errors.push_back(shown + ": unknown key '" + k + "'");
  // Both parts are present in every result that is not null, so resolve() can index them without
  // asking.
  Json out = {{"vars", Json::object()}, {"objects", Json::object()}};
  if (doc.contains("extends")) {
    const Json& ext = doc["extends"];
    if (!ext.is_string() || !staysInside(ext.get<std::string>())) {
      errors.push_back(shown + ": extends: expected a relative path of a file in screens/ (such as "
                       "\"templates/key_match_test.json\")");
      return Json();
    }
    // The chain already includes this file, so 16 files may be linked and the sixteenth may not
    // extend another.
    if (chain.size() >= kMaxExtendsChain) {
      errors.push_back(shown + ": extends: more than " + std::to_string(kMaxExtendsChain) + " files extend each other");
      return Json();
    }
    out = resolveFile(ext.get<std::string>(), chain, errors, layers);
    if (out.is_null()) return out;
  }
  // Comes after the recursion, which puts templates before the files that extend them.
  if (layers && doc.contains("objects")) layers->push_back({shown, doc["objects"]});
  if (doc.contains("vars")) {
    // A merge patch works key by key: nested objects merge, null removes an inherited key, and
    // arrays or plain values replace the old one whole. Patching {"size": 20, "bold": true} with
    // {"size": 30, "bold": null} leaves {"size": 30}.
    if (!doc["vars"].is_object()) errors.push_back(shown + ": 'vars' must be an object");
    else out["vars"].merge_patch(doc["vars"]);
  }
  // An "objects" of another type replaces the inherited one; build() reports it unless a variable
  // turns it into an object.
  if (doc.contains("objects")) out["objects"].merge_patch(doc["objects"]);
  return out;
}

Json ScreenLoader::resolve(const std::string& name, std::vector<std::string>& errors) const {
  return resolve(name, errors, nullptr);
}

Json ScreenLoader::resolve(const std::string& name, std::vector<std::string>& errors, std::vector<Layer>* layers) const {
  std::vector<std::string> chain;
  Json doc = resolveFile(name + ".json", chain, errors, layers);
  if (doc.is_null()) return doc;
  Json vars = doc["vars"];
  // "${screen}" gives the screen's name unless a file sets its own value.
  if (!vars.contains("screen")) vars["screen"] = name;
  std::set<std::string> missing;
  Json objects = doc["objects"];
  Growth growth;
  // Growth starts from the unfilled size, so the limit covers the whole screen and not just what
  // variables add.
  growth.bytes = objects.dump().size();
  try {
    // Variables are filled in after the merge, so a template can use one that only the extending
    // screen defines.
    substitute(objects, vars, missing, growth, 1);
  } catch (const Growth::TooLarge& e) {
    errors.push_back("screens/" + name + ".json: with its variables filled in, the screen would be " + e.what);
    return Json();
  }
  // The set holds each name once, however often the variable is used.
  for (auto& m : missing) errors.push_back("screens/" + name + ".json: no value for variable '" + m + "'");
  return objects;
}

// On failure `screen` stays unset and `errors` says why; `pictures` may still hold what was
// gathered before.
LoadResult ScreenLoader::load(const std::string& name) const {
  LoadResult r;
  if (!exists(name)) {
    r.errors.push_back("no screen named '" + name + "' in screens/");
    return r;
  }
  std::vector<Layer> layers;
  Json objects = resolve(name, r.errors, &layers);
  // Stops before building: unfilled variables or a failed merge would only cause follow-on errors.
  if (!r.errors.empty()) return r;
  auto screen = std::make_unique<Screen>();
  screen->name = name;
  screen->file = "screens/" + name + ".json";
  // `objects` and `layers` outlive this temporary builder, which points into both.
  ScreenBuilder(registry_, *screen, services_, dataDir_, layers, r).build(objects);
  if (r.errors.empty()) r.screen = std::move(screen);
  return r;
}

}  // namespace ct
