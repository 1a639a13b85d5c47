// The sound board's walk through the sound manager.
#include "app/lab/soundboard/SoundBoard.h"

#include "core/SoundManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(SoundBoard);

namespace {

constexpr int kCueCount = 20;  // the named cues before the sheep cries

}  // namespace

void SoundBoard::Fields(FieldVisitor& v) {
  v("interval", interval);
  v("step", step);
}

void SoundBoard::Update() {
  SoundManager* sound = SoundManager::Instance;
  if (sound == nullptr) return;
  wait_ -= Engine::Current().DeltaTime();
  if (wait_ > 0.0f) return;
  // Starts afresh, dropping any overshoot, so a long frame still takes one step only.
  wait_ = interval;
  const int s = step++;
  // Steps 0 to 19 are cast straight to SEName, so the walk relies on the enum's order. Steps 20 to
  // 28 go to the switch, and from 29 on nothing plays though `step` keeps counting.
  if (s < kCueCount) return sound->PlaySE(static_cast<SEName>(s));
  switch (s - kCueCount) {
    case 0: case 1: case 2: case 3: return sound->PlaySERandomSheep();
    // Turned down for both jingles, then restored in case 7 before the title's end.
    case 4: return sound->SetBGMVolume(0.3f);
    case 5: return sound->PlayJingle(true);
    case 6: return sound->PlayJingle(false);
    case 7: return sound->SetBGMVolume(1.0f);
    case 8: return sound->EndTitleBGM();
    default: return;
  }
}

}  // namespace pasture
