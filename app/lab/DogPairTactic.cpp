/*
 * Shares the work between the dogs by remembering each one's command while another is active.
 * Autoplay stashes a command when the active dog changes, Tick runs down the stashed timers, and
 * PickNext presses Tab to change dogs. Feed must then run each frame: it lets the key go and holds
 * back further commands until the pick is answered or times out.
 */
#include "app/lab/DogPairTactic.h"

#include "app/lab/Autoplay.h"
#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "platform/window/Input.h"

#include <algorithm>

namespace pasture::lab {

void DogPairTactic::Reset() {
  work_ = {};
  if (keyDown_) input::FeedKey(input::Key::Tab, false);
  keyDown_ = false;
  // -2 stands for no pick pending, since -1 is already the index passed in when there is no dog
  // manager.
  pickFrom_ = -2;
  pickWait_ = 0.0f;
}

int DogPairTactic::Count() const {
  const DogManager* dogs = DogManager::Instance;
  if (dogs == nullptr) return 0;
  const int count = std::min(dogs->DogCount(), kMostDogs);
  return dogsAllowed_ > 0 ? std::min(count, dogsAllowed_) : count;
}

bool DogPairTactic::InPlay() const { return Count() >= 2; }

bool DogPairTactic::Feed(float _dt, int _activeIndex) {
  // A key held over a frame is one press; it is let go the frame after.
  if (keyDown_) {
    input::FeedKey(input::Key::Tab, false);
    keyDown_ = false;
  }
  if (pickFrom_ == -2) return false;
  pickWait_ -= _dt;
  if (_activeIndex != pickFrom_ || pickWait_ <= 0.0f) {
    pickFrom_ = -2;
    return false;
  }
  return true;
}

void DogPairTactic::PickNext(int _activeIndex) {
  input::FeedKey(input::Key::Tab, true);
  keyDown_ = true;
  pickFrom_ = _activeIndex;
  pickWait_ = kPickTimeout;
}

void DogPairTactic::Stash(int _index, float _timer, Vec3 _point) { work_[Slot(_index)] = {_timer, _point}; }

void DogPairTactic::Tick(int _activeIndex, float _elapsed) {
  const DogManager* dogs = DogManager::Instance;
  for (int i = 0; i < Count(); ++i) {
    Work& w = work_[static_cast<std::size_t>(i)];
    // The active dog's time is counted down by Autoplay itself.
    if (i == _activeIndex || w.timer <= 0.0f) continue;
    w.timer -= _elapsed;
    const DogController* dog = dogs->dogList[static_cast<std::size_t>(i)].Get();
    if (dog == nullptr) {
      w.timer = 0.0f;
      continue;
    }
    if (vec::FlatDistance(dog->Position(), w.point) < Autoplay::kArrivedDistance || !Autoplay::HasCommand(*dog)) {
      // An arrived dog with 4 s left drops to 0.6 s; later ticks keep the smaller value, so the
      // wait still runs out.
      w.timer = std::min(w.timer, Autoplay::kSettleTime);
    }
    w.timer = std::max(w.timer, 0.0f);
  }
}

std::optional<int> DogPairTactic::FreeOther(int _activeIndex) const {
  const DogManager* dogs = DogManager::Instance;
  for (int i = 0; i < Count(); ++i) {
    if (i == _activeIndex || work_[static_cast<std::size_t>(i)].timer > 0.0f) continue;
    if (dogs->dogList[static_cast<std::size_t>(i)].Get() == nullptr) continue;
    return i;
  }
  return std::nullopt;
}

bool DogPairTactic::OtherIsNearer(int _activeIndex, Vec3 _point) const {
  const DogManager* dogs = DogManager::Instance;
  const std::optional<int> other = FreeOther(_activeIndex);
  if (!other || _activeIndex < 0) return false;
  const DogController* active = dogs->dogList[static_cast<std::size_t>(_activeIndex)].Get();
  const DogController* free = dogs->dogList[static_cast<std::size_t>(*other)].Get();
  if (active == nullptr || free == nullptr) return false;
  // The free dog must be nearer by more than kNearerBy, so near-equal distances cause no switch.
  return vec::FlatDistance(free->Position(), _point) + kNearerBy < vec::FlatDistance(active->Position(), _point);
}

bool DogPairTactic::Claimed(int _activeIndex, Vec3 _at) const {
  for (int i = 0; i < Count(); ++i) {
    const Work& w = work_[static_cast<std::size_t>(i)];
    // The stored point is where the dog barks, some way behind the stray, hence a radius and not
    // an exact match.
    if (i != _activeIndex && w.timer > 0.0f && vec::FlatDistance(w.point, _at) < kClaimRadius) return true;
  }
  return false;
}

}  // namespace pasture::lab
