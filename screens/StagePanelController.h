// One stage's panel on the main menu: whether the stage is locked, its badge
// (new, cleared, perfect or none) and its best count. The menu's animations
// drive showFlag through field curves; the panel answers with its own show
// and hide states, and zooms while it is the selected one.
#pragma once

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UI.h"
#include "screens/BadgeController.h"
#include "screens/BadgeStatus.h"
#include "screens/NumberController.h"

#include <array>

namespace pasture {

struct SaveData;

class StagePanelController : public Component {
  PASTURE_COMPONENT(StagePanelController)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  static constexpr int kStageCount = 12;

  /// The panel's stage index, 0..11 (set in the scene).
  int stageNumber = 0;
  /// The panel's animation controller; the one on this object when unset.
  Ref<Animator> anim;
  /// The panel's parts are to be visible; written by the menu's animations.
  bool showFlag = false;
  bool preshowFlag = false;
  BadgeStatus badgeStatus = BadgeStatus::None;
  bool locked = false;
  Ref<BadgeController> badgeController;
  /// Written by the menu.
  bool selected = false;
  bool preSelected = false;

  /// The best count's display; hidden for a locked stage or one never
  /// brought to the goal.
  Ref<NumberController> bestCount;
  /// The best count's frame, shown with it.
  ObjectRef bestCountBar;
  /// The panel's press; switched off while the stage is locked, so that a
  /// locked panel offers no press. A stage that the record opens but whose
  /// scene is missing keeps it: the menu then says the stage is not ready.
  Ref<Button> button;
  /// Locked only because the stage's scene is not part of the game yet.
  bool sceneMissing = false;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  /// Event of the show animation: shows the badge of badgeStatus and the
  /// best count.
  void ShowBadge();

  /// Whether the stage's scene is part of the game (assets/scenes/StageNN.json).
  static bool StageSceneExists(int _stageIndex);

  /// The lock and badge of stage `_stageIndex` for a save record, the perfect
  /// threshold of the stage and whether its scene exists.
  struct Judgement {
    bool locked = false;
    BadgeStatus badge = BadgeStatus::None;
    /// Open by the record, locked only because the scene is missing.
    bool sceneMissing = false;
  };
  static Judgement Judge(int _stageIndex, const SaveData& _save, int _scoreForPerfect, bool _sceneExists);

 private:
  int zoomLayer_ = 0;
  bool played_ = false;
  int bestScore_ = 0;
};

}  // namespace pasture
