/*
 * Start begins the opening fade and Update polls for its end, then switches the cover off. Update
 * also turns each pointer press into a tap ring. NextDog and SetMusicLevel are registered by name
 * in Methods and work on the shared managers, doing without those that are absent.
 */
#include "app/lab/sandbox/SandboxDirector.h"

#include "core/EffectManager.h"
#include "core/EffectType.h"
#include "core/FadeScreenController.h"
#include "core/SEName.h"
#include "core/SoundManager.h"
#include "herding/DogManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/window/Input.h"
#include "rendering/ResolutionManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pasture {

PASTURE_REGISTER_COMPONENT(SandboxDirector);

void SandboxDirector::Fields(FieldVisitor& v) {
  v("fadeInSpeed", fadeInSpeed);
  v("musicReadout", musicReadout);
}

void SandboxDirector::Methods(MethodVisitor& m) {
  m("NextDog", &SandboxDirector::NextDog);
  m("SetMusicLevel", &SandboxDirector::SetMusicLevel);
}

void SandboxDirector::Start() {
  FadeScreenController* fade = FadeScreenController::Instance;
  if (fade == nullptr) return;
  fade->FadeIn(fadeInSpeed);
  fadingIn = true;
}

void SandboxDirector::Update() {
  FadeScreenController* fade = FadeScreenController::Instance;
  // `fadingIn` limits this to the fade begun in Start; a cover used later is left alone.
  if (fadingIn && fade != nullptr && fade->fadeCompleted) {
    fade->SetActiveFade(false);
    fadingIn = false;
  }
  if (input::PointerDown()) ShowTap(input::PointerPosition());
}

void SandboxDirector::ShowTap(Vec2 _screen) {
  EffectManager* effects = EffectManager::Instance;
  const ResolutionManager* resolution = ResolutionManager::Instance;
  if (effects == nullptr || resolution == nullptr) return;
  // The tap ring lives under the canvas, placed from the canvas's centre.
  const Vec3 ui = resolution->ConvertScreenToUI({_screen.x, _screen.y, 0.0f});
  // Moves the origin from the canvas's corner to its centre: on a canvas of 1000 by 600, the point
  // (600, 300) becomes (100, 0).
  const Vec3 fromCentre{ui.x - 0.5f * static_cast<float>(resolution->backBufferUI_Width),
                        ui.y - 0.5f * static_cast<float>(resolution->backBufferUI_Height), 0.0f};
  effects->Play(EffectType::TapScreeen, fromCentre, 1.0f, 1.0f);
}

void SandboxDirector::NextDog() {
  DogManager* dogs = DogManager::Instance;
  // Leaving at zero dogs also keeps the modulo below from dividing by zero.
  if (dogs == nullptr || dogs->DogCount() == 0) return;
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::Decide);
  // Of three dogs, 2 wraps to 0. A negative index counts as 0, so dog 1 is chosen next.
  dogs->SelectDog((std::max(dogs->ActiveIndex(), 0) + 1) % dogs->DogCount());
}

void SandboxDirector::SetMusicLevel(float _level) {
  const float level = std::clamp(_level, 0.0f, 1.0f);
  if (SoundManager* sound = SoundManager::Instance) {
    sound->SetBGMVolume(level);
    sound->PlaySE(SEName::Count, 0.6f);
  }
  // The readout follows the clamped level even without a sound manager; 0.456 rounds to "46%".
  if (TextLabel* label = musicReadout.Get()) {
    label->SetText(std::to_string(static_cast<int>(std::lround(level * 100.0f))) + "%", label->fontIndex);
  }
}

}  // namespace pasture
