/*
 * Drives two optional particle effects as one. Starting, stopping and pausing go through ForBoth,
 * which skips the circle when the point's own call already reaches it as a child, while the state
 * queries ask each effect directly.
 */
#include "herding/ForeShadow.h"

#include "platform/scene/Object.h"

namespace pasture {

namespace {

// The circle is meant to hang under the point, which then carries it; a
// scene that put it elsewhere still gets it started and stopped with it.
bool CarriedBy(const ParticleSystem& _effect, const ParticleSystem* _carrier) {
  if (_carrier == nullptr) return false;
  for (const Object* o = &_effect.GetObject(); o != nullptr; o = o->Parent()) {
    if (o == &_carrier->GetObject()) return true;
  }
  return false;
}

// Every action passed in must include children, because a carried circle gets no call of its own.
template <class F>
void ForBoth(const ForeShadow& _shadow, F _act) {
  ParticleSystem* point = _shadow.redPoint.Get();
  ParticleSystem* circle = _shadow.yellowCircle.Get();
  if (point != nullptr) _act(*point);
  if (circle != nullptr && !CarriedBy(*circle, point)) _act(*circle);
}

}  // namespace

void ForeShadow::Play(float _speed) {
  // Speed is set on each effect separately, since ForBoth would pass over a carried circle, and
  // before the start so that it holds from the first frame.
  if (ParticleSystem* point = redPoint.Get()) point->simulationSpeed = _speed;
  if (ParticleSystem* circle = yellowCircle.Get()) circle->simulationSpeed = _speed;
  ForBoth(*this, [](ParticleSystem& _effect) { _effect.Play(true); });
}

void ForeShadow::Stop() {
  ForBoth(*this, [](ParticleSystem& _effect) { _effect.Stop(true, true); });
}

bool ForeShadow::isPlaying() const {
  const ParticleSystem* point = redPoint.Get();
  const ParticleSystem* circle = yellowCircle.Get();
  return (point != nullptr && point->IsPlaying()) || (circle != nullptr && circle->IsPlaying());
}

bool ForeShadow::isStopped() const {
  const ParticleSystem* point = redPoint.Get();
  const ParticleSystem* circle = yellowCircle.Get();
  // With neither effect present this is true and isPlaying is false.
  return (point == nullptr || point->IsStopped()) && (circle == nullptr || circle->IsStopped());
}

bool ForeShadow::HasEffect() const { return redPoint.Get() != nullptr || yellowCircle.Get() != nullptr; }

void ForeShadow::SetPaused(bool _paused) {
  ForBoth(*this, [_paused](ParticleSystem& _effect) {
    // The state checks keep a stopped effect from being started by the end of a pause. For a
    // carried circle the point's state decides.
    if (_paused && _effect.IsPlaying()) _effect.Pause(true);
    if (!_paused && _effect.IsPaused()) _effect.Play(true);
  });
}

}  // namespace pasture
