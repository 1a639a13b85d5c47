// Scene moves, step by step, polled once per frame.
#include "core/GameStatusManager.h"

#include "core/SaveDataManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/SceneManager.h"

#include <memory>

namespace pasture {

PASTURE_REGISTER_COMPONENT(GameStatusManager);

namespace {

// Both tables go by stage index, not status value: entry 0 is Stage01, with 24 to clear and 30 for
// a perfect result.
constexpr std::array<int, GameStatusManager::kStageCount> kScoreForClear = {24, 56, 42, 40, 32, 28,
                                                                            55, 64, 42, 50, 25, 55};
constexpr std::array<int, GameStatusManager::kStageCount> kScoreForPerfect = {30, 70, 52, 51, 40, 35,
                                                                              65, 75, 57, 68, 30, 65};

// Max is left out because sceneName has entries for 0 to 14 only, and Transition indexes it with
// the value that passes here.
bool IsScene(GameStatus s) { return static_cast<int>(s) >= 0 && s < GameStatus::Max; }

}  // namespace

void GameStatusManager::Fields(FieldVisitor& v) {
  v("gameStatus", gameStatus);
  v("nextGameStatus", nextGameStatus);
  v("sceneName", sceneName);
  v("hasCompletedLoading", hasCompletedLoading);
  v("scoreForClear", scoreForClear);
  v("scoreForPerfect", scoreForPerfect);
}

void GameStatusManager::Awake() { Engine::Current().SetTargetFrameRate(kTargetFrameRate); }

// Replaces whatever the fields held with the built-in names and scores. Instance is set last, so
// code that finds the manager through it finds the tables filled.
void GameStatusManager::Start() {
  for (int i = 0; i < kSceneCount; ++i) {
    sceneName[static_cast<std::size_t>(i)] = GameStatusName(static_cast<pasture::GameStatus>(i));
  }
  scoreForClear = kScoreForClear;
  scoreForPerfect = kScoreForPerfect;
  Instance = this;
}

void GameStatusManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// OnDestroy may have run already; its check of Instance makes a second call harmless and leaves
// another manager's registration alone.
GameStatusManager::~GameStatusManager() { OnDestroy(); }

void GameStatusManager::Transition(pasture::GameStatus _gameStatus) {
  if (!IsScene(_gameStatus)) {
    log::Errorf("game status %d names no scene; the move is ignored", static_cast<int>(_gameStatus));
    return;
  }
  if (_gameStatus != nextGameStatus) {
    StartRoutine(Loader(sceneName[static_cast<std::size_t>(_gameStatus)]));
    nextGameStatus = _gameStatus;
  }
  // Started after nextGameStatus is set, because Watcher copies that value into gameStatus and
  // later activates its scene. Without a new load it waits for the one still running, if any.
  StartRoutine(Watcher());
}

void GameStatusManager::Reload() {
  StartRoutine(Loader(sceneName[static_cast<std::size_t>(nextGameStatus)]));
  StartRoutine(Watcher());
}

// The name is taken by value so that the coroutine keeps its own copy across the waits. "Loading"
// is unloaded only after the target is done, so a scene is present throughout the move.
Routine GameStatusManager::Loader(std::string _sceneName) {
  SceneManager& scenes = Engine::Current().Scenes();
  hasCompletedLoading = false;
  const std::shared_ptr<SceneOperation> loading = scenes.LoadAsync(kLoadingScene, LoadMode::Single);
  co_await NextFrame();

  while (!loading->IsDone()) co_await NextFrame();
  const std::shared_ptr<SceneOperation> target = scenes.LoadAsync(_sceneName, LoadMode::Additive);
  co_await NextFrame();

  while (!target->IsDone()) co_await NextFrame();
  co_await NextFrame();

  const std::shared_ptr<SceneOperation> unload = scenes.UnloadAsync(kLoadingScene);
  co_await NextFrame();

  while (!unload->IsDone()) co_await NextFrame();
  co_await NextFrame();

  hasCompletedLoading = true;
}

Routine GameStatusManager::Watcher() {
  gameStatus = nextGameStatus;
  // Waits a frame before the flag is first read, so that a true left by the previous load is not
  // taken for the end of this one.
  co_await NextFrame();
  while (!hasCompletedLoading) co_await NextFrame();
  SceneManager& scenes = Engine::Current().Scenes();
  scenes.SetActiveScene(scenes.FindScene(sceneName[static_cast<std::size_t>(nextGameStatus)]));
  UpdatePlayedStage(gameStatus);
}

void GameStatusManager::UpdatePlayedStage(pasture::GameStatus _status) {
  if (_status < pasture::GameStatus::Stage01 || _status >= pasture::GameStatus::Max) return;
  SaveDataManager* save = SaveDataManager::Instance;
  if (save == nullptr) return;
  // The guard above keeps this within 0 to 11; Stage03, for example, gives 5 - 3 = 2.
  const auto index =
      static_cast<std::size_t>(static_cast<int>(_status) - static_cast<int>(pasture::GameStatus::Stage01));
  // Entering a stage again stops here, which spares a write of the save record.
  if (save->savedata.playStage[index]) return;
  save->savedata.playStage[index] = true;
  save->Save();
}

void GameStatusManager::Report(Json& summary) const {
  if (Instance == this) summary["gameStatus"] = GameStatusName(gameStatus);
}

}  // namespace pasture
