/*
 * Uses a status's numeric value as the index into a table of names, so the table must keep the
 * enumeration's order: Stage01 is 3 and finds the fourth entry.
 */
#include "core/GameStatus.h"

namespace pasture {

const char* GameStatusName(GameStatus _status) {
  static constexpr const char* kNames[] = {"Boot",    "Title",   "MainMenu", "Stage01", "Stage02", "Stage03",
                                           "Stage04", "Stage05", "Stage06",  "Stage07", "Stage08", "Stage09",
                                           "Stage10", "Stage11", "Stage12",  "Max"};
  const int i = static_cast<int>(_status);
  return i >= 0 && i <= static_cast<int>(GameStatus::Max) ? kNames[i] : "";
}

}  // namespace pasture
