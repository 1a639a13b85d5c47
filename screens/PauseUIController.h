// The pause screen: its opening and closing animation, its sounds, the music
// turned down while it is open, and the flock's count against the clear
// threshold once the opening has got far enough to show them.
#pragma once

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pasture {

class NumberController;

class PauseUIController : public Component {
  PASTURE_COMPONENT(PauseUIController)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  /// Music level while the pause screen is open (a factor on the option).
  static constexpr float kPausedBGMVolume = 0.3f;

  /// The pause screen's animation controller, with the states "In" and "Out";
  /// the one on this object when unset.
  Ref<Animator> anim;
  /// The flock's count and the clear threshold.
  Ref<NumberController> scoreNumber;
  Ref<NumberController> clearNumber;
  /// The closing animation has ended.
  bool closingCompleted = false;
  /// The opening has reached the point where the figures show.
  bool showSheepAmount = false;

  /// Plays the opening, turns the music down.
  void Open();
  /// The back button: closes the screen and goes back to the stage.
  void Close();
  /// For the buttons that leave the stage (with UIManager's Restart or
  /// ReturnToMenu): closes the screen and lets the fade-out begin.
  void CloseAndTransition();
  /// Event at the end of "Out".
  void CompleteClosing();
  /// Event of "In".
  void ShowSheepAmount();
  /// Open and not closing (the back key closes only an open screen).
  bool IsOpen() const;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Update() override;

 private:
  static void SetShown(NumberController* _number, bool _on);
};

}  // namespace pasture
