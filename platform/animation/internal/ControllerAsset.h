// The parsed, immutable form of controller and keyframe-clip assets that every
// Animator playing them shares; checked once when read, so playback trusts it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/animation/Animation.h"
#include "platform/scene/Methods.h"

namespace pasture {
namespace animation_detail {

enum class ParameterType : std::uint8_t { Float, Int, Bool, Trigger };

struct ParameterDef {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultValue = 0.0f;  // ints and bools as 0/1 in a float
};

enum class CurveProperty : std::uint8_t { LocalPosition, LocalRotation, LocalScale, Color, Alpha, Active, Field };

struct Curve {
  std::string path;
  CurveProperty property = CurveProperty::LocalPosition;
  std::string component;     // Field curves: the component's type name
  std::string field;         // and its declared field (bool, int or float)
  bool constant = false;     // stepped instead of linear
  std::vector<float> times;  // ascending
  std::vector<Vec4> values;  // one per time; unused components are 0
};

struct ClipEvent {
  float time = 0.0f;  // seconds within one cycle
  std::string method;
  MethodArgument argument;
};

struct KeyframeClip {
  std::string name;
  float length = 1.0f;
  bool loop = false;
  std::vector<Curve> curves;  // colour curves before alpha curves
  std::vector<ClipEvent> events;
};

struct ProceduralClip {
  const char* name = nullptr;
  ClipFunction function = nullptr;
  ClipInfo info;
};

struct StateDef {
  std::string name;
  const ProceduralClip* procedural = nullptr;
  std::shared_ptr<const KeyframeClip> keyframes;
  float length = 1.0f;
  bool loop = true;
  float speed = 1.0f;
  int speedParameter = -1;        // a float parameter multiplying `speed`, or -1
  std::vector<ClipEvent> events;  // the clip's and the state's, by time
};

enum class ConditionOp : std::uint8_t { Equals, NotEquals, Greater, Less, IsTrue, IsFalse, Trigger };

struct Condition {
  int parameter = -1;
  ConditionOp op = ConditionOp::Equals;
  float threshold = 0.0f;
};

struct TransitionDef {
  int from = -1;  // -1: from any state
  int to = 0;
  std::vector<Condition> conditions;
  bool hasExitTime = false;
  float exitTime = 0.0f;  // cycles
  float duration = 0.0f;  // seconds of cross-fade
  bool canTransitionToSelf = false;
};

struct LayerDef {
  std::string name;
  float weight = 1.0f;
  int defaultState = 0;
  std::vector<StateDef> states;
  std::vector<TransitionDef> anyTransitions;
  std::vector<std::vector<TransitionDef>> stateTransitions;  // per state
};

/// Looks a procedural clip up by name; null when none is registered.
const ProceduralClip* FindProceduralClip(std::string_view name);

/// Samples a curve at `time` seconds.
Vec4 SampleCurve(const Curve& curve, float time);

}  // namespace animation_detail

class AnimatorController {
 public:
  std::string name;
  std::vector<animation_detail::ParameterDef> parameters;
  std::vector<animation_detail::LayerDef> layers;

  int ParameterIndex(std::string_view parameter) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      if (parameters[i].name == parameter) return static_cast<int>(i);
    }
    return -1;
  }
};

}  // namespace pasture
