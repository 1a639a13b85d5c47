// Reading controller and keyframe-clip assets: every fault is reported with the
// file and the place in it, and nothing half-read is ever played. Also the
// registry of procedural clips and the cache of read assets.
#include "platform/animation/internal/ControllerAsset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <map>
#include <mutex>

#include "platform/files/Assets.h"
#include "platform/files/Json.h"
#include "platform/files/Log.h"

namespace pasture {
namespace animation_detail {

namespace {

// The list sits inside a function so that it is built on first use. RegisterClip may run during
// static start-up, before the globals of this file would be ready.
std::vector<ProceduralClip>& ClipRegistry() {
  static std::vector<ProceduralClip> clips;
  return clips;
}

// Guards ControllerCache and ClipFileCache, not the clip registry. It is not recursive, and
// reading a controller can end in LoadClipFile, which locks it too, so neither loader may hold it
// while it reads or parses.
std::mutex g_cacheMutex;
// The outcome of one load, good or bad. After a failure asset is null and error holds the message;
// after a success error is empty.
struct CachedController {
  std::shared_ptr<const AnimatorController> asset;
  std::string error;
};
// Keyed by controller name. The transparent std::less<> lets find take a string_view without
// building a std::string first.
std::map<std::string, CachedController, std::less<>>& ControllerCache() {
  static std::map<std::string, CachedController, std::less<>> cache;
  return cache;
}
// Clips read from their own files, keyed by clip name, so controllers that name the same file
// share one KeyframeClip. Only clips that parsed are stored here; a failed one is read again at
// the next request.
std::map<std::string, std::shared_ptr<const KeyframeClip>, std::less<>>& ClipFileCache() {
  static std::map<std::string, std::shared_ptr<const KeyframeClip>, std::less<>> cache;
  return cache;
}

std::string Quoted(std::string_view s) {
  std::string out = "\"";
  out += s;
  out += '"';
  return out;
}

// One parse: the first fault wins, with the place it was found.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // Returns false so that a parser can report and give up in one statement. Callers further out
  // just pass the false on, and the innermost message stays because later ones are ignored. A full
  // message reads like: animation/hero.json: layer 0 state 1 "Run": speed must be 0 or more.
  bool Fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = file_ + (where.empty() ? "" : ": " + where) + ": " + what;
    return false;
  }
  const std::string& Error() const { return error_; }
  const std::string& File() const { return file_; }

  // Called before an object's fields are read: it makes sure the value is an object at all, and it
  // refuses unknown keys so that a misspelt optional key is reported instead of quietly leaving
  // its default.
  bool Keys(const Json& object, const std::string& where, std::initializer_list<const char*> allowed) {
    if (!object.is_object()) return Fail(where, std::string("expected an object, found ") + JsonKind(object));
    for (auto it = object.begin(); it != object.end(); ++it) {
      const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
      if (!known) return Fail(where, "unknown key " + Quoted(it.key()));
    }
    return true;
  }

  // A missing key counts as success and leaves out as it was, so callers put the default there
  // first. ParseState relies on this to let a state override only what its clip set. After a
  // failure out may already be overwritten, so the caller must drop the result.
  bool Number(const Json& object, const char* key, const std::string& where, float& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number()) return Fail(where, std::string(key) + ": expected a number, found " + JsonKind(*it));
    // A number too large for a float can become infinite in this conversion, so the finite check
    // comes after it, on the float.
    out = it->get<float>();
    if (!std::isfinite(out)) return Fail(where, std::string(key) + ": not a finite number");
    return true;
  }
  bool Bool(const Json& object, const char* key, const std::string& where, bool& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) return Fail(where, std::string(key) + ": expected true or false, found " + JsonKind(*it));
    out = it->get<bool>();
    return true;
  }
  // With required false, a missing key keeps the text already in out, as with the "linear" that
  // ParseClip presets for interpolation. An empty string passes even when required, so callers
  // that need a real name check for that themselves.
  bool String(const Json& object, const char* key, const std::string& where, std::string& out, bool required) {
    const auto it = object.find(key);
    if (it == object.end()) return required ? Fail(where, std::string("missing ") + Quoted(key)) : true;
    if (!it->is_string()) return Fail(where, std::string(key) + ": expected a string, found " + JsonKind(*it));
    out = it->get<std::string>();
    return true;
  }

 private:
  std::string file_;
  std::string error_;
};

