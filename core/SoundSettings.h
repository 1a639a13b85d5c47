// What the sound manager reads from the services of the boot scene: the game
// status (title and menu music, or a stage's) and the two option volumes of
// the save record. The status and save managers provide them; a scene started
// on its own has neither, and the sound manager then keeps its defaults.
#pragma once

namespace pasture {

/// The current game status, as its integer value (Boot 0, Title 1,
/// MainMenu 2, Stage01 3 ... Stage12 14).
class GameStatusSource {
 public:
  static constexpr int kTitle = 1;
  static constexpr int kMainMenu = 2;

  virtual ~GameStatusSource() = default;
  virtual int CurrentGameStatus() const = 0;

  /// The live source, or null: no game status manager in this run.
  static inline const GameStatusSource* Instance = nullptr;
};

/// The option volumes of the save record, in tenths of full gain (10 is full,
/// a new record has 7).
class SavedVolumeSource {
 public:
  virtual ~SavedVolumeSource() = default;
  virtual int SavedVolumeSE() const = 0;
  virtual int SavedVolumeBGM() const = 0;

  /// The live source, or null: no save-data manager in this run.
  static inline const SavedVolumeSource* Instance = nullptr;
};

}  // namespace pasture
