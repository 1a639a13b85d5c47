/*
 * Runs the main menu as a chain of animations, fades and callbacks, with a cover that blocks input
 * in between. Opening goes from the first Update through the fade-in and the "In" animation to
 * CompleteShowMainMenu, which lifts the cover. Starting a stage goes from SelectPanel through
 * TransitionToStage and the "Out" animation to CompleteCloseMainMenu; Update then waits for the
 * fade and asks for the scene. The page in pageUI picks the variant of the menu and option-button
 * animations, and the options have their own pair of routines that raise and lift the same cover.
 */
#include "screens/MainMenuController.h"

#include "core/EffectManager.h"
#include "core/FadeScreenController.h"
#include "core/GameStatusManager.h"
#include "core/SaveDataManager.h"
#include "core/SoundManager.h"
#include "core/SwipeChecker.h"
#include "platform/files/Assets.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/window/Input.h"
#include "platform/files/Json.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/window/Screen.h"
#include "platform/window/Window.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(MainMenuController);

namespace {

void PlaySE(SEName _name, float _volume = 1.0f, float _pitch = 1.0f) {
  if (SoundManager::Instance != nullptr) SoundManager::Instance->PlaySE(_name, _volume, _pitch);
}

// Without a fade controller a fade counts as finished, so the routines and the stage change that
// wait for one do not hang.
bool FadeDone() {
  const FadeScreenController* fade = FadeScreenController::Instance;
  return fade == nullptr || fade->fadeCompleted;
}

}  // namespace

void MainMenuController::Fields(FieldVisitor& v) {
  v("unplayableScreen", unplayableScreen);
  v("option", option);
  v("panel", panel);
  v("screenSize", screenSize);
  v("actualRenderUISize", actualRenderUISize);
  v("updateOnce", updateOnce);
  v("stageIndex", stageIndex);
  v("readyToTransition", readyToTransition);
  v("optionController", optionController);
  v("anim", anim);
  v("unlockedPage1", unlockedPage1);
  v("pageUI", pageUI);
  v("animScrollButton", animScrollButton);
  v("stagePanel", stagePanel);
  v("stageinfo", stageinfo);
  v("privacySettings", privacySettings);
  v("missingStageMessage", missingStageMessage);
  v("messageTimer", messageTimer);
}

// Callers that bind by name, such as animation events and buttons, depend on these strings.
void MainMenuController::Methods(MethodVisitor& m) {
  m("SelectPanel", &MainMenuController::SelectPanel);
  m("TransitionToStage", &MainMenuController::TransitionToStage);
  m("CompleteShowMainMenu", &MainMenuController::CompleteShowMainMenu);
  m("CompleteCloseMainMenu", &MainMenuController::CompleteCloseMainMenu);
  m("ShowMainMenu", &MainMenuController::ShowMainMenu);
  m("ShowOption", &MainMenuController::ShowOption);
  m("CloseOption", &MainMenuController::CloseOption);
  m("ShowScrollButton", &MainMenuController::ShowScrollButton);
  m("HideScrollButton", &MainMenuController::HideScrollButton);
  m("SwipeLeft", &MainMenuController::SwipeLeft);
  m("SwipeRight", &MainMenuController::SwipeRight);
  m("ShowStageInfo", &MainMenuController::ShowStageInfo);
  m("OpenPrivacyPolicy", &MainMenuController::OpenPrivacyPolicy);
}

void MainMenuController::Start() {
  Instance = this;
  if (Object* o = option.Get()) optionController = o->GetComponent<OptionController>();
  if (panel.Get() == nullptr) panel = GetObject().GetComponent<RectTransform>();
  if (const RectTransform* r = panel.Get()) screenSize = r->Rect().Size();
  if (anim.Get() == nullptr) anim = GetObject().GetComponent<Animator>();
  if (const Animator* a = anim.Get()) {
    // The option button is animated on its own layer, so it can move apart from the menu. A
    // controller without that layer falls back to layer 0.
    const int layer = a->LayerIndex("OptionButton");
    optionButtonLayer_ = layer >= 0 ? layer : 0;
  }
  // The cover goes up before the first frame of the menu and stays until CompleteShowMainMenu.
  SetCover(true);
  if (Object* m = missingStageMessage.Get()) m->SetActive(false);
  // Index 5 is the sixth stage. Once it is cleared the menu also opens on the second page, which
  // is why pageUI is set here, before ShowRoutine picks "In" or "In2".
  if (const SaveDataManager* save = SaveDataManager::Instance;
      save != nullptr && save->savedata.clearStage[kPage1Key]) {
    unlockedPage1 = true;
    pageUI = 1;
  }
}

