// Animation: an Animator component plays a controller asset (layers of named
// states, parameters, transitions) onto the named parts of its object, from
// procedural clips written in C++ or keyframe clips read from JSON, and calls
// the object's components by name when a clip passes one of its events.
//
// Controller assets live in assets/animation/NAME.json, keyframe clips in
// assets/animation/clips/NAME.json (or inline in a controller). A controller:
//
//   {
//     "parameters": [{"name": "CurrentMotion", "type": "int", "default": 0},
//                    {"name": "Attack_Start", "type": "bool"},
//                    {"name": "Speed_Multiply", "type": "float", "default": 1},
//                    {"name": "Hit", "type": "trigger"}],
//     "clips": {"Blink": {...a keyframe clip...}},
//     "layers": [{
//       "name": "Base", "weight": 1, "defaultState": "Idle",
//       "states": [
//         {"name": "Idle", "clip": "Sheep/Idle"},
//         {"name": "Walk", "clip": "Sheep/Walk", "speed": 1, "loop": true,
//          "speedParameter": "Speed_Multiply",
//          "events": [{"normalizedTime": 0.5, "method": "Step", "int": 1}]},
//         {"name": "Empty"}
//       ],
//       "transitions": [
//         {"from": "any", "to": "Walk", "duration": 0.2,
//          "conditions": [{"parameter": "CurrentMotion", "op": "equals", "value": 10}]},
//         {"from": ["Idle", "Walk"], "to": "Empty", "exitTime": 1}
//       ]}]
//   }
//
// A keyframe clip:
//
//   {"length": 0.5, "loop": false,
//    "curves": [{"path": "Panel", "property": "localPosition", "interpolation": "linear",
//                "keys": [[0, [0, -80, 0]], [0.5, [0, 0, 0]]]},
//               {"path": "", "property": "alpha", "keys": [[0, 0], [0.5, 1]]},
//               {"path": "Panel/Button", "property": "active", "keys": [[0, false], [0.3, true]]}],
//    "events": [{"time": 0.5, "method": "CompleteFade"}]}
//
// Curve properties: localPosition, localScale, localRotation (Euler degrees,
// interpolated per angle, so keys may turn past 180), color ([r, g, b, a] or
// "#rrggbbaa"), alpha (a number), active (a bool, always stepped) and field: a
// declared bool, int or float field of a component, named by "component" (its
// type name) and "field", keyed with numbers or bools (bools step):
//   {"path": "Panel03", "property": "field", "component": "StagePanelController",
//    "field": "showFlag", "keys": [[0, false], [0.4, true]]}
// Colour and alpha go through the ColorTarget on the part's object.
// Interpolation is "linear" (default) or "constant". A path is "" for the
// Animator's own object or "A/B" below it; a single name is also searched for
// at any depth. Fields and the active flag are not cross-faded: the current
// state's value holds.
//
// Clip names in "clip" are looked up in the controller's "clips", then among the
// procedural clips registered in C++, then in assets/animation/clips/. A state
// without a clip poses nothing and lasts 1 s. A state's "loop" overrides its
// clip's; "speed" is 0 or more.
//
// Conditions: "equals", "notEquals" (int parameters), "greater", "less" (int or
// float), "true", "false" (bool) and "trigger" (trigger; the op may be left
// out). A transition needs conditions, an exit time, or both; "duration" is the
// cross-fade in seconds (default 0: a cut).
//
// Events: {"time": seconds} or {"normalizedTime": cycles} within the clip, a
// "method" and an optional "int", "float" or "string" argument; a state may
// add its own to its clip's. An event calls the method (CallMethod) on every
// enabled component of the Animator's object, in order, after the frame's pose
// is written. A long step passes the events of each cycle it covers (the last
// few cycles of a very long one).
//
// Playback, per layer, once per frame in LateUpdate (after every Update has set
// its parameters), with dt = the frame's duration x `speed` x the state's speed
// (x its speed parameter):
//   1. the state's time advances; its events in [old time, new time) fire;
//   2. the first transition (the "any" ones first, then the state's own, each in
//      file order) whose conditions hold and whose exit time has come starts;
//      its triggers are used up. A transition does not interrupt a running
//      cross-fade. "any" transitions never lead to the state already playing
//      unless "canTransitionToSelf" is set;
//   3. the layers are posed in order, each over the ones before it by its weight.
// Exit time e, in cycles: a looping state may leave only in the frame its
// normalised time passes e, e + 1, e + 2...; a non-looping one at any frame
// once its normalised time is at least e.
//
// During a cross-fade the state being entered is already the current state
// (CurrentStateName, NormalizedTime and events are its own); the state being
// left keeps moving underneath and fires no events.
//
// An Animator switched off and on again starts from its default states (its
// parameters kept) and is posed at once.
//
// Write-back: a part property that a state stops animating goes back once to the
// value it had when the Animator first posed it, and is then left alone, so that
// game code may move it. The active flag and fields are never put back: they
// keep the last value a clip gave them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Quat.h"
#include "common/Vec.h"
#include "platform/scene/Component.h"

