#include "app/lab/TutorialPlayer.h"

#include "core/SaveDataManager.h"
#include "herding/TutorialManager.h"
#include "platform/window/Input.h"
#include "platform/scene/Object.h"
#include "platform/ui/UI.h"

namespace pasture::lab {

namespace {

// Where hint `_number` shows on the screen, in screen pixels.
bool HintOnScreen(const TutorialManager& _tutorial, int _number, Vec2& _screen) {
  if (_number < 0 || static_cast<std::size_t>(_number) >= _tutorial.tap.size()) return false;
  const Object* hint = _tutorial.tap[static_cast<std::size_t>(_number)].Get();
  return hint != nullptr && hint->ActiveInHierarchy() && ElementOnScreen(*hint, _screen);
}

}  // namespace

bool TutorialPlayer::Feed(float _dt) {
  const TutorialManager* tutorial = TutorialManager::Instance;
  if (tutorial == nullptr) return false;
  const SaveDataManager* save = SaveDataManager::Instance;
  const bool holds = tutorial->IsRunning() || (save != nullptr && !save->savedata.completeTutorial);

  if (finger_.Active()) {
    // A finger lands, stays on the spot and lifts, as on a phone.
    finger_.Step(_dt);
    if (!finger_.Active()) waitTimer_ = kRetryTime;
    return true;
  }

  const int step = tutorial->activeNumber;
  if (step != seenStep_) {
    seenStep_ = step;
    waitTimer_ = kReadTime;
  }
  if (step < 0) return holds;
  waitTimer_ -= _dt;
  if (waitTimer_ > 0.0f) return true;
  Vec2 at;
  if (!HintOnScreen(*tutorial, step, at)) return true;
  finger_.Start(at, step == TutorialManager::kLongPressStep ? kHoldTime : kTapTime);
  // The first touch lands in this very frame.
  finger_.Step(_dt);
  return true;
}

}  // namespace pasture::lab
