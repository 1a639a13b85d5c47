// The Animator's states in time: each layer's current state advanced by its
// rate, transitions taken when their exit time and conditions hold, cross-fades
// run to their end, and states played by name.
#include "platform/animation/internal/AnimatorRuntime.h"

#include "platform/files/Log.h"

#include <algorithm>
#include <bit>

namespace pasture::animation_detail {

// State speed times its optional parameter: 1.5 and 2 give 3. Clamping at zero keeps state time
// from running backwards, which the event and exit time checks rely on.
float AnimatorRuntime::Rate(const StateDef& s) const {
  float r = s.speed;
  if (s.speedParameter >= 0) r *= values[static_cast<std::size_t>(s.speedParameter)];
  return r > 0.0f ? r : 0.0f;  // also NaN
}

// A state that doesn't loop stays ready once past its exit time. A looping one is ready only in
// the step that crosses it: with exit 0.75, going from 1.7 to 1.8 rounds passes 1.75 and counts,
// while going from 1.8 to 1.9 must wait for 2.75.
bool AnimatorRuntime::ExitTimeReached(const StateDef& s, float exitTime, double prevTime, double time) {
  const double e = exitTime;
  const double now = time / s.length;
  if (!s.loop) return now >= e;
  if (now < e) return false;
  const double lastCrossing = e + std::floor(now - e);
  return lastCrossing > prevTime / s.length;
}

bool AnimatorRuntime::Holds(const Condition& c) const {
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

// With no conditions all_of is true, so the exit time alone decides; with neither, the transition
// is ready at once.
bool AnimatorRuntime::Ready(const TransitionDef& t, const LayerRuntime& ls, const StateDef& current) const {
  if (t.hasExitTime && !ExitTimeReached(current, t.exitTime, ls.prevTime, ls.time)) return false;
  return std::all_of(t.conditions.begin(), t.conditions.end(), [this](const Condition& c) { return Holds(c); });
}

// Clears the triggers it used, so one SetTrigger drives one transition. Layers advance in order,
// so a later layer no longer sees a trigger that an earlier one consumed.
void AnimatorRuntime::Fire(LayerRuntime& ls, const TransitionDef& t) {
  for (const Condition& c : t.conditions) {
    if (c.op == ConditionOp::Trigger) values[static_cast<std::size_t>(c.parameter)] = 0.0f;
  }
  // The old state keeps its time and plays on while it fades. Only a positive duration starts a
  // fade, which keeps Pose from dividing by zero.
  if (t.duration > 0.0f) {
    ls.from = ls.state;
    ls.fromTime = ls.time;
    ls.fade = 0.0f;
    ls.fadeDuration = t.duration;
  } else {
    ls.from = -1;
  }
  ls.state = t.to;
  // Time left over from this step isn't carried into the new state. An event at time zero is
  // collected in the next step that moves time, since the interval includes its start.
  ls.time = 0.0;
  ls.prevTime = 0.0;
}

void AnimatorRuntime::Advance(std::size_t l, float dt) {
  const LayerDef& def = controller->layers[l];
  LayerRuntime& ls = layers[l];
  const StateDef& current = def.states[static_cast<std::size_t>(ls.state)];
  ls.prevTime = ls.time;
  ls.time += static_cast<double>(dt * Rate(current));
  // Done before transitions, so events passed in a state's last step still fire. A state being
  // faded out collects none.
  CollectEvents(current, ls.prevTime, ls.time);
  if (ls.from >= 0) {
    ls.fromTime += static_cast<double>(dt * Rate(def.states[static_cast<std::size_t>(ls.from)]));
    // The fade runs on the Animator's time and ignores the speed of either state.
    ls.fade += dt;
    if (ls.fade >= ls.fadeDuration) ls.from = -1;
  }
  if (ls.from >= 0) return;  // a cross-fade runs to its end
  // Transitions from any state come before the state's own, the first ready one wins, and a layer
  // takes at most one per step.
  for (const TransitionDef& t : def.anyTransitions) {
    if (t.to == ls.state && !t.canTransitionToSelf) continue;
    if (Ready(t, ls, current)) return Fire(ls, t);
  }
  for (const TransitionDef& t : def.stateTransitions[static_cast<std::size_t>(ls.state)]) {
    if (Ready(t, ls, current)) return Fire(ls, t);
  }
}

void AnimatorRuntime::Tick(float dt) {
  // An event handler that switches this object off and on again must not
  // start a second frame inside this one.
  if (ticking || !Ensure()) return;
  ticking = true;
  if (!variationSet) {
    variationSet = true;
    const Vec3 p = owner->GetObject().Position();
    std::uint32_t h = 2166136261u;
    for (const float f : {p.x, p.y, p.z}) h = (h ^ std::bit_cast<std::uint32_t>(f)) * 16777619u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The top 24 bits fit a float exactly, giving a value from 0 up to but not including 1. It
    // depends only on the object's position at the first tick, so the same placement gives the
    // same variation.
    variation = static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
  }
  pending.clear();
  for (std::size_t l = 0; l < layers.size(); ++l) Advance(l, dt);
  Pose();
  Apply();
  // Handlers run last and see the finished pose.
  Dispatch();
  ticking = false;
}

LayerRuntime* AnimatorRuntime::Layer(int layer) {
  if (!Ensure() || layer < 0 || static_cast<std::size_t>(layer) >= layers.size()) return nullptr;
  return &layers[static_cast<std::size_t>(layer)];
}

int AnimatorRuntime::StateIndex(int layer, std::string_view name) const {
  const auto& states = controller->layers[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const StateDef& AnimatorRuntime::Current(int layer) const {
  const LayerRuntime& ls = layers[static_cast<std::size_t>(layer)];
  return controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.state)];
}

// Jumps without a fade. Setting both times to the start point keeps skipped events from firing:
// 0.5 in a 4 second state starts at 2 seconds, and earlier events stay silent.
bool AnimatorRuntime::Play(std::string_view state, int layer, bool restart, float normalizedTime) {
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
  ls->time = ls->prevTime = std::max(0.0, static_cast<double>(normalizedTime) * def.length);
  ls->from = -1;
  return true;
}

}  // namespace pasture::animation_detail
