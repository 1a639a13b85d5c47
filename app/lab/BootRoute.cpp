/*
 * Gives a run a temporary data folder and steers the game from the boot to a named scene. Step
 * does nothing until the title has loaded, then asks for a single move: "Loading" is loaded
 * directly, while a status's scene goes through the status manager's transition.
 */
#include "app/lab/BootRoute.h"

#include "core/GameStatusManager.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace pasture::lab {

ScratchDataFolder::ScratchDataFolder() {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  std::string pattern = (base / "pasture-lab-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkdtemp rewrites the X's in place, so it gets a writable, null-terminated copy; if it fails,
  // path_ stays empty and the destructor removes nothing.
  name.push_back('\0');
  if (mkdtemp(name.data()) != nullptr) path_ = name.data();
}

ScratchDataFolder::~ScratchDataFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  // With the error_code a failed removal is ignored; an exception leaving a destructor would end
  // the run.
  std::filesystem::remove_all(path_, ec);
}

std::optional<GameStatus> BootRoute::StatusOf(const std::string& _scene) {
  for (int i = 0; i < static_cast<int>(GameStatus::Max); ++i) {
    const auto status = static_cast<GameStatus>(i);
    if (_scene == GameStatusName(status)) return status;
  }
  return std::nullopt;
}

bool BootRoute::Reaches(const std::string& _scene) {
  if (_scene == GameStatusManager::kLoadingScene) return true;
  const std::optional<GameStatus> status = StatusOf(_scene);
  return status.has_value() && *status != GameStatus::Boot;
}

BootRoute::BootRoute(const std::string& _scene) : scene_(_scene) {}

void BootRoute::Step() {
  GameStatusManager* status = GameStatusManager::Instance;
  if (moved_ || status == nullptr) return;
  // The boot step moves to the title; once that move is over the game may
  // move again, as the title's own button would.
  if (status->gameStatus != GameStatus::Title || !status->hasCompletedLoading) return;
  // Set even when the target is the title itself, where no transition follows.
  moved_ = true;
  if (scene_ == GameStatusManager::kLoadingScene) {
    // The boot object stays, with the save and the texts.
    Engine::Current().Scenes().LoadAsync(scene_, LoadMode::Single);
    return;
  }
  const std::optional<GameStatus> target = StatusOf(scene_);
  if (target && *target != GameStatus::Title) status->Transition(*target);
}

}  // namespace pasture::lab
