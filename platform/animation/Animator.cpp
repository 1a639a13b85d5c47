// The Animator at run time: per layer a current state (and the state being
// faded out), the parts it poses with their rest poses, and the events due this
// frame. Everything a frame needs is sized when the controller starts or a part
// is first posed, so a running stage plays its animations without allocating.
#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/Animation.h"
#include "platform/ColorTarget.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/animation/ControllerAsset.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(Animator);

namespace animation_detail {
namespace {

/// Parts an Animator usually poses (an actor has about a dozen); more grow the
/// list once, when first posed.
constexpr std::size_t kReservedParts = 24;
/// Events one Animator fires in one frame; further ones that frame are dropped
/// (and reported once).
constexpr std::size_t kMaxEventsPerFrame = 32;
/// Cycles of a looping state whose events one step fires; a longer stall skips
/// the older cycles' events rather than calling the same method dozens of times.
constexpr double kMaxEventCyclesPerStep = 4.0;

// One bit per property of a PartPose. The masks in Part tell which properties a state has set.
// kActive is left out of kRestorable, so the active flag is never put back to rest.
enum PoseBits : std::uint8_t {
  kPosition = 1,
  kRotation = 2,
  kScale = 4,
  kColor = 8,
  kActive = 16,
  kRestorable = kPosition | kRotation | kScale | kColor,
};

/// quat::Euler without its general axis-angle steps: the clips turn a dozen
/// parts per actor per frame.
Quat EulerDegrees(Vec3 degrees) {
  // Quaternions take half angles: a turn of 90 degrees about y gives h.y = 45 degrees and so the
  // result (0.707, 0, 0.707, 0), w first.
  const Vec3 h = degrees * (0.5f * quat::kDegToRad);
  const float cx = std::cos(h.x), sx = std::sin(h.x);
  const float cy = std::cos(h.y), sy = std::sin(h.y);
  const float cz = std::cos(h.z), sz = std::sin(h.z);
  // yaw (about y) x pitch (about x) x roll (about z)
  const Quat yx(cy * cx, cy * sx, sy * cx, -sy * sx);
  return yx * Quat(cz, 0.0f, 0.0f, sz);
}

/// Blends that skip the work at their ends, where nearly every frame is.
Vec3 Mix(Vec3 a, Vec3 b, float t) { return t >= 1.0f ? b : t <= 0.0f ? a : vec::Lerp(a, b, t); }
Vec4 Mix(Vec4 a, Vec4 b, float t) { return t >= 1.0f ? b : t <= 0.0f ? a : a + (b - a) * t; }
Quat Mix(const Quat& a, const Quat& b, float t) { return t >= 1.0f ? b : t <= 0.0f ? a : quat::Slerp(a, b, t); }

Vec4 ToVec4(Rgba c) { return {c.r, c.g, c.b, c.a}; }
Rgba ToRgba(Vec4 v) { return {v.x, v.y, v.z, v.w}; }

/// Sets one declared bool, int or float field of a component by name (or, with
/// no value, only finds it), through the component's own field list.
class FieldWriter final : public FieldVisitor {
 public:
  // Keeps a reference to the name and a pointer to the value, so both must outlive the visitor.
  // With a null value nothing is written, and Found() alone gives the answer.
  FieldWriter(const std::string& name, const float* value) : name_(name), value_(value) {}
  bool Found() const { return found_; }

  void Field(const char* name, bool& v) override {
    // Fields are keyed with numbers, so a bool reads as set from 0.5 upwards.
    if (Match(name) && value_ != nullptr) v = *value_ >= 0.5f;
  }
  void Field(const char* name, std::int32_t& v) override {
    // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3.
    if (Match(name) && value_ != nullptr) v = static_cast<std::int32_t>(std::lround(*value_));
  }
  void Field(const char* name, std::uint32_t& v) override {
    // Negative values are held at 0 before the cast, as they would otherwise wrap to huge unsigned
    // numbers.
    if (Match(name) && value_ != nullptr) v = static_cast<std::uint32_t>(std::max(0L, std::lround(*value_)));
  }
  void Field(const char* name, float& v) override {
    if (Match(name) && value_ != nullptr) v = *value_;
  }
  // The types from here on are not matched, so a curve naming such a field counts as not found and
  // Bind reports it.
  void Field(const char*, std::string&) override {}
  void Field(const char*, Vec2&) override {}
  void Field(const char*, Vec3&) override {}
  void Field(const char*, Vec4&) override {}
  void Field(const char*, Vec2i&) override {}
  void Field(const char*, Quat&) override {}
  void Field(const char*, Rgba&) override {}
  void Field(const char*, ObjectRef&) override {}
  void Field(const char*, ComponentRef&, const ComponentTypeCheck&) override {}
  bool BeginStruct(const char*) override { return false; }
  void EndStruct() override {}
  bool BeginArray(const char*, std::size_t&) override { return false; }
  void EndArray() override {}

 private:
  bool Match(const char* name) {
    // The first field of that name wins; after it, further matches are refused.
    if (found_ || name == nullptr || name_ != name) return false;
    found_ = true;
    return true;
  }
  const std::string& name_;
  const float* value_;
  bool found_ = false;
};

}  // namespace

// The values alone do not say whether a property was set; the masks beside each pose in Part do.
struct PartPose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  Vec4 color{1.0f};
  bool active = true;
};

// One posed object. Each frame its pose goes from `rest` through the two samples of each layer
// into `result`, and from there to the object. Clips, bindings and the name list refer to a part
// by its index, so parts are only appended, and the list is cleared together with the names and
// bindings.
struct Part {
  ObjectRef object;
  ComponentRef colorTarget;  // the component that is a ColorTarget, if any
  PartPose rest;
  PartPose sample[2];  // [0]: the state being faded out, [1]: the current state
  std::uint8_t sampleMask[2] = {0, 0};
  PartPose result;
  std::uint8_t resultMask = 0;
  std::uint8_t writtenMask = 0;  // restorable properties written last frame
  // Parts found when the Animator was loaded take their rest pose when first
  // posed, as parts found then do.
  bool rested = false;
};

// One entry of the part lookup. Names that were not found are kept as well, with part -1, so that
// an optional part is searched for once.
struct PartName {
  const char* key;  // the caller's pointer
  std::string name;
  int part;
};