namespace pasture {

class AnimatorController;
namespace animation_detail {
struct AnimatorRuntime;
}

// --- controller assets --------------------------------------------------------

/// The controller in assets/animation/NAME.json, parsed once and shared by every
/// Animator that names it. Null when it is missing or broken: the reason is put
/// in `error` and logged the first time.
std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view name, std::string* error = nullptr);

/// A controller from JSON text (tests, tools). `name` appears in messages.
/// Null when broken, with the reason in `error`. Not cached.
std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view name, std::string_view jsonText,
                                                                  std::string* error);

/// Forgets every cached controller and clip file (tests that change the assets).
void ForgetAnimationAssets();

// --- procedural clips -----------------------------------------------------------

/// Length and looping of a procedural clip; a state's "loop" overrides `loop`.
struct ClipInfo {
  float length = 1.0f;  ///< seconds of one cycle at speed 1; above 0
  bool loop = true;
};

/// A part of the animated object, from ClipContext::Part. Invalid when the
/// object has no part of that name: the posing calls then do nothing, so clips
/// may name optional parts freely.
struct PartId {
  int index = -1;
  explicit operator bool() const { return index >= 0; }
};

/// What a procedural clip sees and writes while it is sampled. Offsets are in the
/// part's parent frame, turns in the part's own frame, both relative to the
/// part's rest pose (its pose when the Animator first posed it), so clips fit
/// any model proportions.
class ClipContext {
 public:
  /// Seconds into the current cycle: [0, length) when looping, else up to length.
  float Time() const { return time_; }
  /// Time() / Length(), 0..1.
  float Phase() const { return time_ / length_; }
  float Length() const { return length_; }
  /// Seconds since the state was entered at its playback rate, unbounded.
  float StateTime() const { return stateTime_; }
  /// A fixed value in [0, 1) per Animator, for phase offsets, so that a flock
  /// does not breathe in step.
  float Variation() const;

  /// Parameter values; 0 / false for names the controller lacks.
  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  bool GetBool(std::string_view name) const;

  /// The part of that name at any depth below the Animator's object. `name`
  /// must be a string literal (or keep its text as long as the Animator
  /// lives): lookups are cached by its address.
  PartId Part(const char* name);

  Vec3 RestPosition(PartId part) const;
  Quat RestRotation(PartId part) const;
  Vec3 RestScale(PartId part) const;

  /// Local position = rest + `offset`.
  void Move(PartId part, Vec3 offset);
  /// Local rotation = rest x Euler(`degrees`) (about z, then x, then y).
  void Turn(PartId part, Vec3 degrees);
  /// Local scale = rest x `factor`, per axis.
  void Stretch(PartId part, Vec3 factor);
  /// Local position and rotation given outright (a part carried by another).
  void Place(PartId part, Vec3 position, const Quat& rotation);

 private:
  friend struct animation_detail::AnimatorRuntime;
  ClipContext() = default;
  animation_detail::AnimatorRuntime* runtime_ = nullptr;
  int sampleSlot_ = 0;
  float time_ = 0.0f;
  float length_ = 1.0f;
  float stateTime_ = 0.0f;
};

