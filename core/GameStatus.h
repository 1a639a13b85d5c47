// The game's statuses, one per scene; the value is also the index into the
// scene names and, from Stage01 on, the stage index plus 3.
#pragma once

namespace pasture {

enum class GameStatus {
  Boot = 0,
  Title = 1,
  MainMenu = 2,
  Stage01 = 3,
  Stage02 = 4,
  Stage03 = 5,
  Stage04 = 6,
  Stage05 = 7,
  Stage06 = 8,
  Stage07 = 9,
  Stage08 = 10,
  Stage09 = 11,
  Stage10 = 12,
  Stage11 = 13,
  Stage12 = 14,
  /// The count of real statuses; names no scene.
  Max = 15,
};

/// "Boot", "Title", "MainMenu", "Stage01" … "Stage12" (also the scene names),
/// "Max" for Max and "" for values outside the enumeration.
const char* GameStatusName(GameStatus _status);

}  // namespace pasture
