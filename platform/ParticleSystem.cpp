/*
 * Keeps the play state and clock of a particle effect, which other code reads to decide what to
 * draw. Update moves the clock by scaled frame time, wraps a looping cycle, and stops a one-shot
 * at its end. The control calls go through ForTree, which applies one small function to this
 * system and, on request, to those below it.
 */
#include "platform/ParticleSystem.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Object.h"

#include <vector>

namespace pasture {

PASTURE_REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::Fields(FieldVisitor& v) {
  v("effect", effect);
  v("duration", duration);
  v("loop", loop);
  v("playOnAwake", playOnAwake);
  v("simulationSpeed", simulationSpeed);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) {
    state_ = State::Playing;
    time_ = 0.0f;
  }
}

void ParticleSystem::OnDisable() {
  state_ = State::Stopped;
  fading_ = 0.0f;
}

void ParticleSystem::Update() {
  const float dt = Engine::Current().DeltaTime() * simulationSpeed;
  // Runs before the state check, because a stopped effect still has to count its fade down.
  if (fading_ > 0.0f) fading_ -= dt;
  if (state_ != State::Playing) return;
  time_ += dt;
  if (time_ >= duration) {
    if (loop && duration > 0.0f) {
      // Removes whole cycles at once: with duration 2 and time_ 5, 2 x 2 is taken off and 1
      // remains.
      time_ -= duration * static_cast<float>(static_cast<int>(time_ / duration));
    } else {
      // A one-shot effect ends by itself; its last particles fade for a cycle.
      state_ = State::Stopped;
      fading_ = duration;
      time_ = 0.0f;
    }
  }
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F f) {
  f(*this);
  if (!withChildren) return;
  std::vector<ParticleSystem*> all;
  for (Object* child : GetObject().Children()) child->GetComponentsInChildren(all, true);
  for (ParticleSystem* p : all) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    if (p.state_ == State::Stopped) p.time_ = 0.0f;
    p.state_ = State::Playing;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    if (p.state_ == State::Playing) p.state_ = State::Paused;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForTree(withChildren, [clear](ParticleSystem& p) {
    // An effect already stopped keeps its running fade, so a repeated Stop does not restart it.
    if (p.state_ != State::Stopped) p.fading_ = clear ? 0.0f : p.duration;
    p.state_ = State::Stopped;
    p.time_ = 0.0f;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) { p.fading_ = 0.0f; });
}

}  // namespace pasture
