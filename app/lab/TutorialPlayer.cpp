#include "app/lab/TutorialPlayer.h"

#include "core/SaveDataManager.h"
#include "herding/TutorialManager.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/UI.h"

namespace pasture::lab {

namespace {

// Where hint `_number` shows on the screen, in screen pixels.
bool HintOnScreen(const TutorialManager& _tutorial, int _number, Vec2& _screen) {
  if (_number < 0 || static_cast<std::size_t>(_number) >= _tutorial.tap.size()) return false;
  const Object* hint = _tutorial.tap[static_cast<std::size_t>(_number)].Get();
  const RectTransform* rect = hint != nullptr ? hint->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr || !hint->ActiveInHierarchy()) return false;
  // The middle of what shows, through its canvas, as a finger would find it.
  _screen = rect->LocalToScreen().Apply(rect->Rect().Center());
  return true;
}

}  // namespace

bool TutorialPlayer::Feed(float _dt) {
  const TutorialManager* tutorial = TutorialManager::Instance;
  if (tutorial == nullptr) return false;
  const SaveDataManager* save = SaveDataManager::Instance;
  const bool holds = tutorial->IsRunning() || (save != nullptr && !save->savedata.completeTutorial);

  if (pressing_) {
    // A finger lands, stays on the spot and lifts, as on a phone.
    if (!down_) {
      input::FeedTouchDown(kFinger, screen_);
      down_ = true;
    } else {
      held_ += _dt;
      if (held_ + 0.5f * _dt < holdTime_) {
        input::FeedTouchMove(kFinger, screen_);
      } else {
        input::FeedTouchUp(kFinger, screen_);
        pressing_ = false;
        waitTimer_ = kRetryTime;
      }
    }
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
  pressing_ = true;
  down_ = false;
  held_ = 0.0f;
  holdTime_ = step == TutorialManager::kLongPressStep ? kHoldTime : kTapTime;
  screen_ = at;
  // The first touch lands in this very frame.
  input::FeedTouchDown(kFinger, screen_);
  down_ = true;
  return true;
}

}  // namespace pasture::lab