// Accepts upper or lower case digits and writes out only on success. For example "#ff8000" gives
// bytes 255, 128, 0 and the preset alpha 255, which become (1, 0.502, 0, 1).
bool ParseHexColor(const std::string& s, Vec4& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  // Pair i starts at character 2i + 1, just past the '#'. Seven characters give three turns and
  // leave v[3] at 255; nine give four turns and fill the alpha too.
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    unsigned byte = 0;
    for (int k = 1; k <= 2; ++k) {
      const char c = s[i * 2 + static_cast<std::size_t>(k)];
      // Makes room for the next hex digit: "80" gives 8, then 8 * 16 + 0 = 128.
      byte <<= 4;
      if (c >= '0' && c <= '9')
        byte |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        byte |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        byte |= static_cast<unsigned>(c - 'A' + 10);
      else
        return false;
    }
    v[i] = byte;
  }
  out = Vec4(float(v[0]), float(v[1]), float(v[2]), float(v[3])) / 255.0f;
  return true;
}

// A number a float holds: a key past that range would pose the object at
// infinity, and every later transform of it with it.
bool FloatNumber(const Json& j) {
  return j.is_number() && std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Packs the value of one key into a Vec4 whatever the property, so that a Curve has one value type
// and SampleCurve one blend. Vectors and colours use the channels in order; alpha, active and
// field values use x alone and leave the rest 0.
bool ReadKeyValue(Reader& r, const Json& value, CurveProperty property, const std::string& where, Vec4& out) {
  out = Vec4(0.0f);
  switch (property) {
    case CurveProperty::LocalPosition:
    case CurveProperty::LocalRotation:
    case CurveProperty::LocalScale:
      if (!value.is_array() || value.size() != 3 || !FloatNumber(value[0]) || !FloatNumber(value[1]) ||
          !FloatNumber(value[2])) {
        return r.Fail(where, "expected [x, y, z] within the float range");
      }
      // A rotation stays as its three angles here. SampleCurve therefore blends each angle on its
      // own, and a turn from 0 to 360 goes all the way round.
      out = Vec4(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), 0.0f);
      return true;
    case CurveProperty::Color:
      if (value.is_string()) {
        if (!ParseHexColor(value.get<std::string>(), out))
          return r.Fail(where, "expected \"#rrggbb\" or \"#rrggbbaa\"");
        return true;
      }
      if (!value.is_array() || (value.size() != 3 && value.size() != 4)) {
        return r.Fail(where, "expected [r, g, b, a] or \"#rrggbbaa\"");
      }
      // Set before the loop so that a three-number colour is opaque: [1, 0.5, 0] becomes (1, 0.5,
      // 0, 1), while a fourth number replaces the 1.
      out.w = 1.0f;
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (!FloatNumber(value[i])) return r.Fail(where, "expected [r, g, b, a] of numbers within the float range");
        out[static_cast<int>(i)] = value[i].get<float>();
      }
      return true;
    case CurveProperty::Alpha:
      if (!FloatNumber(value)) return r.Fail(where, "expected a number within the float range");
      out.x = value.get<float>();
      return true;
    case CurveProperty::Active:
      if (!value.is_boolean()) return r.Fail(where, "expected true or false");
      out.x = value.get<bool>() ? 1.0f : 0.0f;
      return true;
    case CurveProperty::Field:
      // A switch in a component is keyed with true and false, stored as 1 and 0. ParseClip looks
      // at the JSON type again to make such a curve step instead of blend.
      if (value.is_boolean()) {
        out.x = value.get<bool>() ? 1.0f : 0.0f;
        return true;
      }
      if (!FloatNumber(value)) return r.Fail(where, "expected a number within the float range, or true or false");
      out.x = value.get<float>();
      return true;
  }
  return false;
}

// Stores the time in seconds, whichever form the asset uses, so length must already be final. With
// a length of 0.8, a normalizedTime of 0.5 is stored as 0.4.
bool ParseEvent(Reader& r, const Json& e, const std::string& where, float length, ClipEvent& out) {
  if (!r.Keys(e, where, {"time", "normalizedTime", "method", "int", "float", "string"})) return false;
  // The two are equal when both keys are present or both are missing, and either case leaves the
  // time unclear.
  if (e.contains("time") == e.contains("normalizedTime"))
    return r.Fail(where, "give either \"time\" or \"normalizedTime\"");
  float t = 0.0f;
  if (!r.Number(e, e.contains("time") ? "time" : "normalizedTime", where, t)) return false;
  if (e.contains("normalizedTime")) t *= length;
  // The small margin lets a time that rounding pushed just past the end through, and the min below
  // pulls it back. With length 0.5, a time of 0.50005 is stored as 0.5, while 0.51 is refused.
  if (t < 0.0f || t > length + 1e-4f) return r.Fail(where, "time outside the clip's length");
  out.time = std::min(t, length);
  if (!r.String(e, "method", where, out.method, true)) return false;
  if (out.method.empty()) return r.Fail(where, "empty method name");
  float f = 0.0f;
  if (!r.Number(e, "int", where, f)) return false;
  // Read through Number as a float and rounded to the nearest whole number, so 2.6 arrives as 3. A
  // missing "int" gives 0.
  out.argument.intValue = static_cast<int>(std::lround(f));
  if (!r.Number(e, "float", where, out.argument.floatValue)) return false;
  return r.String(e, "string", where, out.argument.stringValue, false);
}