void MainMenuController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

MainMenuController::~MainMenuController() { OnDestroy(); }

void MainMenuController::Update() {
  if (updateOnce) {
    updateOnce = false;
    ShowMainMenu();
  }

  // Swipes count only while the cover is off, so a page cannot turn during a fade or under the
  // options. One swipe turns one page: after SwipeLeft sets pageUI to 1, the second test still
  // fails because the direction is Left.
  if (unlockedPage1 && !CoverOn() && SwipeChecker::Instance != nullptr) {
    const SwipeDirection swipe = SwipeChecker::Instance->SwipeDirection();
    if (pageUI == 0 && swipe == SwipeDirection::Left) SwipeLeft();
    if (pageUI == 1 && swipe == SwipeDirection::Right) SwipeRight();
  }

  // CompleteCloseMainMenu sets the flag. It is cleared before the request, so the scene change is
  // asked for once.
  if (readyToTransition && FadeDone()) {
    readyToTransition = false;
    if (GameStatusManager* status = GameStatusManager::Instance) {
      // Adds the stage index to Stage01, so index 3 gives the fourth stage. This needs the stage
      // values in GameStatus to be consecutive and in panel order.
      status->Transition(static_cast<GameStatus>(stageIndex + static_cast<int>(GameStatus::Stage01)));
    }
  }

  if (input::PointerDown() && EffectManager::Instance != nullptr) {
    const Vec2 p = input::PointerPosition();
    const Vec3 at = ConvertScreenToUI({p.x, p.y, 0.0f}) + Vec3{0.0f, 0.0f, -0.4f};
    EffectManager::Instance->Play(EffectType::TapScreeen, at, 1.0f, 1.0f);
  }

  // Counts down only while a message is up; 0 means that none is pending.
  if (messageTimer > 0.0f) {
    messageTimer -= Engine::Current().DeltaTime();
    if (messageTimer <= 0.0f) {
      messageTimer = 0.0f;
      if (Object* m = missingStageMessage.Get()) m->SetActive(false);
    }
  }
}

void MainMenuController::SetCover(bool _on) {
  if (Object* o = unplayableScreen.Get()) o->SetActive(_on);
}

// A menu without a cover object counts as uncovered, so swipes still work there.
bool MainMenuController::CoverOn() const {
  const Object* o = unplayableScreen.Get();
  return o != nullptr && o->ActiveSelf();
}

void MainMenuController::PlayMenu(const char* _state) {
  if (Animator* a = anim.Get()) a->Play(_state, 0, 0.0f);
}

void MainMenuController::PlayOptionButton(const char* _state) {
  if (Animator* a = anim.Get()) a->Play(_state, optionButtonLayer_, 0.0f);
}

// The first tap selects a panel and shows its information, a second tap on the same panel starts
// the stage. A negative number matches no panel: the loop then deselects them all and the
// information box is hidden.
void MainMenuController::SelectPanel(int _number) {
  const int count = static_cast<int>(stagePanel.size());
  if (_number >= 0 && _number < count) {
    const StagePanelController* chosen = stagePanel[static_cast<std::size_t>(_number)].Get();
    // The record opens it, but the game does not have the stage yet.
    if (chosen != nullptr && chosen->sceneMissing) {
      ShowMissingStage(_number);
      return;
    }
    // The selection is read before the loop below changes it; that is what tells a second tap from
    // a first.
    if (chosen != nullptr && chosen->selected) {
      if (StageInfoController* info = stageinfo.Get()) info->Hide();
      TransitionToStage(_number);
      return;
    }
  }
  for (int i = 0; i < count; ++i) {
    StagePanelController* p = stagePanel[static_cast<std::size_t>(i)].Get();
    if (p == nullptr) continue;
    p->selected = i == _number;
    // Drawn above its neighbours while it is zoomed.
    if (p->selected) p->GetObject().SetSiblingIndex(kStageCount);
  }
  ShowStageInfo(_number);
}