// Playback position of one layer. The times are doubles because they keep growing for as long as a
// state plays and are not wrapped at the clip's length.
struct LayerRuntime {
  int state = 0;
  double time = 0.0;  // seconds of the current state at its playback rate
  // Start of the span covered by the latest step; exit times are tested against it.
  double prevTime = 0.0;
  int from = -1;  // the state being faded out, or -1
  double fromTime = 0.0;
  // Seconds since the cross-fade began. Whenever `from` is a state, fadeDuration is above 0, since
  // Fire starts a fade for no other duration; Pose divides by it.
  float fade = 0.0f;
  float fadeDuration = 0.0f;
};

// Where a state's curves lead, looked up once. Both lists run parallel to the clip's curves, and a
// field curve has -1 in curveParts and its target in curveComponents.
struct StateBinding {
  bool bound = false;
  std::vector<int> curveParts;                // per curve: the part, or -1 when missing
  std::vector<ComponentRef> curveComponents;  // per curve: a field curve's component
};

// A field value sampled in Pose and written in Apply. `curve` points into the controller asset, so
// an entry must not outlive the frame that made it.
struct FieldWrite {
  ComponentRef component;
  const Curve* curve;
  float value;
};

// All the state behind an Animator. Tick runs a frame: Advance moves each layer's clock, collects
// events and starts transitions; Pose samples the states through Sample and blends them into each
// part's result; Apply writes the results to the objects; Dispatch calls the event methods. Ensure
// loads the controller on demand and Start sizes everything for it, so methods that index by
// layer, state or parameter need one of them to have succeeded first.
struct AnimatorRuntime {
  Animator* owner = nullptr;
  std::shared_ptr<const AnimatorController> controller;
  bool triedLoad = false;
  // The controller name at the last attempt; a different name in the owner's field allows a new
  // one.
  std::string attemptedName;
  std::vector<float> values;  // per parameter; ints and bools as whole numbers
  std::vector<LayerRuntime> layers;
  std::vector<std::vector<StateBinding>> bindings;  // [layer][state]
  std::vector<Part> parts;
  std::vector<PartName> names;
  // Events due this frame, pointing into the controller asset. Dispatch holds that asset while it
  // works through them.
  std::vector<const ClipEvent*> pending;
  std::vector<FieldWrite> fieldWrites;
  float variation = 0.0f;
  bool variationSet = false;
  bool wasDisabled = false;
  // Set while a Tick is under way, including the call-backs and event handlers it runs.
  bool ticking = false;
  // The four flags from here limit each kind of error to one log line per Animator. Start does not
  // reset them, so a new controller does not bring the messages back.
  bool reportedParameter = false;
  bool reportedState = false;
  bool reportedReceiver = false;
  bool reportedOverflow = false;

  const char* ObjectName() const { return owner->ObjectPtr() != nullptr ? owner->GetObject().Name().c_str() : "?"; }

  // Makes sure a controller is running and tells whether there is one. Once one has started,
  // changing the owner's name field has no effect here; SetController is the way to switch.
  bool Ensure() {
    if (controller) return true;
    // Code may name the controller after adding the component (and after its
    // Awake); a name that failed is not tried again.
    if (triedLoad && attemptedName == owner->controller) return false;
    // Recorded before the load, so an empty, missing or broken name is remembered as tried and
    // later calls return at once.
    triedLoad = true;
    attemptedName = owner->controller;
    if (owner->controller.empty()) return false;
    // A missing or broken controller is logged by the loader, once.
    std::shared_ptr<const AnimatorController> asset = LoadAnimatorController(owner->controller);
    if (!asset) return false;
    Start(std::move(asset));
    return true;
  }

  // Starts `asset` from its default states, or leaves the Animator without a controller when it is
  // null. Parts and names are kept, as they describe the object and not the asset. Bindings are
  // dropped, because they follow the curves of the old asset.
  void Start(std::shared_ptr<const AnimatorController> asset) {
    controller = std::move(asset);
    triedLoad = true;
    // Makes a null asset last: Ensure then sees this name as already tried and does not load it
    // behind the caller's back.
    attemptedName = owner->controller;
    pending.clear();
    layers.clear();
    bindings.clear();
    values.clear();
    if (!controller) return;
    for (const ParameterDef& p : controller->parameters) values.push_back(p.defaultValue);
    // Scene values go over the defaults at each start, so a switch of controller applies them
    // again.
    for (const AnimatorParameterValue& v : owner->parameters) {
      const int i = controller->ParameterIndex(v.name);
      if (i < 0) {
        log::Errorf("Animator on %s: controller %s has no parameter \"%s\"", ObjectName(), controller->name.c_str(),
                    v.name.c_str());
        continue;
      }
      const ParameterType type = controller->parameters[static_cast<std::size_t>(i)].type;
      // Brings a value to the form its type is stored in: for an int 19.6 becomes 20, a float
      // stays as it is, and a bool or trigger becomes 0 or 1.
      values[static_cast<std::size_t>(i)] = type == ParameterType::Float ? v.value
                                            : type == ParameterType::Int ? std::round(v.value)
                                                                         : (v.value != 0.0f ? 1.0f : 0.0f);
    }
    layers.resize(controller->layers.size());
    bindings.resize(controller->layers.size());
    for (std::size_t l = 0; l < layers.size(); ++l) {
      layers[l].state = controller->layers[l].defaultState;
      bindings[l].resize(controller->layers[l].states.size());
    }
    // Further growth is possible but costs an allocation in the middle of play.
    parts.reserve(kReservedParts);
    names.reserve(kReservedParts * 2);
    pending.reserve(kMaxEventsPerFrame);
    fieldWrites.reserve(kReservedParts);
  }

  // Returns each layer to its default state at time 0, with no cross-fade. Parameter values and
  // bindings stay as they are.
  void ResetStates() {
    for (std::size_t l = 0; l < layers.size(); ++l) {
      layers[l] = LayerRuntime{};
      layers[l].state = controller->layers[l].defaultState;
    }
  }

  // --- parameters ---