// Appends to out without clearing it. ParseState depends on that to add a state's own events to
// those copied from its clip. The result is in file order; sorting is left to ParseState.
bool ParseEvents(Reader& r, const Json& owner, const std::string& where, float length, std::vector<ClipEvent>& out) {
  const auto it = owner.find("events");
  if (it == owner.end()) return true;
  if (!it->is_array()) return r.Fail(where, "events: expected an array");
  for (std::size_t i = 0; i < it->size(); ++i) {
    ClipEvent ev;
    if (!ParseEvent(r, (*it)[i], where + " event " + std::to_string(i), length, ev)) return false;
    out.push_back(std::move(ev));
  }
  return true;
}

// These names are the spellings used in the assets. A new property needs an entry here, a case in
// ReadKeyValue and a mention in ParseClip's unknown-property message.
bool ParseCurveProperty(const std::string& s, CurveProperty& out) {
  static constexpr std::pair<const char*, CurveProperty> kNames[] = {{"localPosition", CurveProperty::LocalPosition},
                                                                     {"localRotation", CurveProperty::LocalRotation},
                                                                     {"localScale", CurveProperty::LocalScale},
                                                                     {"color", CurveProperty::Color},
                                                                     {"alpha", CurveProperty::Alpha},
                                                                     {"active", CurveProperty::Active},
                                                                     {"field", CurveProperty::Field}};
  for (const auto& [name, property] : kNames) {
    if (s == name) {
      out = property;
      return true;
    }
  }
  return false;
}

// Reads a clip from its own file, from the controller's "clips" or from inside a state; where
// tells which in messages. The clip is returned only when all of it was read, otherwise null with
// the fault left in r.
std::shared_ptr<const KeyframeClip> ParseClip(Reader& r, const Json& j, const std::string& clipName,
                                              const std::string& where) {
  const auto fail = [&r](const std::string& at, const std::string& what) -> std::shared_ptr<const KeyframeClip> {
    r.Fail(at, what);
    return nullptr;
  };
  if (!r.Keys(j, where, {"length", "loop", "curves", "events"})) return nullptr;
  auto clip = std::make_shared<KeyframeClip>();
  clip->name = clipName;
  const auto curves = j.find("curves");
  // The latest key time over all the curves, which becomes the clip's length when the asset gives
  // none.
  float lastKey = 0.0f;
  if (curves != j.end()) {
    if (!curves->is_array()) return fail(where, "curves: expected an array");
    for (std::size_t i = 0; i < curves->size(); ++i) {
      const Json& c = (*curves)[i];
      const std::string at = where + " curve " + std::to_string(i);
      if (!r.Keys(c, at, {"path", "property", "interpolation", "keys", "component", "field"})) return nullptr;
      Curve curve;
      std::string property;
      std::string interpolation = "linear";
      if (!r.String(c, "path", at, curve.path, false) || !r.String(c, "property", at, property, true) ||
          !r.String(c, "interpolation", at, interpolation, false)) {
        return nullptr;
      }
      if (!ParseCurveProperty(property, curve.property)) {
        return fail(at, "unknown property " + Quoted(property) +
                            " (localPosition, localRotation, localScale, color, alpha, active, field)");
      }
      // A field curve must name its component and field. On other curves these keys are refused,
      // since they would have no effect there.
      if (curve.property == CurveProperty::Field) {
        if (!r.String(c, "component", at, curve.component, true) || !r.String(c, "field", at, curve.field, true)) {
          return nullptr;
        }
      } else if (c.contains("component") || c.contains("field")) {
        return fail(at, "\"component\" and \"field\" belong to field curves");
      }
      if (interpolation != "linear" && interpolation != "constant") {
        return fail(at, "interpolation: expected \"linear\" or \"constant\"");
      }
      // Active is on or off, so its curve steps even when the asset asks for linear; a blend would
      // give values between 0 and 1 that mean nothing.
      curve.constant = interpolation == "constant" || curve.property == CurveProperty::Active;
      const auto keys = c.find("keys");
      // SampleCurve reads the first and last key without checking, so a curve with no keys must
      // not get past this point.
      if (keys == c.end() || !keys->is_array() || keys->empty()) {
        return fail(at, "keys: expected an array of [time, value] pairs");
      }
      for (std::size_t k = 0; k < keys->size(); ++k) {
        const Json& key = (*keys)[k];
        const std::string keyAt = at + " key " + std::to_string(k);
        if (!key.is_array() || key.size() != 2 || !key[0].is_number()) {
          return fail(keyAt, "expected [time, value]");
        }
        const float t = key[0].get<float>();
        if (!std::isfinite(t) || t < 0.0f) return fail(keyAt, "time must be 0 or more");
        // SampleCurve's binary search needs times in ascending order. Equal times are allowed and
        // make a jump: keys at 0, 0.5, 0.5 and 1 blend up to the second value, then go on from the
        // third.
        if (!curve.times.empty() && t < curve.times.back()) return fail(keyAt, "keys out of time order");
        Vec4 v;
        if (!ReadKeyValue(r, key[1], curve.property, keyAt, v)) return nullptr;
        // A field keyed with true and false switches at the keys.
        if (curve.property == CurveProperty::Field && key[1].is_boolean()) curve.constant = true;
        // Times and values grow together, so that times[i] belongs to values[i].
        curve.times.push_back(t);
        curve.values.push_back(v);
        lastKey = std::max(lastKey, t);
      }
      clip->curves.push_back(std::move(curve));
    }
  }
  // Alpha keeps the colour's other channels, so it is applied after colour.
  std::stable_sort(clip->curves.begin(), clip->curves.end(), [](const Curve& a, const Curve& b) {
    return a.property != CurveProperty::Alpha && b.property == CurveProperty::Alpha;
  });
  // With last keys at 0.4 and 0.75 the length is 0.75. A clip without keys, or with keys at 0
  // only, gets 1 second, because the length must be above 0. An explicit "length" below replaces
  // either.
  clip->length = lastKey > 0.0f ? lastKey : 1.0f;
  if (!r.Number(j, "length", where, clip->length)) return nullptr;
  if (!(clip->length > 0.0f)) return fail(where, "length must be above 0");
  if (!r.Bool(j, "loop", where, clip->loop)) return nullptr;
  // Read after the length is settled, since event times are checked against it and normalized ones
  // are multiplied by it.
  if (!ParseEvents(r, j, where, clip->length, clip->events)) return nullptr;
  return clip;
}

