// The Sandbox's own glue between its interface and the game services: the
// screen uncovers when the scene starts (and the spent cover is put away, so
// that no frame draws a clear quad over the whole screen), the dog button
// hands the commands to the next dog, the music slider's level is shown
// beside it, and every tap, on the stage or on a control, shows a tap ring
// under the finger.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UI.h"

namespace pasture {

class SandboxDirector : public Component {
  PASTURE_COMPONENT(SandboxDirector)

 public:
  /// Playback speed of the opening fade (1 is the fade's own pace).
  float fadeInSpeed = 1.0f;
  /// Shows the music level in percent; none for no readout.
  Ref<TextLabel> musicReadout;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void Update() override;

  /// Makes the dog after the active one the active one (wrapping round).
  void NextDog();
  /// The music level, 0 to 1: the sound manager plays at it and the readout shows it.
  void SetMusicLevel(float _level);

 private:
  /// The tap ring at screen pixel `_screen` (origin bottom-left).
  void ShowTap(Vec2 _screen);

  bool fadingIn = false;
};

}  // namespace pasture