  int Parameter(std::string_view name, ParameterType type, bool report) {
    // May load the controller, so even a getter can be the call that starts it.
    if (!Ensure()) return -1;
    const int i = controller->ParameterIndex(name);
    // The type must fit as well as the name; asking for a float by an int's name gives -1.
    if (i >= 0 && controller->parameters[static_cast<std::size_t>(i)].type == type) return i;
    // Callers pass `report` as false where a missing parameter is allowed, as the clip getters do.
    if (report && !reportedParameter) {
      reportedParameter = true;
      log::Errorf("Animator on %s: controller %s has no %s parameter \"%.*s\"", ObjectName(), controller->name.c_str(),
                  type == ParameterType::Int     ? "int"
                  : type == ParameterType::Float ? "float"
                  : type == ParameterType::Bool  ? "bool"
                                                 : "trigger",
                  static_cast<int>(name.size()), name.data());
    }
    return -1;
  }

  // Unlike the lookup by name, this neither loads nor logs. An id is a plain index, checked for
  // range and type alone, so ids should be fetched again after a switch of controller.
  bool ValidId(AnimatorParameterId id, ParameterType type) const {
    return controller && id.index >= 0 && static_cast<std::size_t>(id.index) < values.size() &&
           controller->parameters[static_cast<std::size_t>(id.index)].type == type;
  }

  // Index -1, the answer for an unknown parameter, reads as 0, which is what gives the getters
  // their default.
  float Value(int index) const { return index >= 0 ? values[static_cast<std::size_t>(index)] : 0.0f; }

  // --- parts ---

  /// The part for `object`, added when new; `rest` takes its rest pose now
  /// if it has none yet.
  int AddPart(Object* object, bool rest = true) {
    // `object` must not be null. One object has one part, however many curves and clips name it,
    // so their writes meet in the same samples.
    std::size_t i = 0;
    while (i < parts.size() && parts[i].object.Get() != object) ++i;
    if (i == parts.size()) {
      Part& p = parts.emplace_back();
      p.object = ObjectRef(object);
      // The colour target is looked up once, when the part is added; the first component that
      // qualifies is used.
      for (const auto& c : object->Components()) {
        if (dynamic_cast<ColorTarget*>(c.get()) != nullptr) {
          p.colorTarget = ComponentRef(c.get());
          break;
        }
      }
    }
    if (rest) TakeRest(parts[i]);
    return static_cast<int>(i);
  }

  // Records the object's present pose as the rest pose, once per part. It has to run before the
  // Animator first writes to the part, or an animated pose would be taken for rest.
  void TakeRest(Part& p) {
    if (p.rested) return;
    Object* object = p.object.Get();
    // With the object gone the part stays unrested, and RestoreAndForgetParts passes it over.
    if (object == nullptr) return;
    p.rested = true;
    p.rest.position = object->LocalPosition();
    p.rest.rotation = object->LocalRotation();
    p.rest.scale = object->LocalScale();
    p.rest.active = object->ActiveSelf();
    if (ColorTarget* target = ColorOf(p)) p.rest.color = ToVec4(target->GetColor());
    // This frame's pose starts from rest too (an alpha curve keeps its colour).
    p.result = p.rest;
  }

  int PartByName(const char* name) {
    // Clips name parts with literals, so the pointer identifies the name.
    for (const PartName& n : names) {
      if (n.key == name) return n.part;
    }
    for (const PartName& n : names) {
      if (n.name == name) {
        names.push_back({name, n.name, n.part});
        return n.part;
      }
    }
    // Reached once neither the pointer nor the text is known; this is the one search through the
    // object tree.
    Object* found = owner->GetObject().Find(name);
    const int part = found != nullptr ? AddPart(found) : -1;
    // A miss is stored too. An object added under that name later is therefore found only after
    // Rebind.
    names.push_back({name, name, part});
    return part;
  }

  ColorTarget* ColorOf(const Part& p) const {
    Component* c = p.colorTarget.Get();
    return c != nullptr ? dynamic_cast<ColorTarget*>(c) : nullptr;
  }

  /// Finds the objects and components a state's curves pose. `early`: while
  /// the Animator is being loaded, ahead of the state's first frame; a state
  /// with a target that is not there yet is left to bind when it first plays
  /// (and to report it then), and no rest pose is taken.
  void Bind(std::size_t layer, std::size_t state, bool early = false) {
    StateBinding& b = bindings[layer][state];
    const StateDef& def = controller->layers[layer].states[state];
    // Procedural clips look up their parts themselves, and a state without a clip poses nothing,
    // so there is nothing to bind.
    if (!def.keyframes) {
      b.bound = true;
      return;
    }
    Object& self = owner->GetObject();
    // `bound` is still false here, which makes Sample call Bind again when the state first plays.
    if (early && !AllTargetsPresent(def)) return;
    b.bound = true;
    // Each pass of the loop below must push exactly one entry, as Sample uses the curve's index
    // for this list.
    b.curveParts.clear();
    b.curveParts.reserve(def.keyframes->curves.size());
    b.curveComponents.assign(def.keyframes->curves.size(), ComponentRef{});
    for (std::size_t i = 0; i < def.keyframes->curves.size(); ++i) {
      const Curve& curve = def.keyframes->curves[i];
      Object* target = curve.path.empty() ? &self : self.Find(curve.path);
      if (target == nullptr) {
        log::Errorf("Animator on %s: controller %s state %s: no object \"%s\" for a curve", ObjectName(),
                    controller->name.c_str(), def.name.c_str(), curve.path.c_str());
        b.curveParts.push_back(-1);
        // The other curves still bind, so one missing object does not silence the whole clip.
        continue;
      }
      if (curve.property != CurveProperty::Field) {
        // An early bind leaves the rest pose open; Sample takes it just before the part is first
        // posed.
        b.curveParts.push_back(AddPart(target, !early));
        continue;
      }
      b.curveParts.push_back(-1);
      b.curveComponents[i] = ComponentRef(FieldComponent(*target, curve));
      if (!b.curveComponents[i]) {
        log::Errorf("Animator on %s: controller %s state %s: no bool, int or float field %s.%s on \"%s\"", ObjectName(),
                    controller->name.c_str(), def.name.c_str(), curve.component.c_str(), curve.field.c_str(),
                    curve.path.c_str());
      }
    }
  }