// Tries the cache, then reads animation/clips/<name>.json. The lock covers only the look-up and
// the store, so other threads need not wait for the file. On failure it returns null and leaves
// the message in error, to which ParseState adds the place in the controller.
std::shared_ptr<const KeyframeClip> LoadClipFile(std::string_view name, std::string& error) {
  {
    std::lock_guard lock(g_cacheMutex);
    auto& cache = ClipFileCache();
    if (const auto it = cache.find(name); it != cache.end()) return it->second;
  }
  const std::string relative = "animation/clips/" + std::string(name) + ".json";
  std::string text;
  std::string readError;
  if (!assets::ReadFile(assets::Path(relative), text, &readError)) {
    error = "no clip " + Quoted(name) + " (no procedural clip of that name, and " + relative + ": " + readError + ")";
    return nullptr;
  }
  Json j;
  std::string parseError;
  if (!ParseJson(text, j, &parseError)) {
    error = relative + ": " + parseError;
    return nullptr;
  }
  Reader r(relative);
  auto clip = ParseClip(r, j, std::string(name), "");
  if (!clip) {
    error = r.Error();
    return nullptr;
  }
  std::lock_guard lock(g_cacheMutex);
  // If another thread stored the same clip in the meantime, emplace keeps that entry. This caller
  // still gets the clip it parsed itself.
  ClipFileCache().emplace(std::string(name), clip);
  return clip;
}

