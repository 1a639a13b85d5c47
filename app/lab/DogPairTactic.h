// The autoplay's hand on a stage's second dog. With two dogs it plays both:
// while one runs a command the other is picked for the next job, and a job
// goes to the free dog nearer to it (each dog keeps to its own side of the
// flock, so a stray on the far side is the far dog's). It picks a dog as a
// desktop player does, with the key that presses the next dog's button, so
// the game's own button path (its animation and sound) carries the pick.
// With one dog (or held to one) it stays out of the way entirely.
// A development aid: the game never runs it.
#pragma once

#include "common/Vec.h"

#include <array>
#include <optional>

namespace pasture::lab {

class DogPairTactic {
 public:
  /// The dogs a stage may have.
  static constexpr int kMostDogs = 2;
  /// A job goes to the other free dog when it is this much nearer. [Units: wu]
  static constexpr float kNearerBy = 4.0f;
  /// Strays this near another dog's commanded point are that dog's. [Units: wu]
  static constexpr float kClaimRadius = 7.0f;
  /// A pick the dog manager has not answered in this long is given up. [Units: s]
  static constexpr float kPickTimeout = 0.6f;

  /// `_dogsAllowed`: the most dogs to play with (0: all of the stage's).
  explicit DogPairTactic(int _dogsAllowed) : dogsAllowed_(_dogsAllowed) {}

  /// Forgets the last stage.
  void Reset();
  /// Whether a second dog is played on this stage.
  bool InPlay() const;
  /// Releases the pick key pressed last frame; call once per frame before
  /// anything else touches. True while a pick waits for its answer: the
  /// autoplay gives no command meanwhile.
  bool Feed(float _dt, int _activeIndex);
  /// Presses the key that picks the next dog.
  void PickNext(int _activeIndex);
  /// A dog left by a pick keeps its command: its time and point.
  void Stash(int _index, float _timer, Vec3 _point);
  /// The command time and point of a dog being picked (0 when free).
  float TakeTimer(int _index) const { return work_[Slot(_index)].timer; }
  Vec3 TakePoint(int _index) const { return work_[Slot(_index)].point; }
  /// Counts down the commands of the dogs not active; a dog at its point or
  /// with none left is done.
  void Tick(int _activeIndex, float _elapsed);
  /// Another dog, free, that should be picked for a job at this point (or
  /// for any job, with none given, when the active one is busy).
  std::optional<int> FreeOther(int _activeIndex) const;
  /// Whether the other free dog stands nearer to the point by the margin.
  bool OtherIsNearer(int _activeIndex, Vec3 _point) const;
  /// Whether a stray here is another dog's job already.
  bool Claimed(int _activeIndex, Vec3 _at) const;

 private:
  struct Work {
    float timer = 0.0f;
    Vec3 point{0.0f};
  };
  static int Slot(int _index) { return _index < 0 ? 0 : (_index >= kMostDogs ? kMostDogs - 1 : _index); }
  int Count() const;

  int dogsAllowed_ = 0;
  std::array<Work, kMostDogs> work_{};
  bool keyDown_ = false;
  /// The active dog when the pick was pressed; -2 when no pick waits.
  int pickFrom_ = -2;
  float pickWait_ = 0.0f;
};

}  // namespace pasture::lab