  // Finds the component a field curve drives. Only the first component of the named type is looked
  // at: if that one lacks the field, the answer is null even when another of the same type
  // follows.
  Component* FieldComponent(Object& target, const Curve& curve) const {
    for (const auto& c : target.Components()) {
      if (curve.component != c->TypeName()) continue;
      // A probe without a value walks the component's fields and changes none of them.
      FieldWriter probe(curve.field, nullptr);
      c->Fields(probe);
      return probe.Found() ? c.get() : nullptr;
    }
    return nullptr;
  }

  // Checks a keyframe state without logging or adding parts, so that an early bind either covers
  // all its curves or does nothing.
  bool AllTargetsPresent(const StateDef& def) {
    Object& self = owner->GetObject();
    for (const Curve& curve : def.keyframes->curves) {
      Object* target = curve.path.empty() ? &self : self.Find(curve.path);
      if (target == nullptr) return false;
      if (curve.property == CurveProperty::Field && FieldComponent(*target, curve) == nullptr) return false;
    }
    return true;
  }

  /// Binds every state of the controller now, so that playing one for the
  /// first time in the middle of a stage finds everything ready.
  void Prepare() {
    // May run before the owner has an object; the states then bind when they first play.
    if (!controller || owner->ObjectPtr() == nullptr) return;
    for (std::size_t l = 0; l < bindings.size(); ++l) {
      for (std::size_t st = 0; st < bindings[l].size(); ++st) {
        if (!bindings[l][st].bound) Bind(l, st, true);
      }
    }
  }

  // Puts back what the Animator last wrote, then drops the parts with all that refers to them. The
  // order matters: the next rest poses are read from the objects, which must no longer show an
  // animated pose.
  void RestoreAndForgetParts() {
    for (Part& p : parts) {
      Object* o = p.object.Get();
      if (o == nullptr || !p.rested) continue;
      // Only properties written in the last frame are put back, so one that game code has since
      // taken over keeps its value.
      if (p.writtenMask & kPosition) o->SetLocalPosition(p.rest.position);
      if (p.writtenMask & kRotation) o->SetLocalRotation(p.rest.rotation);
      if (p.writtenMask & kScale) o->SetLocalScale(p.rest.scale);
      if (ColorTarget* ct = (p.writtenMask & kColor) ? ColorOf(p) : nullptr) ct->SetColor(ToRgba(p.rest.color));
    }
    parts.clear();
    names.clear();
    // The bindings hold indices into the cleared list, so they go too and are built again.
    for (auto& layer : bindings) {
      for (StateBinding& b : layer) b = StateBinding{};
    }
  }

  // --- playback ---

  float Rate(const StateDef& s) const {
    // Speed 1.5 with a parameter at 2 gives a rate of 3. A negative product gives 0, so a state
    // never runs backwards.
    float r = s.speed;
    if (s.speedParameter >= 0) r *= values[static_cast<std::size_t>(s.speedParameter)];
    return r > 0.0f ? r : 0.0f;  // also NaN
  }

  // Adds the events whose time lies in [from, to) to `pending`. Both times count seconds since the
  // state was entered, so a looping clip's events are tested once per cycle, shifted by whole
  // lengths.
  void CollectEvents(const StateDef& s, double from, double to) {
    // A step that covers no time fires nothing; this is the case at speed 0 and when OnEnable
    // poses with a step of 0.
    if (s.events.empty() || !(to > from)) return;
    const double length = s.length;
    double first = 0.0;
    double last = 0.0;
    // A clip that does not loop has cycle 0 alone, so its events do not come again while the state
    // is held past its end.
    if (s.loop) {
      first = std::floor(from / length);
      last = std::floor(to / length);
      // With `from` in cycle 2 and `to` in cycle 10, first becomes 10 - 4 + 1 = 7, and cycles 7 to
      // 10 are searched.
      first = std::max(first, last - kMaxEventCyclesPerStep + 1.0);
    }
    for (double cycle = first; cycle <= last; cycle += 1.0) {
      const double base = cycle * length;
      for (const ClipEvent& e : s.events) {
        const double t = base + e.time;
        // The half-open span makes steps join without gaps or repeats: an event at 0.5 s is left
        // out of the step 0.4 to 0.5 and fires in the step 0.5 to 0.6.
        if (t < from || t >= to) continue;
        if (pending.size() >= kMaxEventsPerFrame) {
          if (!reportedOverflow) {
            reportedOverflow = true;
            log::Errorf("Animator on %s: more than %zu animation events in one frame; the rest were dropped",
                        ObjectName(), kMaxEventsPerFrame);
          }
          return;
        }
        pending.push_back(&e);
      }
    }
  }

  // Tells whether a state may leave through its exit time in this step. For a looping state a
  // crossing must lie inside the step. With e = 0.9 and a step from 1.8 to 1.95 cycles, the last
  // crossing is 0.9 + 1 = 1.9, which is past 1.8, so it may leave. In the next step, 1.95 to 2.1,
  // the last crossing is still 1.9 and the answer is no.
  static bool ExitTimeReached(const StateDef& s, float exitTime, double prevTime, double time) {
    const double e = exitTime;
    const double now = time / s.length;
    // Without a loop the exit stays open once reached, so a condition that comes true later can
    // still use it.
    if (!s.loop) return now >= e;
    if (now < e) return false;
    const double lastCrossing = e + std::floor(now - e);
    return lastCrossing > prevTime / s.length;
  }

  // Tests one condition. All types are stored as floats, so Equals on an int compares whole
  // numbers, and a set trigger reads like a true bool.
  bool Holds(const Condition& c) const {
    const float v = values[static_cast<std::size_t>(c.parameter)];
    switch (c.op) {
      case ConditionOp::Equals:
        return v == c.threshold;
      case ConditionOp::NotEquals:
        return v != c.threshold;
      case ConditionOp::Greater:
        return v > c.threshold;
      case ConditionOp::Less:
        return v < c.threshold;
      case ConditionOp::IsTrue:
      case ConditionOp::Trigger:
        return v != 0.0f;
      case ConditionOp::IsFalse:
        return v == 0.0f;
    }
    return false;
  }

  // Exit time and conditions must all hold in the same step. An empty list of conditions counts as
  // holding, which lets a transition depend on its exit time alone.
  bool Ready(const TransitionDef& t, const LayerRuntime& ls, const StateDef& current) const {
    if (t.hasExitTime && !ExitTimeReached(current, t.exitTime, ls.prevTime, ls.time)) return false;
    return std::all_of(t.conditions.begin(), t.conditions.end(), [this](const Condition& c) { return Holds(c); });
  }

