// Knows which scene's status is current and moves the game between scenes:
// every move loads the intermediate scene "Loading" alone, the target beside
// it, then unloads "Loading". Records a stage as played on its first entry
// and holds the score thresholds that the main menu shows. Lives on the boot
// object that survives every scene load.
#pragma once

#include "core/GameStatus.h"
#include "platform/scene/Component.h"
#include "platform/scene/RunReport.h"

#include <array>
#include <string>

namespace pasture {

class GameStatusManager : public Component, public RunReporter {
  PASTURE_COMPONENT(GameStatusManager)

 public:
  static constexpr int kSceneCount = static_cast<int>(pasture::GameStatus::Max);
  static constexpr int kStageCount = 12;
  static constexpr const char* kLoadingScene = "Loading";
  static constexpr int kTargetFrameRate = 60;

  /// The live manager, set when it starts; null before and in scenes started
  /// on their own.
  static inline GameStatusManager* Instance = nullptr;

  /// The current status; set as soon as a move starts, so that every
  /// component of the new scene sees it when it starts.
  pasture::GameStatus gameStatus = pasture::GameStatus::Boot;
  /// The status whose scene is being (or was last) loaded.
  pasture::GameStatus nextGameStatus = pasture::GameStatus::Boot;
  /// Scene name per status value; filled when the manager starts.
  std::array<std::string, kSceneCount> sceneName;
  /// True once the last started load has finished, "Loading" unloaded.
  bool hasCompletedLoading = false;
  /// Per stage index: sheep needed to clear, as the main menu shows it
  /// (inside a stage its own area manager decides). Filled at start.
  std::array<int, kStageCount> scoreForClear{};
  /// Per stage index: sheep for a perfect result, as the main menu shows it.
  std::array<int, kStageCount> scoreForPerfect{};

  GameStatusManager() = default;
  ~GameStatusManager() override;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// The current status.
  pasture::GameStatus GameStatus() const { return gameStatus; }

  /// Moves to the scene of `_gameStatus`; to the status already being loaded
  /// it loads nothing and only makes that scene active again.
  void Transition(pasture::GameStatus _gameStatus);
  /// Loads the scene of nextGameStatus again (a stage's restart).
  void Reload();
  /// Marks a stage as played and saves, the first time only.
  void UpdatePlayedStage(pasture::GameStatus _status);

  void Report(Json& summary) const override;

 private:
  Routine Loader(std::string _sceneName);
  Routine Watcher();
};

}  // namespace pasture