using ClipFunction = void (*)(ClipContext&);

/// Registers a procedural clip. False (and an error logged) when the name is
/// taken or the length is not above 0.
bool RegisterClip(const char* name, ClipFunction function, ClipInfo info = {});

#define PASTURE_CLIP_JOIN2(a, b) a##b
#define PASTURE_CLIP_JOIN(a, b) PASTURE_CLIP_JOIN2(a, b)
/// PASTURE_REGISTER_CLIP("Sheep/Walk", SheepWalk, .length = 1.0f, .loop = true);
#define PASTURE_REGISTER_CLIP(NAME, FUNCTION, ...)                                         \
  [[maybe_unused]] static const bool PASTURE_CLIP_JOIN(pastureClipRegistered_, __LINE__) = \
      ::pasture::RegisterClip(NAME, FUNCTION, ::pasture::ClipInfo{__VA_ARGS__})

// --- the component ----------------------------------------------------------------

/// An initial parameter value given in scene data: {"name": "CurrentMotion", "value": 20}.
/// Ints take the value rounded, bools and triggers non-zero as set.
struct AnimatorParameterValue {
  std::string name;
  float value = 0.0f;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("value", value);
  }
};

/// Fast handle to a parameter for code that sets it every frame.
struct AnimatorParameterId {
  int index = -1;
  bool Valid() const { return index >= 0; }
};

class Animator : public Component {
  PASTURE_COMPONENT(Animator)
 public:
  PASTURE_PROFILE_FAMILY("animation")
  Animator();
  ~Animator() override;

  /// Scene data: the controller's name (assets/animation/NAME.json); empty for
  /// none. It is loaded when first needed; to change it later, SetController.
  std::string controller;
  /// Playback speed factor; 1 is normal, 0 stands still (no time passes, no
  /// events fire). Values below 0 count as 0.
  float speed = 1.0f;
  /// Scene data: parameter values applied over the controller's defaults.
  std::vector<AnimatorParameterValue> parameters;

  void Fields(FieldVisitor& v) override;
  /// Loads the controller and binds all its states' curves, so that a state
  /// first played in the middle of a stage allocates nothing.
  void OnLoaded() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  /// Loads the named controller and starts it from its default states.
  bool SetController(std::string_view name);
  /// Plays a parsed controller (null for none), from its default states.
  void SetControllerAsset(std::shared_ptr<const AnimatorController> asset);
  bool HasController() const;

  // Parameters. Unknown names and names of another type are reported once per
  // Animator and otherwise ignored; getters then give 0 / false.
  AnimatorParameterId ParameterIdOf(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(AnimatorParameterId id, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  void SetFloat(AnimatorParameterId id, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(AnimatorParameterId id, bool value);
  bool GetBool(std::string_view name) const;
  /// A trigger stays set until a transition uses it or ResetTrigger clears it.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // States. Layer 0 is the base layer; out-of-range layers read as empty.
  int LayerCount() const;
  /// Index of the layer of that name, or -1.
  int LayerIndex(std::string_view name) const;
  /// The layer's current state ("" without a controller).
  const std::string& CurrentStateName(int layer = 0) const;
  /// Cycles played of the current state: 1 = one length; grows past 1 (looping
  /// or not) for as long as the state plays.
  float NormalizedTime(int layer = 0) const;
  bool IsInState(std::string_view state, int layer = 0) const;
  /// A cross-fade into the current state is running.
  bool IsInTransition(int layer = 0) const;
  /// Switches at once (no cross-fade) to `state`, unless it is already the
  /// current state, which then plays on. False for an unknown state (reported
  /// once per Animator).
  bool Play(std::string_view state, int layer = 0);
  /// Switches at once to `state` at `normalizedTime` cycles, restarting it when
  /// it is already playing. Events from that time on fire.
  bool Play(std::string_view state, int layer, float normalizedTime);

  /// Finds the parts again and takes their present poses as rest poses (after
  /// the model under this object was rebuilt).
  void Rebind();

 private:
  std::unique_ptr<animation_detail::AnimatorRuntime> runtime_;
};

}  // namespace pasture