// Runs before the layers are read, because states and conditions turn parameter names into indexes
// into this list. Its order is therefore fixed once layers refer to it.
bool ParseParameters(Reader& r, const Json& root, AnimatorController& c) {
  const auto it = root.find("parameters");
  if (it == root.end()) return true;
  if (!it->is_array()) return r.Fail("parameters", "expected an array");
  for (std::size_t i = 0; i < it->size(); ++i) {
    const Json& p = (*it)[i];
    const std::string at = "parameter " + std::to_string(i);
    if (!r.Keys(p, at, {"name", "type", "default"})) return false;
    ParameterDef def;
    std::string type;
    if (!r.String(p, "name", at, def.name, true) || !r.String(p, "type", at, type, true)) return false;
    if (def.name.empty()) return r.Fail(at, "empty name");
    // Looks only among the parameters read so far, so the second of two equal names is the one
    // reported.
    if (c.ParameterIndex(def.name) >= 0) return r.Fail(at, "parameter " + Quoted(def.name) + " is declared twice");
    if (type == "float")
      def.type = ParameterType::Float;
    else if (type == "int")
      def.type = ParameterType::Int;
    else if (type == "bool")
      def.type = ParameterType::Bool;
    else if (type == "trigger")
      def.type = ParameterType::Trigger;
    else
      return r.Fail(at, "type: expected \"int\", \"float\", \"bool\" or \"trigger\"");
    // Defaults are stored as floats for all four types: true becomes 1, false becomes 0, and an
    // int default is rounded, so 2.6 becomes 3.
    if (const auto d = p.find("default"); d != p.end()) {
      if (def.type == ParameterType::Bool || def.type == ParameterType::Trigger) {
        if (!d->is_boolean()) return r.Fail(at, "default: expected true or false");
        def.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
      } else {
        if (!FloatNumber(*d)) return r.Fail(at, "default: expected a number within the float range");
        def.defaultValue = d->get<float>();
        if (def.type == ParameterType::Int) def.defaultValue = std::round(def.defaultValue);
      }
    }
    c.parameters.push_back(std::move(def));
  }
  return true;
}

