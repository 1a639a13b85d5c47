// The scene and prefab harnesses: each input is loaded as a scene by an
// engine of its own, run for a few frames and dropped with that engine, so
// that the fields it sets reach the components' waking and first frames
// (where a count or size turns into objects and memory) and nothing of one
// input is left for the next. The assets folder is a scratch one that holds
// the real assets but no scenes, so that a component asking for another
// scene (the boot object, a stage's loading) gets a quick refusal instead of
// a whole stage; the player's data folder is a scratch one too.
#pragma once

#include "FuzzInput.h"
#include "platform/files/Assets.h"
#include "platform/files/Storage.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/SceneManager.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pasture::fuzz {

/// Sets up the scratch folders once; returns the scratch assets folder, in
/// which `prefabs/` holds links to the real prefabs.
inline const std::filesystem::path& ScratchAssets() {
  static const std::filesystem::path root = [] {
    namespace fs = std::filesystem;
    log::SetEchoEnabled(false);
    const fs::path scratch = fs::temp_directory_path() / ("pasture-fuzz-" + std::to_string(::getpid()));
    const fs::path real = assets::Root();
    const fs::path assetsRoot = scratch / "assets";
    fs::remove_all(scratch);
    fs::create_directories(assetsRoot / "prefabs");
    fs::create_directories(assetsRoot / "scenes");
    fs::create_directories(scratch / "data");
    for (const auto& entry : fs::directory_iterator(real)) {
      const fs::path name = entry.path().filename();
      if (name != "prefabs" && name != "scenes") fs::create_directory_symlink(entry.path(), assetsRoot / name);
    }
    for (const auto& entry : fs::directory_iterator(real / "prefabs")) {
      fs::create_symlink(entry.path(), assetsRoot / "prefabs" / entry.path().filename());
    }
    assets::SetRoot(assetsRoot.string());
    storage::SetPersistentDataPath((scratch / "data").string());
    // Gone with the run (the links only: the real assets stay).
    static const fs::path removeAtExit = scratch;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(removeAtExit, ec);
    });
    return assetsRoot;
  }();
  return root;
}

/// Loads `text` as a scene in a new engine with the standard systems and
/// steps it.
inline void RunScene(std::string_view text) {
  ScratchAssets();
  log::Capture quiet;
  // The systems the programs add (physics, navigation, sound), headless.
  Engine engine;
  AddStandardSystems(engine);
  engine.Scenes().SetWaitForLoads(true);
  if (engine.Scenes().LoadFromText("Fuzz", text) != nullptr) {
    for (int frame = 0; frame < 3; ++frame) engine.Step(1.0f / 60.0f);
  }
}

}  // namespace pasture::fuzz
