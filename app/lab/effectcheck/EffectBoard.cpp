// The effect board: actors moved along fixed paths and effects played on
// fixed intervals, so a picture at a given second is always the same.
#include "app/lab/effectcheck/EffectBoard.h"

#include "common/Quat.h"
#include "core/EffectManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(EffectBoard);

namespace {

// True once per `interval`, counting `wait` down by `dt`.
bool Due(float& wait, float interval, float dt) {
  // The overshoot stays in `wait`, so the average rate holds whatever the frame time. With
  // interval 0.12 and dt 0.05, a wait of 0 goes to -0.05, fires and becomes 0.07, then 0.02, then
  // -0.03, which fires again. One call fires once at most, and an interval of 0 or less counts as
  // one second.
  wait -= dt;
  if (wait > 0.0f) return false;
  wait += interval > 0.0f ? interval : 1.0f;
  return true;
}

}  // namespace

void EffectBoard::Fields(FieldVisitor& v) {
  v("runner", runner);
  v("runnerCenter", runnerCenter);
  v("runnerRadius", runnerRadius);
  v("runnerTurnSpeed", runnerTurnSpeed);
  v("wader", wader);
  v("waderFrom", waderFrom);
  v("waderTo", waderTo);
  v("waderTime", waderTime);
  v("barker", barker);
  v("barkScale", barkScale);
  v("hitTarget", hitTarget);
  v("tapPosition", tapPosition);
  v("dustInterval", dustInterval);
  v("splashInterval", splashInterval);
  v("barkInterval", barkInterval);
  v("hitInterval", hitInterval);
  v("tapInterval", tapInterval);
}

void EffectBoard::Update() {
  const float dt = Engine::Current().DeltaTime();
  time_ += dt;
  EffectManager* effects = EffectManager::Instance;

  if (Object* r = runner.Get()) {
    // The angle comes from total time, not from the last position, so no error builds up: at 90
    // degrees per second, second 1 puts the runner at +x of the centre.
    const float a = time_ * runnerTurnSpeed * quat::kDegToRad;
    const Vec3 out(std::sin(a), 0.0f, std::cos(a));
    r->SetPosition(runnerCenter + out * runnerRadius);
    // Facing along the circle, whichever way it turns.
    r->SetRotation(quat::LookRotation(Vec3(out.z, 0.0f, -out.x) * (runnerTurnSpeed >= 0.0f ? 1.0f : -1.0f), vec::Up));
    // The manager is tested first, so the wait stands still while there is none.
    if (effects != nullptr && Due(dustWait_, dustInterval, dt)) {
      effects->Play(EffectType::DogRunning, r->Position(), 0.5f, 10.0f);
    }
  }
  if (Object* w = wader.Get()) {
    const float span = waderTime > 0.0f ? waderTime : 1.0f;
    // The phase runs from 0 to 2, below 1 on the way out and above it on the way back. With
    // waderTime 2, second 3 gives phase 1.5 and t 0.5: halfway, heading back.
    const float phase = std::fmod(time_ / span, 2.0f);
    const float t = phase < 1.0f ? phase : 2.0f - phase;
    w->SetPosition(waderFrom + (waderTo - waderFrom) * t);
    w->SetRotation(quat::LookRotation(phase < 1.0f ? waderTo - waderFrom : waderFrom - waderTo, vec::Up));
    if (effects != nullptr && Due(splashWait_, splashInterval, dt)) {
      effects->Play(EffectType::WaterSplash, w->Position(), 1.0f, 1.0f);
    }
  }
  // The movers above go on without an effect manager; what follows only plays effects.
  if (effects == nullptr) return;
  if (const Object* b = barker.Get(); b != nullptr && Due(barkWait_, barkInterval, dt)) {
    effects->Play(EffectType::DogBarking, b->Position(), barkScale, 3.0f);
  }
  if (const Object* h = hitTarget.Get(); h != nullptr && Due(hitWait_, hitInterval, dt)) {
    effects->Play(EffectType::Hit, h->Position() + vec::Up, 3.0f, 1.0f);
  }
  if (Due(tapWait_, tapInterval, dt)) effects->Play(EffectType::TapScreeen, tapPosition, 1.0f, 1.0f);
}

}  // namespace pasture
