// The screen fade: one full-screen image driven by an Animator through six
// fade states (cover the screen, uncover it, and the half covers behind
// menus). Each fade's clip ends with an event that calls CompleteFade, which
// callers poll as fadeCompleted.
//
// Wherever the cover shows it takes the pointer, so that nothing under a
// screen going dark (or under the half cover behind a menu) can be pressed
// or tapped; once clear it lets every touch through. The prefab
// (assets/prefabs/FadeScreen.json) is a canvas of its own at sortingOrder
// 100: canvases that must stay above the half cover (pause menu, results,
// options) use higher orders, the stage's controls lower ones.
#pragma once

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UI.h"

namespace pasture {

class FadeScreenController : public Component {
  PASTURE_COMPONENT(FadeScreenController)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  /// The animation controller on the same object.
  Ref<Animator> anim;
  /// The scene's fade; set when the scene starts.
  static inline FadeScreenController* Instance = nullptr;
  /// False while a fade runs; true once the running fade's animation has
  /// reached its end. Callers may clear it themselves after acting on it.
  bool fadeCompleted = false;
  /// The full-screen image on the same object.
  Ref<Image> image;

  /// Uncovers the screen ("FadeIn"). `_speed`: playback speed, 1 is normal;
  /// 0 or less plays at 1 (a call by name passes 0).
  void FadeIn(float _speed = 1.0f);
  /// Covers the screen ("FadeOut").
  void FadeOut(float _speed = 1.0f);
  /// From the half cover to clear ("FadeHalfToZero").
  void FadeHalfToZero(float _speed = 1.0f);
  /// From clear to the half cover ("FadeZeroToHalf").
  void FadeZeroToHalf(float _speed = 1.0f);
  /// From fully covered to the half cover ("FadeOneToHalf").
  void FadeOneToHalf(float _speed = 1.0f);
  /// From the half cover to fully covered ("FadeHalfToOne").
  void FadeHalfToOne(float _speed = 1.0f);
  /// Shows or hides the image without touching the animation.
  void SetActiveFade(bool _active);
  /// Called by the end of each fade animation.
  void CompleteFade();

  FadeScreenController() = default;
  ~FadeScreenController() override;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Fade(const char* _state, float _speed);
  void FindParts();
};

}  // namespace pasture