// Only begins the departure: it plays the closing animation, raises the cover against further taps
// and remembers the stage. The scene is checked again here because this method can also be called
// by name, without SelectPanel.
void MainMenuController::TransitionToStage(int _index) {
  if (!StagePanelController::StageSceneExists(_index)) {
    ShowMissingStage(_index);
    return;
  }
  PlaySE(SEName::Decide);
  PlayMenu(pageUI == 1 ? "Out2" : "Out");
  SetCover(true);
  stageIndex = _index;
}

// Drops the selection and tells the player that the stage is not there. The log counts stages from
// 1: index 6 is reported as stage 7 with scenes/Stage07.json.
void MainMenuController::ShowMissingStage(int _index) {
  log::Warningf("stage %d has no scene (scenes/Stage%02d.json) yet; it cannot be started", _index + 1, _index + 1);
  PlaySE(SEName::Cancel);
  for (const Ref<StagePanelController>& p : stagePanel) {
    if (StagePanelController* panelController = p.Get()) panelController->selected = false;
  }
  ShowStageInfo(-1);
  if (Object* m = missingStageMessage.Get()) {
    m->SetActive(true);
    // Asking again while the message is up gives it the full time anew.
    messageTimer = kMessageTime;
  }
}

void MainMenuController::CompleteShowMainMenu() { SetCover(false); }

void MainMenuController::CompleteCloseMainMenu() {
  if (FadeScreenController* fade = FadeScreenController::Instance) fade->FadeOut(1.0f);
  readyToTransition = true;
}

void MainMenuController::ShowMainMenu() { StartRoutine(ShowRoutine()); }

// Waits for the fade before the menu animation starts, so the menu does not move in behind a dark
// screen. The cover stays on here; CompleteShowMainMenu lifts it.
Routine MainMenuController::ShowRoutine() {
  if (FadeScreenController* fade = FadeScreenController::Instance) fade->FadeIn(1.0f);
  co_await NextFrame();
  while (!FadeDone()) co_await NextFrame();
  PlayMenu(pageUI == 1 ? "In2" : "In");
}

void MainMenuController::ShowOption() {
  PlaySE(SEName::Decide);
  StartRoutine(OpenOptionRoutine());
}

// Raises the cover first, so nothing in the menu can be pressed while the screen dims. It is left
// on when the routine ends, and CloseOptionRoutine takes it off.
Routine MainMenuController::OpenOptionRoutine() {
  SetCover(true);
  PlayOptionButton(pageUI == 1 ? "CloseOptionButton2" : "CloseOptionButton");
  if (FadeScreenController* fade = FadeScreenController::Instance) fade->FadeZeroToHalf(1.0f);
  co_await NextFrame();
  while (!FadeDone()) co_await NextFrame();
  // The options object is switched on before its controller is told to show itself.
  if (Object* o = option.Get()) o->SetActive(true);
  if (OptionController* c = optionController.Get()) c->ShowOption();
}

void MainMenuController::CloseOption() { StartRoutine(CloseOptionRoutine()); }

Routine MainMenuController::CloseOptionRoutine() {
  if (Object* o = option.Get()) o->SetActive(false);
  PlayOptionButton(pageUI == 1 ? "ShowOptionButton2" : "ShowOptionButton");
  if (FadeScreenController* fade = FadeScreenController::Instance) fade->FadeHalfToZero(1.0f);
  // The options change the record in memory only; this is where they are kept.
  if (SaveDataManager* save = SaveDataManager::Instance) save->Save();
  co_await NextFrame();
  while (!FadeDone()) co_await NextFrame();
  // Lifted only after the fade has ended, so the menu takes no touch while it is still dimmed.
  SetCover(false);
}

void MainMenuController::ShowScrollButton() {
  // With the second page locked there is nothing to scroll to. Otherwise the indicator points to
  // the other page: left on page 1, right on page 0.
  if (!unlockedPage1) return;
  if (Animator* a = animScrollButton.Get()) {
    a->Play(pageUI == 1 ? "ScrollButton_ShowLeft" : "ScrollButton_ShowRight", 0);
  }
}

void MainMenuController::HideScrollButton() {
  if (Animator* a = animScrollButton.Get()) a->Play("ScrollButton_ShowNone", 0);
}