  // Starts a transition. Only the triggers this transition tests are used up; others stay set.
  // Layers advance in order, so a trigger spent by layer 0 already reads as unset when layer 1
  // looks at it.
  void Fire(LayerRuntime& ls, const TransitionDef& t) {
    for (const Condition& c : t.conditions) {
      if (c.op == ConditionOp::Trigger) values[static_cast<std::size_t>(c.parameter)] = 0.0f;
    }
    if (t.duration > 0.0f) {
      // The old state is copied before ls.state is overwritten, and it goes on from the time it
      // had reached.
      ls.from = ls.state;
      ls.fromTime = ls.time;
      ls.fade = 0.0f;
      ls.fadeDuration = t.duration;
    } else {
      ls.from = -1;
    }
    ls.state = t.to;
    ls.time = 0.0;
    // The next step covers [0, ...), so an event at time 0 of the new state fires in the next
    // frame that moves time forward.
    ls.prevTime = 0.0;
  }

  // Moves one layer on by `dt` seconds, which already include the Animator's speed, and starts at
  // most one transition.
  void Advance(std::size_t l, float dt) {
    const LayerDef& def = controller->layers[l];
    LayerRuntime& ls = layers[l];
    const StateDef& current = def.states[static_cast<std::size_t>(ls.state)];
    ls.prevTime = ls.time;
    ls.time += static_cast<double>(dt * Rate(current));
    // Comes before the transitions, so a state that is left in this step still fires the events it
    // passed.
    CollectEvents(current, ls.prevTime, ls.time);
    if (ls.from >= 0) {
      ls.fromTime += static_cast<double>(dt * Rate(def.states[static_cast<std::size_t>(ls.from)]));
      // The fade runs on `dt` without the state's rate, so it also ends when either state has
      // speed 0.
      ls.fade += dt;
      // Ending the fade here opens the layer to a new transition in this same step.
      if (ls.fade >= ls.fadeDuration) ls.from = -1;
    }
    if (ls.from >= 0) return;  // a cross-fade runs to its end
    for (const TransitionDef& t : def.anyTransitions) {
      // Without this, an "any" transition whose conditions stay true would restart its own state
      // each frame.
      if (t.to == ls.state && !t.canTransitionToSelf) continue;
      if (Ready(t, ls, current)) return Fire(ls, t);
    }
    for (const TransitionDef& t : def.stateTransitions[static_cast<std::size_t>(ls.state)]) {
      // The first transition that is ready wins, so their order in the list is their priority.
      if (Ready(t, ls, current)) return Fire(ls, t);
    }
  }

  // Evaluates one state into sample slot 0 (fading out) or 1 (current) of the parts it poses.
  // Objects are not touched here. Parts may be added on the way, so callers must not hold a
  // reference into `parts` across the call.
  void Sample(std::size_t l, int stateIndex, double time, int slot) {
    const StateDef& s = controller->layers[l].states[static_cast<std::size_t>(stateIndex)];
    // With length 2 and time 5, a looping state samples at 1 and one that does not loop holds its
    // end at 2.
    const float clipTime = static_cast<float>(s.loop ? std::fmod(time, static_cast<double>(s.length))
                                                     : std::min(time, static_cast<double>(s.length)));
    if (s.procedural != nullptr) {
      ClipContext ctx;
      ctx.runtime_ = this;
      ctx.sampleSlot_ = slot;
      ctx.time_ = clipTime;
      ctx.length_ = s.length;
      // Stays unwrapped, for clips with motion that should not repeat with the cycle.
      ctx.stateTime_ = static_cast<float>(time);
      s.procedural->function(ctx);
      return;
    }
    if (!s.keyframes) return;
    StateBinding& b = bindings[l][static_cast<std::size_t>(stateIndex)];
    // Binding comes before the curve loop because it can grow `parts`; inside the loop the list
    // keeps its size and references into it hold.
    if (!b.bound) Bind(l, static_cast<std::size_t>(stateIndex));
    const std::vector<Curve>& curves = s.keyframes->curves;
    for (std::size_t i = 0; i < curves.size(); ++i) {
      if (curves[i].property == CurveProperty::Field) {
        // Fields are not blended: the current state's value holds.
        if (slot == 1 && b.curveComponents[i]) {
          fieldWrites.push_back({b.curveComponents[i], &curves[i], SampleCurve(curves[i], clipTime).x});
        }
        continue;
      }
      const int partIndex = b.curveParts[i];
      // The object was missing when the state was bound, and Bind has logged it.
      if (partIndex < 0) continue;
      Part& p = parts[static_cast<std::size_t>(partIndex)];
      TakeRest(p);
      PartPose& out = p.sample[slot];
      std::uint8_t& mask = p.sampleMask[slot];
      const Vec4 v = SampleCurve(curves[i], clipTime);
      switch (curves[i].property) {
        case CurveProperty::LocalPosition:
          out.position = Vec3(v);
          mask |= kPosition;
          break;
        case CurveProperty::LocalRotation:
          out.rotation = EulerDegrees(Vec3(v));
          mask |= kRotation;
          break;
        case CurveProperty::LocalScale:
          out.scale = Vec3(v);
          mask |= kScale;
          break;
        case CurveProperty::Color:
          out.color = v;
          mask |= kColor;
          break;
        case CurveProperty::Alpha:
          // Alpha alone keeps the colour below it (earlier layers or rest).
          if (!(mask & kColor)) out.color = p.result.color;
          out.color.w = v.x;
          mask |= kColor;
          break;
        case CurveProperty::Active:
          out.active = v.x >= 0.5f;
          mask |= kActive;
          break;
        case CurveProperty::Field:
          break;
      }
    }
  }

