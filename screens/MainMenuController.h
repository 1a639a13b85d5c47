// The main menu: twelve stage panels on two pages, the information box of the
// selected stage, the options and privacy-policy buttons. A tap selects a
// panel, a second tap on it starts its stage; a swipe changes the page once
// the sixth stage has been cleared. Everything animates behind a cover
// (unplayableScreen) that takes every touch until the menu is ready again.
#pragma once

#include "common/Vec.h"
#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UI.h"
#include "screens/OptionController.h"
#include "screens/StageInfoController.h"
#include "screens/StagePanelController.h"

#include <string>
#include <vector>

namespace pasture {

class MainMenuController : public Component {
  PASTURE_COMPONENT(MainMenuController)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  static constexpr int kStageCount = 12;
  /// The stage index whose clear opens the second page.
  static constexpr int kPage1Key = 5;
  /// Seconds the "not ready yet" message stays up.
  static constexpr float kMessageTime = 2.5f;

  /// Takes every touch while the menu animates, fades or the options are open.
  ObjectRef unplayableScreen;
  /// The options screen, with its OptionController.
  ObjectRef option;
  /// The menu's own rectangle; the one on this object when unset.
  Ref<RectTransform> panel;
  /// That rectangle's size when the menu starts. [Units: UI units]
  Vec2 screenSize{1920.0f, 1080.0f};
  /// The screen area the interface covers, from the last conversion. [Units: px]
  Vec2 actualRenderUISize{0.0f, 0.0f};
  /// The show routine is still to be started.
  bool updateOnce = true;
  /// The stage chosen to play.
  int stageIndex = 0;
  /// The closing animation has ended and the fade to dark runs.
  bool readyToTransition = false;
  Ref<OptionController> optionController;
  static inline MainMenuController* Instance = nullptr;
  /// The menu's animation controller; the one on this object when unset.
  Ref<Animator> anim;
  bool unlockedPage1 = false;
  /// The page shown: 0 (stages 1-6) or 1 (stages 7-12).
  int pageUI = 0;
  /// The page-scroll indicator's animation controller; may be absent.
  Ref<Animator> animScrollButton;
  /// The twelve panels, index = stage index.
  std::vector<Ref<StagePanelController>> stagePanel;
  Ref<StageInfoController> stageinfo;

  /// The privacy-policy pages: a JSON object under the assets folder with
  /// "en", "ja" and "vi", each a file under the assets folder or an https
  /// address.
  std::string privacySettings = "config/privacy.json";
  /// Shown for a while when a stage that is not part of the game yet is
  /// asked for.
  ObjectRef missingStageMessage;
  /// Seconds left for that message.
  float messageTimer = 0.0f;

  MainMenuController() = default;
  /// Engine shutdown frees components without OnDestroy.
  ~MainMenuController() override;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void SelectPanel(int _number);
  void TransitionToStage(int _index);
  void CompleteShowMainMenu();
  void CompleteCloseMainMenu();
  void ShowMainMenu();
  void ShowOption();
  void CloseOption();
  void ShowScrollButton();
  void HideScrollButton();
  void SwipeLeft();
  void SwipeRight();
  void ShowStageInfo(int _number);
  void OpenPrivacyPolicy();
  /// Screen pixels to UI units from the menu's centre (z = 0).
  Vec3 ConvertScreenToUI(Vec3 _screenPos);
  /// The same for a given screen size in pixels.
  Vec3 ConvertScreenToUI(Vec3 _screenPos, Vec2 _screenPixels);

  /// The privacy page's key for a language: "vi" for 2, "ja" for 1, else "en".
  static const char* PrivacyPageKey(int _languageIndex);
  /// The address of the privacy page for a language, from privacySettings;
  /// "" when the settings lack it.
  std::string PrivacyPolicyAddress(int _languageIndex) const;

 private:
  Routine ShowRoutine();
  Routine OpenOptionRoutine();
  Routine CloseOptionRoutine();
  void PlayMenu(const char* _state);
  void PlayOptionButton(const char* _state);
  void SetCover(bool _on);
  bool CoverOn() const;
  void ShowMissingStage(int _index);

  int optionButtonLayer_ = 0;
};

}  // namespace pasture
