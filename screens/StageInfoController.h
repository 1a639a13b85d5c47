// The main menu's information box for the selected stage: its number
// picture, its name in the current language, the best count and the counts
// needed for a clear and for a perfect.
#pragma once

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UI.h"
#include "screens/NumberController.h"

#include <array>
#include <string>

namespace pasture {

class StageInfoController : public Component {
  PASTURE_COMPONENT(StageInfoController)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  static constexpr int kStageCount = 12;

  /// The box's animation controller; the one on this object when unset.
  Ref<Animator> anim;
  Ref<NumberController> bestScore;
  Ref<NumberController> forClear;
  Ref<NumberController> forPerfect;
  Ref<TextLabel> stageName;
  /// The animation controller of the stage number picture.
  Ref<Animator> stageNumber;
  /// "StageNumber_None", then "StageNumber_1" .. "StageNumber_12".
  std::array<std::string, kStageCount + 1> stageNumberAnimation;
  /// The stage shown; -1 while the box is hidden.
  int stageIndex = -1;
  int preLanguage = 0;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  /// Builds the state names, so that the first frame allocates nothing.
  void OnLoaded() override;
  void Awake() override;
  void Start() override;
  void Update() override;

  void Show(int _number);
  void Hide();
  /// Writes the values of stageIndex (also an event of "StageInfo_Show").
  void UpdateValue();

 private:
  void BuildStateNames();
};

}  // namespace pasture