  // Computes each part's result for this frame, starting from rest and laying the layers over it
  // in order. Nothing is written to the objects yet.
  void Pose() {
    fieldWrites.clear();
    for (Part& p : parts) {
      // Starting from rest rather than from last frame's result keeps weights from adding up over
      // time, and it is what sends a property that is no longer posed back to rest.
      p.result = p.rest;
      p.resultMask = 0;
    }
    for (std::size_t l = 0; l < layers.size(); ++l) {
      // The layers share the sample slots, so marks left by the layer before would count as this
      // layer's own.
      for (Part& p : parts) p.sampleMask[0] = p.sampleMask[1] = 0;
      const LayerRuntime& ls = layers[l];
      // The current state is sampled whether or not a fade runs; `w` is its share against the
      // state being left.
      Sample(l, ls.state, ls.time, 1);
      float w = 1.0f;
      if (ls.from >= 0) {
        Sample(l, ls.from, ls.fromTime, 0);
        w = std::clamp(ls.fade / ls.fadeDuration, 0.0f, 1.0f);
      }
      // The base layer has full weight whatever its asset says.
      const float layerWeight = l == 0 ? 1.0f : controller->layers[l].weight;
      for (Part& p : parts) {
        const std::uint8_t m0 = p.sampleMask[0];
        const std::uint8_t m1 = p.sampleMask[1];
        const std::uint8_t m = m0 | m1;
        if (m == 0) continue;
        PartPose& r = p.result;
        const PartPose& a = p.sample[0];
        const PartPose& b = p.sample[1];
        // A property the other state leaves alone blends with what lies below.
        if (m & kPosition) {
          // First the two states are mixed, then the outcome is laid over the layers below. From x
          // = 0 to x = 10 at w = 0.25 gives 2.5; over a result of 4 at layer weight 0.5 that gives
          // 3.25.
          const Vec3 v = Mix((m0 & kPosition) ? a.position : r.position, (m1 & kPosition) ? b.position : r.position, w);
          r.position = Mix(r.position, v, layerWeight);
        }
        if (m & kRotation) {
          const Quat v = Mix((m0 & kRotation) ? a.rotation : r.rotation, (m1 & kRotation) ? b.rotation : r.rotation, w);
          r.rotation = Mix(r.rotation, v, layerWeight);
        }
        if (m & kScale) {
          const Vec3 v = Mix((m0 & kScale) ? a.scale : r.scale, (m1 & kScale) ? b.scale : r.scale, w);
          r.scale = Mix(r.scale, v, layerWeight);
        }
        if (m & kColor) {
          const Vec4 v = Mix((m0 & kColor) ? a.color : r.color, (m1 & kColor) ? b.color : r.color, w);
          r.color = Mix(r.color, v, layerWeight);
        }
        // A flag cannot be blended: the current state decides, and the state being left counts
        // only where the current one says nothing.
        if ((m & kActive) && layerWeight > 0.0f) r.active = (m1 & kActive) ? b.active : a.active;
        // Collects the properties of all layers; Apply writes by this mask.
        p.resultMask |= m;
      }
    }
  }

  // Writes the results to the objects: transforms and colours first, then component fields, and
  // active flags last.
  void Apply() {
    for (Part& p : parts) {
      Object* o = p.object.Get();
      if (o == nullptr) continue;
      // A property no state poses any more goes back to rest once (result holds rest).
      const std::uint8_t write = static_cast<std::uint8_t>(p.resultMask | p.writtenMask);
      // The setter is skipped when the object already has the value, as with a part that an
      // animation holds still.
      if ((write & kPosition) && o->LocalPosition() != p.result.position) o->SetLocalPosition(p.result.position);
      if ((write & kRotation) && o->LocalRotation() != p.result.rotation) o->SetLocalRotation(p.result.rotation);
      if ((write & kScale) && o->LocalScale() != p.result.scale) o->SetLocalScale(p.result.scale);
      if (write & kColor) {
        if (ColorTarget* ct = ColorOf(p)) {
          const Rgba c = ToRgba(p.result.color);
          if (ct->GetColor() != c) ct->SetColor(c);
        }
      }
      // Example: position was posed last frame and is not now. `write` still has kPosition, so
      // rest is written once; this mask then loses the bit, and the next frame leaves the position
      // alone.
      p.writtenMask = p.resultMask & kRestorable;
    }
    for (const FieldWrite& w : fieldWrites) {
      // The component may have gone since the state was bound; its value is then dropped.
      if (Component* c = w.component.Get()) {
        FieldWriter writer(w.curve->field, &w.value);
        c->Fields(writer);
      }
    }
    fieldWrites.clear();
    // Switching objects on and off runs their call-backs, which may reach back
    // into this Animator; so this pass holds no reference across the calls.
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // The loop reads the list's size afresh each time round, because a call-back may have run
      // Rebind and emptied it.
      if (!(parts[i].resultMask & kActive)) continue;
      const bool active = parts[i].result.active;
      if (Object* o = parts[i].object.Get()) o->SetActive(active);
    }
  }

  // Calls the method of each collected event on the object's components. It runs after Apply, so
  // handlers see this frame's pose.
  void Dispatch() {
    if (pending.empty()) return;
    // Handlers may switch controllers or play states: the events stay valid as
    // long as their asset does.
    const std::shared_ptr<const AnimatorController> keep = controller;
    Object& self = owner->GetObject();
    // A handler that starts another controller clears `pending`, which ends this loop and drops
    // the old controller's remaining events.
    for (std::size_t i = 0; i < pending.size(); ++i) {
      const ClipEvent& e = *pending[i];
      bool received = false;
      // Goes by index and asks for the size each time, because a handler may change the component
      // list while it is being walked.
      for (std::size_t c = 0; c < self.Components().size(); ++c) {
        Component* component = self.Components()[c].get();
        if (!component->IsActiveAndEnabled()) continue;
        // CallMethod stands first on purpose: with the operands swapped, `||` would skip the
        // remaining components after the first that answered.
        received = CallMethod(*component, e.method, e.argument) || received;
      }
      if (!received && !reportedReceiver) {
        reportedReceiver = true;
        log::Errorf("Animator on %s: no component on the object has the event method %s", ObjectName(),
                    e.method.c_str());
      }
    }
    pending.clear();
  }

  // Runs one frame of `dt` seconds. With 0 it still tests transitions and poses, which is how
  // OnEnable shows an object at once.
  void Tick(float dt) {
    // An event handler that switches this object off and on again must not
    // start a second frame inside this one.
    if (ticking || !Ensure()) return;
    ticking = true;
    // A hash of the position at the first tick, then kept, so the phase does not jump when the
    // object moves. Animators that start at the same position get the same value.
    if (!variationSet) {
      variationSet = true;
      const Vec3 p = owner->GetObject().Position();
      std::uint32_t h = 2166136261u;
      for (const float f : {p.x, p.y, p.z}) h = (h ^ std::bit_cast<std::uint32_t>(f)) * 16777619u;
      h ^= h >> 13;
      h *= 0x5bd1e995u;
      h ^= h >> 15;
      // The upper 24 bits divided by 2^24: a float holds them exactly, and the largest result,
      // 16777215 / 16777216, stays below 1.
      variation = static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
    }
    pending.clear();
    // All layers advance before any is posed, so the pose shows the states chosen in this frame.
    for (std::size_t l = 0; l < layers.size(); ++l) Advance(l, dt);
    Pose();
    Apply();
    Dispatch();
    ticking = false;
  }

  // The checked way to a layer: null without a controller or for an index out of range. StateIndex
  // and Current index without checks, so their callers go through here first.
  LayerRuntime* Layer(int layer) {
    if (!Ensure() || layer < 0 || static_cast<std::size_t>(layer) >= layers.size()) return nullptr;
    return &layers[static_cast<std::size_t>(layer)];
  }

  int StateIndex(int layer, std::string_view name) const {
    const auto& states = controller->layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
      if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  const StateDef& Current(int layer) const {
    const LayerRuntime& ls = layers[static_cast<std::size_t>(layer)];
    return controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.state)];
  }

  // Common part of both public Play calls. Without `restart`, a state that is already current
  // plays on, including a cross-fade into it.
  bool Play(std::string_view state, int layer, bool restart, float normalizedTime) {
    LayerRuntime* ls = Layer(layer);
    const int index = ls != nullptr ? StateIndex(layer, state) : -1;
    if (index < 0) {
      if (!reportedState) {
        reportedState = true;
        log::Errorf("Animator on %s: no state \"%.*s\" on layer %d of controller %s", ObjectName(),
                    static_cast<int>(state.size()), state.data(), layer,
                    controller ? controller->name.c_str() : "(none)");
      }
      return false;
    }
    if (!restart && ls->state == index) return true;
    const StateDef& def = controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(index)];
    ls->state = index;
    // Both times are set alike, so events before the starting point do not fire. Length 2 at 0.25
    // cycles starts at 0.5 s, and the next step covers what follows. A negative start counts as 0.
    ls->time = ls->prevTime = std::max(0.0, static_cast<double>(normalizedTime) * def.length);
    // Drops a running cross-fade, which makes the switch a cut.
    ls->from = -1;
    return true;
  }
};

}  // namespace animation_detail

