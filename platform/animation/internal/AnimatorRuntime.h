// The Animator's run-time state, shared by its files: the controller and
// its parameters (Animator.cpp), the parts it poses with their rest poses and
// the states' bindings to them (AnimatorPose.cpp), state playback and
// transitions (AnimatorPlayback.cpp), and the events due this frame
// (AnimatorEvents.cpp). Nothing outside platform/animation/ includes it.
#pragma once

#include "common/Quat.h"
#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/animation/Animation.h"
#include "platform/render/ColorTarget.h"
#include "platform/scene/Object.h"
#include "platform/animation/internal/ControllerAsset.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pasture::animation_detail {

/// Parts an Animator usually poses (an actor has about a dozen); more grow the
/// list once, when first posed.
constexpr std::size_t kReservedParts = 24;
/// Events one Animator fires in one frame; further ones that frame are dropped
/// (and reported once).
constexpr std::size_t kMaxEventsPerFrame = 32;
/// Cycles of a looping state whose events one step fires; a longer stall skips
/// the older cycles' events rather than calling the same method dozens of times.
constexpr double kMaxEventCyclesPerStep = 4.0;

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
inline Quat EulerDegrees(Vec3 degrees) {
  const Vec3 h = degrees * (0.5f * quat::kDegToRad);
  const float cx = std::cos(h.x), sx = std::sin(h.x);
  const float cy = std::cos(h.y), sy = std::sin(h.y);
  const float cz = std::cos(h.z), sz = std::sin(h.z);
  // yaw (about y) x pitch (about x) x roll (about z)
  const Quat yx(cy * cx, cy * sx, sy * cx, -sy * sx);
  return yx * Quat(cz, 0.0f, 0.0f, sz);
}

/// Blends that skip the work at their ends, where nearly every frame is.
inline Vec3 Mix(Vec3 a, Vec3 b, float t) { return t >= 1.0f ? b : t <= 0.0f ? a : vec::Lerp(a, b, t); }
inline Vec4 Mix(Vec4 a, Vec4 b, float t) { return t >= 1.0f ? b : t <= 0.0f ? a : a + (b - a) * t; }
inline Quat Mix(const Quat& a, const Quat& b, float t) { return t >= 1.0f ? b : t <= 0.0f ? a : quat::Slerp(a, b, t); }

inline Vec4 ToVec4(Rgba c) { return {c.r, c.g, c.b, c.a}; }
inline Rgba ToRgba(Vec4 v) { return {v.x, v.y, v.z, v.w}; }

struct PartPose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  Vec4 color{1.0f};
  bool active = true;
};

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

struct PartName {
  const char* key;  // the caller's pointer
  std::string name;
  int part;
};

struct LayerRuntime {
  int state = 0;
  double time = 0.0;  // seconds of the current state at its playback rate
  double prevTime = 0.0;
  int from = -1;  // the state being faded out, or -1
  double fromTime = 0.0;
  float fade = 0.0f;
  float fadeDuration = 0.0f;
};

struct StateBinding {
  bool bound = false;
  std::vector<int> curveParts;                // per curve: the part, or -1 when missing
  std::vector<ComponentRef> curveComponents;  // per curve: a field curve's component
};

struct FieldWrite {
  ComponentRef component;
  const Curve* curve;
  float value;
};

struct AnimatorRuntime {
  Animator* owner = nullptr;
  std::shared_ptr<const AnimatorController> controller;
  bool triedLoad = false;
  std::string attemptedName;
  std::vector<float> values;  // per parameter; ints and bools as whole numbers
  std::vector<LayerRuntime> layers;
  std::vector<std::vector<StateBinding>> bindings;  // [layer][state]
  std::vector<Part> parts;
  std::vector<PartName> names;
  std::vector<const ClipEvent*> pending;
  std::vector<FieldWrite> fieldWrites;
  float variation = 0.0f;
  bool variationSet = false;
  bool wasDisabled = false;
  bool ticking = false;
  bool reportedParameter = false;
  bool reportedState = false;
  bool reportedReceiver = false;
  bool reportedOverflow = false;
  const char* ObjectName() const { return owner->ObjectPtr() != nullptr ? owner->GetObject().Name().c_str() : "?"; }

  bool Ensure();
  void Start(std::shared_ptr<const AnimatorController> asset);
  void ResetStates();

  // --- parameters ---

  int Parameter(std::string_view name, ParameterType type, bool report);
  bool ValidId(AnimatorParameterId id, ParameterType type) const;
  float Value(int index) const { return index >= 0 ? values[static_cast<std::size_t>(index)] : 0.0f; }

  // --- parts ---

  /// The part for `object`, added when new; `rest` takes its rest pose now
  /// if it has none yet.
  int AddPart(Object* object, bool rest = true);
  void TakeRest(Part& p);
  int PartByName(const char* name);
  ColorTarget* ColorOf(const Part& p) const;

  /// Finds the objects and components a state's curves pose. `early`: while
  /// the Animator is being loaded, ahead of the state's first frame; a state
  /// with a target that is not there yet is left to bind when it first plays
  /// (and to report it then), and no rest pose is taken.
  void Bind(std::size_t layer, std::size_t state, bool early = false);
  Component* FieldComponent(Object& target, const Curve& curve) const;
  bool AllTargetsPresent(const StateDef& def);

  /// Binds every state of the controller now, so that playing one for the
  /// first time in the middle of a stage finds everything ready.
  void Prepare();
  void RestoreAndForgetParts();

  // --- playback ---

  float Rate(const StateDef& s) const;
  void CollectEvents(const StateDef& s, double from, double to);
  static bool ExitTimeReached(const StateDef& s, float exitTime, double prevTime, double time);
  bool Holds(const Condition& c) const;
  bool Ready(const TransitionDef& t, const LayerRuntime& ls, const StateDef& current) const;

  void Fire(LayerRuntime& ls, const TransitionDef& t);
  void Advance(std::size_t l, float dt);
  void Sample(std::size_t l, int stateIndex, double time, int slot);
  void Pose();
  void Apply();
  void Dispatch();
  void Tick(float dt);
  LayerRuntime* Layer(int layer);
  int StateIndex(int layer, std::string_view name) const;
  const StateDef& Current(int layer) const;

  bool Play(std::string_view state, int layer, bool restart, float normalizedTime);
};

}  // namespace pasture::animation_detail