// Sees only the states already added to the layer and returns -1 when there is none of that name.
// ParseLayers uses this both to find duplicates and, once the list is complete, to resolve
// transitions.
int StateIndex(const LayerDef& layer, std::string_view name) {
  for (std::size_t i = 0; i < layer.states.size(); ++i) {
    if (layer.states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Settles the clip first, because its length, looping and events are the starting values that the
// state's own keys then override or extend. Parameters must already be in c for speedParameter to
// resolve.
bool ParseState(Reader& r, const Json& s, const std::string& at, const Json& inlineClips, const AnimatorController& c,
                StateDef& state) {
  if (!r.Keys(s, at, {"name", "clip", "speed", "loop", "speedParameter", "events"})) return false;
  if (!r.String(s, "name", at, state.name, true)) return false;
  if (state.name.empty()) return r.Fail(at, "empty name");
  const std::string where = at + " " + Quoted(state.name);
  // A state without a clip, or with a null one, still needs a length for its events, so it counts
  // as a looping second unless "loop" says otherwise.
  state.length = 1.0f;
  state.loop = true;
  if (const auto clip = s.find("clip"); clip != s.end() && !clip->is_null()) {
    if (clip->is_object()) {
      state.keyframes = ParseClip(r, *clip, state.name, where + " clip");
      if (!state.keyframes) return false;
    } else if (clip->is_string()) {
      const std::string clipName = clip->get<std::string>();
      // A name is looked up in the controller's own "clips" first, then among the registered
      // procedural clips, then as a file, so an inline clip hides the others of that name. Inline
      // clips are parsed here, once for each state that names them.
      if (const auto inl = inlineClips.find(clipName); inl != inlineClips.end()) {
        state.keyframes = ParseClip(r, *inl, clipName, "clip " + Quoted(clipName));
        if (!state.keyframes) return false;
      } else if (const ProceduralClip* p = FindProceduralClip(clipName)) {
        state.procedural = p;
      } else {
        std::string error;
        state.keyframes = LoadClipFile(clipName, error);
        if (!state.keyframes) return r.Fail(where, error);
      }
    } else {
      return r.Fail(where, "clip: expected a clip name or a clip object");
    }
  }
  if (state.procedural != nullptr) {
    state.length = state.procedural->info.length;
    state.loop = state.procedural->info.loop;
  } else if (state.keyframes) {
    state.length = state.keyframes->length;
    state.loop = state.keyframes->loop;
    // A copy, because the KeyframeClip may be shared through the cache while the list below grows
    // with this state's own events.
    state.events = state.keyframes->events;
  }
  // "loop" replaces the clip's setting only when it is present. The speed does not change
  // state.length, so event times count in the clip's own seconds.
  if (!r.Number(s, "speed", where, state.speed) || !r.Bool(s, "loop", where, state.loop)) return false;
  if (state.speed < 0.0f) return r.Fail(where, "speed must be 0 or more");
  std::string speedParameter;
  if (!r.String(s, "speedParameter", where, speedParameter, false)) return false;
  if (!speedParameter.empty()) {
    state.speedParameter = c.ParameterIndex(speedParameter);
    // The index is tested first, since -1 turned into a size_t would reach far outside the
    // parameter list.
    if (state.speedParameter < 0 ||
        c.parameters[static_cast<std::size_t>(state.speedParameter)].type != ParameterType::Float) {
      return r.Fail(where, "speedParameter " + Quoted(speedParameter) + " is not a float parameter");
    }
  }
  if (!ParseEvents(r, s, where, state.length, state.events)) return false;
  // Puts the clip's events and the state's own into one time order. The sort is stable, so at
  // equal times the clip's events come first, each group in file order.
  std::stable_sort(state.events.begin(), state.events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  return true;
}

// Resolves the parameter first, since its type decides which ops are allowed and whether "op" may
// be left out.
bool ParseCondition(Reader& r, const Json& j, const std::string& at, const AnimatorController& c, Condition& out) {
  if (!r.Keys(j, at, {"parameter", "op", "value"})) return false;
  std::string parameter;
  std::string op;
  if (!r.String(j, "parameter", at, parameter, true) || !r.String(j, "op", at, op, false)) return false;
  out.parameter = c.ParameterIndex(parameter);
  if (out.parameter < 0) return r.Fail(at, "unknown parameter " + Quoted(parameter));
  const ParameterType type = c.parameters[static_cast<std::size_t>(out.parameter)].type;
  // Only a trigger can do without "op". For the other types an empty op matches nothing in the
  // table and ends in the error at the bottom.
  if (op.empty() && type == ParameterType::Trigger) op = "trigger";
  // One op and the parameter types it suits. Floats have no equals or notEquals, bools use true
  // and false, and a trigger can only be tested for being set.
  struct Allowed {
    const char* name;
    ConditionOp op;
    bool ints, floats, bools, triggers, needsValue;
  };
  static constexpr Allowed kOps[] = {
      {"equals", ConditionOp::Equals, true, false, false, false, true},
      {"notEquals", ConditionOp::NotEquals, true, false, false, false, true},
      {"greater", ConditionOp::Greater, true, true, false, false, true},
      {"less", ConditionOp::Less, true, true, false, false, true},
      {"true", ConditionOp::IsTrue, false, false, true, false, false},
      {"false", ConditionOp::IsFalse, false, false, true, false, false},
      {"trigger", ConditionOp::Trigger, false, false, false, true, false},
  };
  for (const Allowed& a : kOps) {
    if (op != a.name) continue;
    const bool fits = (type == ParameterType::Int && a.ints) || (type == ParameterType::Float && a.floats) ||
                      (type == ParameterType::Bool && a.bools) || (type == ParameterType::Trigger && a.triggers);
    if (!fits) return r.Fail(at, "op " + Quoted(op) + " does not suit the parameter " + Quoted(parameter));
    out.op = a.op;
    if (a.needsValue) {
      if (!j.contains("value")) return r.Fail(at, "missing \"value\"");
      if (!r.Number(j, "value", at, out.threshold)) return false;
      // Refuses a threshold such as 2.5 for an int, with which equals could never hold.
      if (type == ParameterType::Int && out.threshold != std::round(out.threshold)) {
        return r.Fail(at, "value: an int parameter compares with a whole number");
      }
    } else if (j.contains("value")) {
      return r.Fail(at, "op " + Quoted(op) + " takes no value");
    }
    return true;
  }
  return r.Fail(at, "op: expected equals, notEquals, greater, less, true, false or trigger");
}

// Needs the layer's complete state list, with stateTransitions already sized to match it. It
// builds the transition once and then files a copy under each state it may leave from.
bool ParseTransition(Reader& r, const Json& j, const std::string& at, const AnimatorController& c, LayerDef& layer) {
  if (!r.Keys(j, at, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"})) return false;
  TransitionDef t;
  std::string to;
  if (!r.String(j, "to", at, to, true)) return false;
  t.to = StateIndex(layer, to);
  if (t.to < 0) return r.Fail(at, "to: no state " + Quoted(to) + " in this layer");
  if (const auto conds = j.find("conditions"); conds != j.end()) {
    if (!conds->is_array()) return r.Fail(at, "conditions: expected an array");
    for (std::size_t i = 0; i < conds->size(); ++i) {
      Condition cond;
      if (!ParseCondition(r, (*conds)[i], at + " condition " + std::to_string(i), c, cond)) return false;
      t.conditions.push_back(cond);
    }
  }
  // Kept apart from the number because an exit time of 0 is valid and differs from having none.
  t.hasExitTime = j.contains("exitTime");
  if (!r.Number(j, "exitTime", at, t.exitTime) || !r.Number(j, "duration", at, t.duration) ||
      !r.Bool(j, "canTransitionToSelf", at, t.canTransitionToSelf)) {
    return false;
  }
  if (t.exitTime < 0.0f || t.duration < 0.0f) return r.Fail(at, "exitTime and duration must be 0 or more");
  if (!t.hasExitTime && t.conditions.empty()) {
    return r.Fail(at, "a transition needs conditions or an exit time (else it would fire every frame)");
  }
  const auto from = j.find("from");
  if (from == j.end()) return r.Fail(at, "missing \"from\"");
  std::vector<std::string> sources;
  if (from->is_string()) {
    sources.push_back(from->get<std::string>());
  } else if (from->is_array() && !from->empty()) {
    for (const Json& f : *from) {
      if (!f.is_string()) return r.Fail(at, "from: expected state names");
      sources.push_back(f.get<std::string>());
    }
  } else {
    return r.Fail(at, "from: expected \"any\", a state name or a list of them");
  }
  // For "from": ["Idle", "Run"], both states get their own copy with from set to their index. An
  // "any" transition goes into a separate list and keeps the default from.
  for (const std::string& source : sources) {
    if (source == "any") {
      // "any" already covers the named states, so a list that mixes the two is refused.
      if (sources.size() != 1) return r.Fail(at, "from: \"any\" stands alone");
      layer.anyTransitions.push_back(t);
      continue;
    }
    const int index = StateIndex(layer, source);
    if (index < 0) return r.Fail(at, "from: no state " + Quoted(source) + " in this layer");
    TransitionDef own = t;
    own.from = index;
    layer.stateTransitions[static_cast<std::size_t>(index)].push_back(own);
  }
  return true;
}

// Within a layer the states come first, then the default state and the transitions, because the
// latter two refer to states by name. Names are looked up in the same layer only.
bool ParseLayers(Reader& r, const Json& root, AnimatorController& c) {
  const auto layers = root.find("layers");
  if (layers == root.end() || !layers->is_array() || layers->empty()) {
    return r.Fail("", "layers: expected an array of at least one layer");
  }
  // An empty object stands in when there is no "clips", so ParseState can search it without a
  // special case. It must outlive the loop, as inlineClips is only a reference.
  const Json noClips = Json::object();
  const auto clipsIt = root.find("clips");
  const Json& inlineClips = clipsIt != root.end() ? *clipsIt : noClips;
  if (!inlineClips.is_object()) return r.Fail("clips", "expected an object of named clips");
  for (std::size_t li = 0; li < layers->size(); ++li) {
    const Json& l = (*layers)[li];
    std::string at = "layer " + std::to_string(li);
    if (!r.Keys(l, at, {"name", "weight", "defaultState", "states", "transitions"})) return false;
    LayerDef layer;
    if (!r.String(l, "name", at, layer.name, false) || !r.Number(l, "weight", at, layer.weight)) return false;
    if (!layer.name.empty()) at += " " + Quoted(layer.name);
    // An out-of-range weight is pulled to the nearest end instead of being refused: 1.5 becomes 1.
    layer.weight = std::clamp(layer.weight, 0.0f, 1.0f);
    const auto states = l.find("states");
    if (states == l.end() || !states->is_array() || states->empty()) {
      return r.Fail(at, "states: expected an array of at least one state");
    }
    for (std::size_t si = 0; si < states->size(); ++si) {
      StateDef state;
      if (!ParseState(r, (*states)[si], at + " state " + std::to_string(si), inlineClips, c, state)) return false;
      if (StateIndex(layer, state.name) >= 0) return r.Fail(at, "state " + Quoted(state.name) + " is declared twice");
      layer.states.push_back(std::move(state));
    }
    // One list per state, at the same index as the state. ParseTransition writes into it by index,
    // so this must come after the last state is added.
    layer.stateTransitions.resize(layer.states.size());
    std::string defaultState;
    if (!r.String(l, "defaultState", at, defaultState, false)) return false;
    if (!defaultState.empty()) {
      layer.defaultState = StateIndex(layer, defaultState);
      if (layer.defaultState < 0) return r.Fail(at, "defaultState: no state " + Quoted(defaultState));
    }
    if (const auto ts = l.find("transitions"); ts != l.end()) {
      if (!ts->is_array()) return r.Fail(at, "transitions: expected an array");
      for (std::size_t ti = 0; ti < ts->size(); ++ti) {
        if (!ParseTransition(r, (*ts)[ti], at + " transition " + std::to_string(ti), c, layer)) return false;
      }
    }
    c.layers.push_back(std::move(layer));
  }
  return true;
}

// Builds the controller in a local object and hands it out only when all of it was read; on a
// fault that object is dropped and error is set. The checks run left to right, so parameters exist
// before the layers that refer to them.
std::shared_ptr<const AnimatorController> Parse(std::string_view name, std::string_view text, const std::string& file,
                                                std::string& error) {
  Json root;
  std::string parseError;
  if (!ParseJson(text, root, &parseError)) {
    error = file + ": " + parseError;
    return nullptr;
  }
  Reader r(file);
  auto c = std::make_shared<AnimatorController>();
  c->name = std::string(name);
  if (!r.Keys(root, "", {"parameters", "clips", "layers"}) || !ParseParameters(r, root, *c) ||
      !ParseLayers(r, root, *c)) {
    error = r.Error();
    return nullptr;
  }
  return c;
}

}  // namespace

// Returns null for an unknown name. The pointer leads into the registry itself and is kept by a
// StateDef, so entries must not move once controllers are being read.
const ProceduralClip* FindProceduralClip(std::string_view name) {
  for (const ProceduralClip& clip : ClipRegistry()) {
    if (name == clip.name) return &clip;
  }
  return nullptr;
}

// Holds the first value before the first key and the last value after the last one. The curve
// needs at least one key and ascending times, both of which ParseClip enforces.
Vec4 SampleCurve(const Curve& curve, float time) {
  const std::vector<float>& t = curve.times;
  if (time <= t.front()) return curve.values.front();
  if (time >= t.back()) return curve.values.back();
  // Finds the first key later than time, so of several keys at that very time the last one counts.
  // The early returns above keep i from 1 to the last index, and both neighbours exist.
  const auto upper = std::upper_bound(t.begin(), t.end(), time);
  const std::size_t i = static_cast<std::size_t>(upper - t.begin());  // t[i-1] <= time < t[i]
  const Vec4& a = curve.values[i - 1];
  if (curve.constant) return a;
  const float span = t[i] - t[i - 1];
  // The share of the way from key i-1 to key i: with keys at 0.2 and 0.6, time 0.3 gives 0.25, a
  // quarter of the way.
  const float f = span > 0.0f ? (time - t[i - 1]) / span : 1.0f;
  return a + (curve.values[i] - a) * f;
}

}  // namespace animation_detail

using namespace animation_detail;

// The first registration of a name stays and a later one is refused. The result tells whether the
// clip was added.
bool RegisterClip(const char* name, ClipFunction function, ClipInfo info) {
  if (name == nullptr || function == nullptr) return false;
  auto& clips = ClipRegistry();
  for (const ProceduralClip& clip : clips) {
    if (std::string_view(clip.name) == name) {
      log::Errorf("animation clip %s is registered twice", name);
      return false;
    }
  }
  // Written as a negated comparison so that NaN is refused along with 0 and negative lengths.
  if (!(info.length > 0.0f)) {
    log::Errorf("animation clip %s: length must be above 0", name);
    return false;
  }
  // The registry is only read after static start-up, so growing it here never
  // moves an entry that a controller already points to.
  clips.push_back({name, function, info});
  return true;
}

// Parses text the caller already has, without storing the controller in the cache or logging a
// fault. The name takes the place of the file in messages, and *error is emptied on success. Clips
// that its states name can still come from files and the clip cache.
std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view name, std::string_view jsonText,
                                                                  std::string* error) {
  std::string e;
  auto c = Parse(name, jsonText, std::string(name), e);
  if (error != nullptr) *error = e;
  return c;
}

// Returns the cached outcome if there is one, even a failed one, so a broken or missing controller
// gives null and the same message without being read again until ForgetAnimationAssets.
std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view name, std::string* error) {
  {
    // Held for the look-up only. Parse below may call LoadClipFile, which takes the same mutex and
    // would deadlock if it were still locked here.
    std::lock_guard lock(g_cacheMutex);
    auto& cache = ControllerCache();
    if (const auto it = cache.find(name); it != cache.end()) {
      if (error != nullptr) *error = it->second.error;
      return it->second.asset;
    }
  }
  const std::string relative = "animation/" + std::string(name) + ".json";
  std::string text;
  std::string e;
  std::shared_ptr<const AnimatorController> asset;
  if (!assets::ReadFile(assets::Path(relative), text, &e)) {
    e = "no animation controller " + relative + " (" + e + ")";
  } else {
    asset = Parse(name, text, relative, e);
  }
  // A broken controller is reported once, however many Animators name it.
  if (!asset) log::Error(e);
  if (error != nullptr) *error = e;
  std::lock_guard lock(g_cacheMutex);
  // Stores a failure as well as a success.
  ControllerCache()[std::string(name)] = {asset, asset ? std::string() : e};
  return asset;
}

// Makes the next load read the files again and forgets remembered failures. Both caches go
// together, or a controller read again would get its old clips back. Controllers already held
// through a shared_ptr live on unchanged, and procedural clips stay registered.
void ForgetAnimationAssets() {
  std::lock_guard lock(g_cacheMutex);
  ControllerCache().clear();
  ClipFileCache().clear();
}

}  // namespace pasture