using namespace animation_detail;

// --- ClipContext ----------------------------------------------------------------

float ClipContext::Variation() const { return runtime_->variation; }

// The getters for clips do not report a missing parameter, since the same clip may be played by
// controllers with different parameters.
int ClipContext::GetInteger(std::string_view name) const {
  return static_cast<int>(runtime_->Value(runtime_->Parameter(name, ParameterType::Int, false)));
}
float ClipContext::GetFloat(std::string_view name) const {
  return runtime_->Value(runtime_->Parameter(name, ParameterType::Float, false));
}
bool ClipContext::GetBool(std::string_view name) const {
  return runtime_->Value(runtime_->Parameter(name, ParameterType::Bool, false)) != 0.0f;
}

// The id is an index into the current part list and loses its meaning with Rebind, so clips should
// ask for it at each sampling. The part's rest pose is taken here at the latest, ready for the
// Rest calls.
PartId ClipContext::Part(const char* name) { return PartId{runtime_->PartByName(name)}; }

Vec3 ClipContext::RestPosition(PartId part) const {
  return part ? runtime_->parts[static_cast<std::size_t>(part.index)].rest.position : Vec3(0.0f);
}
Quat ClipContext::RestRotation(PartId part) const {
  return part ? runtime_->parts[static_cast<std::size_t>(part.index)].rest.rotation : quat::Identity();
}
Vec3 ClipContext::RestScale(PartId part) const {
  return part ? runtime_->parts[static_cast<std::size_t>(part.index)].rest.scale : Vec3(1.0f);
}

// Writes to the slot being sampled; the object itself moves in Apply. The offset counts from rest,
// so a second Move of the same part in one sampling replaces the first instead of adding to it.
void ClipContext::Move(PartId part, Vec3 offset) {
  if (!part) return;
  auto& p = runtime_->parts[static_cast<std::size_t>(part.index)];
  p.sample[sampleSlot_].position = p.rest.position + offset;
  p.sampleMask[sampleSlot_] |= kPosition;
}
void ClipContext::Turn(PartId part, Vec3 degrees) {
  if (!part) return;
  auto& p = runtime_->parts[static_cast<std::size_t>(part.index)];
  // With the rest rotation on the left, the turn happens in the part's own frame; swapped, it
  // would be about the parent's axes.
  p.sample[sampleSlot_].rotation = p.rest.rotation * EulerDegrees(degrees);
  p.sampleMask[sampleSlot_] |= kRotation;
}
void ClipContext::Stretch(PartId part, Vec3 factor) {
  if (!part) return;
  auto& p = runtime_->parts[static_cast<std::size_t>(part.index)];
  p.sample[sampleSlot_].scale = p.rest.scale * factor;
  p.sampleMask[sampleSlot_] |= kScale;
}
void ClipContext::Place(PartId part, Vec3 position, const Quat& rotation) {
  if (!part) return;
  auto& p = runtime_->parts[static_cast<std::size_t>(part.index)];
  // The rest pose is not added here, so the values must already be in the parent's frame.
  p.sample[sampleSlot_].position = position;
  p.sample[sampleSlot_].rotation = rotation;
  p.sampleMask[sampleSlot_] |= kPosition | kRotation;
}

// --- Animator ---------------------------------------------------------------------

Animator::Animator() : runtime_(std::make_unique<AnimatorRuntime>()) { runtime_->owner = this; }
// Defined here because the unique_ptr needs the complete AnimatorRuntime to delete it, and the
// header only declares that type.
Animator::~Animator() = default;

void Animator::Fields(FieldVisitor& v) {
  v("controller", controller);
  v("speed", speed);
  v("parameters", parameters);
}

