// The stage number on the results screen: one animation state per stage,
// each ending in the event that starts the count.
#pragma once

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <array>
#include <string>

namespace pasture {

class GoalUIController;

class StageNumberController : public Component {
  PASTURE_COMPONENT(StageNumberController)

 public:
  static constexpr int kStageCount = 12;

  Ref<GoalUIController> goalUI;
  /// The number's animation controller; the one on this object when unset.
  Ref<Animator> anim;
  /// "ShowStageNumber01" … "ShowStageNumber12", per stage index; built
  /// once loaded.
  std::array<std::string, kStageCount> strStagenumberAnimation;

  /// Plays the current stage's state (the first stage's without a game
  /// status, as in a stage started on its own).
  void Show();
  /// Event at the end of each state.
  void ChangeStatus();
  /// The current stage's index, 0..11; 0 without a status manager or
  /// outside a stage.
  static int StageIndex();

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void OnLoaded() override;
  void Awake() override;

 private:
  void BuildNames();
};

}  // namespace pasture