// Does not check the unlock itself; Update does so before calling it.
void MainMenuController::SwipeLeft() {
  pageUI = 1;
  PlayMenu("SwipeLeft");
  // Clears the selection, since a panel left selected on the page just turned away would start its
  // stage at the first tap after coming back.
  SelectPanel(-1);
  PlaySE(SEName::Swipe);
}

void MainMenuController::SwipeRight() {
  pageUI = 0;
  PlayMenu("SwipeRight");
  SelectPanel(-1);
  PlaySE(SEName::Swipe);
}

void MainMenuController::ShowStageInfo(int _number) {
  StageInfoController* info = stageinfo.Get();
  if (info == nullptr) return;
  if (_number < 0) {
    info->Hide();
  } else {
    info->Show(_number);
  }
}

// Index 0 and any unknown index give "en".
const char* MainMenuController::PrivacyPageKey(int _languageIndex) {
  switch (_languageIndex) {
    case 2: return "vi";
    case 1: return "ja";
    default: return "en";
  }
}

// An unreadable file, invalid JSON, a root that is not an object, or a missing, non-text or empty
// entry each log a warning and give "". A language without a page does not fall back to the
// English one.
std::string MainMenuController::PrivacyPolicyAddress(int _languageIndex) const {
  std::string text;
  std::string error;
  Json settings;
  if (!assets::ReadFile(assets::Path(privacySettings), text, &error) || !ParseJson(text, settings, &error) ||
      !settings.is_object()) {
    log::Warningf("privacy-policy settings %s unreadable: %s", privacySettings.c_str(), error.c_str());
    return {};
  }
  const char* key = PrivacyPageKey(_languageIndex);
  const Json* page = settings.contains(key) ? &settings[key] : nullptr;
  if (page == nullptr || !page->is_string() || page->get<std::string>().empty()) {
    log::Warningf("privacy-policy settings %s name no page \"%s\"", privacySettings.c_str(), key);
    return {};
  }
  const std::string value = page->get<std::string>();
  // Only an https address is passed on as it is. Any other text is taken as a path under the
  // assets folder and turned into a file address.
  if (value.starts_with("https://")) return value;
  return FileUrl(assets::Path(value));
}

void MainMenuController::OpenPrivacyPolicy() {
  PlaySE(SEName::Decide);
  // Without save data the language is 0, which leads to the English page.
  const int language = SaveDataManager::Instance != nullptr ? SaveDataManager::Instance->savedata.languageIndex : 0;
  const std::string address = PrivacyPolicyAddress(language);
  if (!address.empty()) OpenUrl(address);
}

Vec3 MainMenuController::ConvertScreenToUI(Vec3 _screenPos) {
  const Vec2i size = screen::Size();
  return ConvertScreenToUI(_screenPos, {static_cast<float>(size.x), static_cast<float>(size.y)});
}

// Fits the menu's rectangle into the screen at its own aspect ratio, with equal bars on the two
// spare sides, and maps a pixel to units from the centre. A point inside a bar gives a result
// beyond half the menu's size.
Vec3 MainMenuController::ConvertScreenToUI(Vec3 _screenPos, Vec2 _screenPixels) {
  const Vec2 s = screenSize;
  const float w = _screenPixels.x;
  const float h = _screenPixels.y;
  // A size of 0 would divide by zero below, so the centre is returned and actualRenderUISize keeps
  // its last value.
  if (s.x <= 0.0f || s.y <= 0.0f || w <= 0.0f || h <= 0.0f) return {0.0f, 0.0f, 0.0f};
  const float aspect = s.x / s.y;
  // A screen wider than the menu limits the height, a narrower one the width. For a 1920x1080
  // menu, 2400x1080 pixels give an area of 1920x1080 and 1280x960 pixels give 1280x720.
  const Vec2 a = aspect <= w / h ? Vec2{aspect * h, h} : Vec2{w, w / aspect};
  actualRenderUISize = a;
  const Vec2 p{_screenPos.x, _screenPos.y};
  // Takes off the bar, scales to UI units and moves the origin to the centre. On 1280x960 the bars
  // are 120 high and the scale is 1.5, so pixel (640, 120) becomes (960 - 960, 0 - 540) = (0,
  // -540), the middle of the menu's lower edge.
  const Vec2 r = (p - (Vec2{w, h} - a) * 0.5f) * Vec2{s.x / a.x, s.y / a.y} - s * 0.5f;
  return {r.x, r.y, 0.0f};
}

}  // namespace pasture