void Animator::OnLoaded() {
  // Inactive objects too: an interface element shown late in a stage plays
  // its first state without loading or binding anything then.
  if (runtime_->Ensure()) runtime_->Prepare();
}

// Does nothing when OnLoaded has already loaded the controller or tried its name in vain.
void Animator::Awake() { runtime_->Ensure(); }

void Animator::OnEnable() {
  // Like a freshly shown object, one switched on again starts from its default
  // states (its parameters are kept), posed at once: it is drawn this frame,
  // before its next LateUpdate.
  if (runtime_->wasDisabled && runtime_->controller) {
    // Must come before Tick, which poses whatever state the layers are in. If an event handler or
    // call-back of this same Animator switched the object, Tick returns at once and the default
    // states show from the next frame.
    runtime_->ResetStates();
    runtime_->Tick(0.0f);
  }
  runtime_->wasDisabled = false;
}

// Just remembers the switch; the parts keep the pose they have until the object is enabled again.
void Animator::OnDisable() { runtime_->wasDisabled = true; }

void Animator::LateUpdate() {
  const float rate = speed > 0.0f ? speed : 0.0f;  // also NaN
  // A frame of 0.02 s at speed 2 passes 0.04 s on. A state with speed 1.5 then advances by 0.06 s,
  // while a cross-fade advances by 0.04 s.
  runtime_->Tick(DeltaTime() * rate);
}

// A failed load also takes away the controller that was running; the Animator then has none, and
// the same name is not tried again by Ensure.
bool Animator::SetController(std::string_view name) {
  controller = std::string(name);
  std::shared_ptr<const AnimatorController> asset = LoadAnimatorController(name);
  SetControllerAsset(asset);
  return asset != nullptr;
}

void Animator::SetControllerAsset(std::shared_ptr<const AnimatorController> asset) {
  // The parts stay (their rest poses are still right); what the old controller
  // posed and the new one does not goes back to rest on the next frame.
  runtime_->Start(std::move(asset));
}

// Const, yet it may load the controller, as the other queries here that go through Ensure or Layer
// may.
bool Animator::HasController() const { return runtime_->Ensure(); }

// The type is not checked here: an id used with a setter of another type is ignored there without
// a message. An unknown name gives an invalid id, also without one.
AnimatorParameterId Animator::ParameterIdOf(std::string_view name) const {
  if (!runtime_->Ensure()) return {};
  return {runtime_->controller->ParameterIndex(name)};
}

void Animator::SetInteger(std::string_view name, int value) {
  const int i = runtime_->Parameter(name, ParameterType::Int, true);
  // Kept as a float, which holds whole numbers exactly up to 16777216.
  if (i >= 0) runtime_->values[static_cast<std::size_t>(i)] = static_cast<float>(value);
}
void Animator::SetInteger(AnimatorParameterId id, int value) {
  if (runtime_->ValidId(id, ParameterType::Int))
    runtime_->values[static_cast<std::size_t>(id.index)] = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
  return static_cast<int>(runtime_->Value(runtime_->Parameter(name, ParameterType::Int, true)));
}

void Animator::SetFloat(std::string_view name, float value) {
  const int i = runtime_->Parameter(name, ParameterType::Float, true);
  if (i >= 0) runtime_->values[static_cast<std::size_t>(i)] = value;
}
void Animator::SetFloat(AnimatorParameterId id, float value) {
  if (runtime_->ValidId(id, ParameterType::Float)) runtime_->values[static_cast<std::size_t>(id.index)] = value;
}
float Animator::GetFloat(std::string_view name) const {
  return runtime_->Value(runtime_->Parameter(name, ParameterType::Float, true));
}

void Animator::SetBool(std::string_view name, bool value) {
  const int i = runtime_->Parameter(name, ParameterType::Bool, true);
  if (i >= 0) runtime_->values[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
}
void Animator::SetBool(AnimatorParameterId id, bool value) {
  if (runtime_->ValidId(id, ParameterType::Bool))
    runtime_->values[static_cast<std::size_t>(id.index)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  return runtime_->Value(runtime_->Parameter(name, ParameterType::Bool, true)) != 0.0f;
}

// Stored as 1 until Fire or ResetTrigger sets it to 0. Setting it twice before a transition uses
// it counts once.
void Animator::SetTrigger(std::string_view name) {
  const int i = runtime_->Parameter(name, ParameterType::Trigger, true);
  if (i >= 0) runtime_->values[static_cast<std::size_t>(i)] = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
  const int i = runtime_->Parameter(name, ParameterType::Trigger, true);
  if (i >= 0) runtime_->values[static_cast<std::size_t>(i)] = 0.0f;
}

int Animator::LayerCount() const { return runtime_->Ensure() ? static_cast<int>(runtime_->layers.size()) : 0; }

int Animator::LayerIndex(std::string_view name) const {
  if (!runtime_->Ensure()) return -1;
  const auto& layers = runtime_->controller->layers;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The reference leads into the controller asset, or to a shared empty string, so copy the name if
// it must survive a switch of controller.
const std::string& Animator::CurrentStateName(int layer) const {
  static const std::string kNone;
  return runtime_->Layer(layer) != nullptr ? runtime_->Current(layer).name : kNone;
}

float Animator::NormalizedTime(int layer) const {
  const LayerRuntime* ls = runtime_->Layer(layer);
  // Three seconds into a state of length 2 reads as 1.5.
  return ls != nullptr ? static_cast<float>(ls->time / runtime_->Current(layer).length) : 0.0f;
}

bool Animator::IsInState(std::string_view state, int layer) const {
  return runtime_->Layer(layer) != nullptr && runtime_->Current(layer).name == state;
}

bool Animator::IsInTransition(int layer) const {
  const LayerRuntime* ls = runtime_->Layer(layer);
  return ls != nullptr && ls->from >= 0;
}

bool Animator::Play(std::string_view state, int layer) { return runtime_->Play(state, layer, false, 0.0f); }

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
  return runtime_->Play(state, layer, true, normalizedTime);
}

// Rest is put back before the parts are searched for anew. Prepare binds without taking rest
// poses, so they are read when each part is next posed.
void Animator::Rebind() {
  runtime_->RestoreAndForgetParts();
  runtime_->Prepare();
}

}  // namespace pasture
