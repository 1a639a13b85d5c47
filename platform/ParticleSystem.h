// Particle effects: the play state that game code drives. An effect is
// playing, paused or stopped; stopping lets live particles fade unless it
// clears them; calls reach child effects too unless told otherwise. The
// renderer emits and draws the particles from this state; headless runs keep
// the state and the timing alone.
#pragma once

#include "platform/Component.h"

namespace pasture {

class ParticleSystem : public Component {
  PASTURE_COMPONENT(ParticleSystem)
 public:
  /// Named effect definition the renderer draws ("DogRunning", "BarkRing"...).
  std::string effect;
  /// Seconds one cycle lasts; a looping effect starts over after it.
  float duration = 1.0f;
  bool loop = false;
  /// Start playing whenever the object is switched on.
  bool playOnAwake = true;
  float simulationSpeed = 1.0f;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  /// Stops emitting; with `clear` the live particles vanish at once.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);

  bool IsPlaying() const { return state_ == State::Playing; }
  bool IsPaused() const { return state_ == State::Paused; }
  bool IsStopped() const { return state_ == State::Stopped; }
  /// Seconds into the current cycle.
  float Time() const { return time_; }
  /// True while particles of a stopped effect are still fading out.
  bool IsAlive() const { return state_ != State::Stopped || fading_ > 0.0f; }

 private:
  enum class State { Stopped, Playing, Paused };
  template <class F>
  void ForTree(bool withChildren, F f);
  State state_ = State::Stopped;
  float time_ = 0.0f;
  float fading_ = 0.0f;
};

}  // namespace pasture
