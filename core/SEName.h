// The sound-effect cues. A cue's value is its channel's index in the sound
// manager's sourceSE; 20 to 23 are the four sheep cries, of which only the
// first has a name.
#pragma once

namespace pasture {

enum class SEName : int {
  Cancel = 0,
  Catch = 1,
  Count = 2,
  Dead = 3,
  Decide = 4,
  DogBark = 5,
  DogCalled = 6,
  Dogcry = 7,
  DogStep = 8,
  DogStep_Water = 9,
  Eat = 10,
  EnemyStep = 11,
  Explosion = 12,
  MoveGimmick = 13,
  SetPath = 14,
  Swipe = 15,
  TrollAlert = 16,
  GoodResult = 17,
  Window = 18,
  Clear = 19,
  Sheep = 20,
};

}  // namespace pasture
