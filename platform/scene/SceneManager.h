// Loading and unloading scenes by name, from assets/scenes/NAME.json.
//
// A load reads and checks the file (and the prefabs it uses) and builds the
// scene's navigation mesh on a worker thread; the objects are made on the main
// thread at the start of a frame. Broken data never crashes: the load fails,
// nothing of the scene is left behind, and each fault is logged once with the
// file, object, component and field it concerns.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pasture {

class Engine;
class Scene;
struct PreparedScene;

enum class LoadMode {
  Single,    ///< replaces every loaded scene but the kept-alive objects
  Additive,  ///< loads beside the scenes already there
};

/// A scene load or unload in progress; poll IsDone() once per frame.
class SceneOperation {
 public:
  bool IsDone() const { return done_; }
  bool Succeeded() const { return succeeded_; }
  /// 0 while reading, 0.9 once read and waiting to be set up, 1 when done.
  float Progress() const { return progress_; }
  /// The scene, once loaded (null for unloads and failures).
  Scene* GetScene() const { return scene_; }
  const std::string& SceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;
  bool done_ = false;
  bool succeeded_ = false;
  float progress_ = 0.0f;
  Scene* scene_ = nullptr;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  /// Starts loading `name`. The returned operation finishes at the start of a
  /// later frame (never inside this call).
  std::shared_ptr<SceneOperation> LoadAsync(std::string_view name, LoadMode mode = LoadMode::Single);
  /// Loads at once, outside the frame (tools and tests). Returns the scene or
  /// null when the data is broken (the faults are logged).
  Scene* LoadNow(std::string_view name, LoadMode mode = LoadMode::Single);
  /// Loads a scene from JSON text given directly (tests). `file` names it in messages.
  Scene* LoadFromText(std::string_view name, std::string_view text, LoadMode mode = LoadMode::Single);
  /// Unloads at the end of the current frame.
  std::shared_ptr<SceneOperation> UnloadAsync(Scene* scene);
  std::shared_ptr<SceneOperation> UnloadAsync(std::string_view name);

  /// The scene new objects go to. Null only before the first load.
  Scene* ActiveScene() const { return active_; }
  bool SetActiveScene(Scene* scene);
  /// A loaded scene by name (the newest of that name), or null.
  Scene* FindScene(std::string_view name) const;
  /// The loaded scenes, oldest first (without the kept-alive objects' scene).
  std::vector<Scene*> LoadedScenes() const;
  /// Every scene, the kept-alive objects' one first; no copy, for per-frame use.
  const std::vector<std::unique_ptr<Scene>>& AllScenes() const { return scenes_; }

  /// Headless runs: a load always finishes at the start of the next frame
  /// (the frame waits for the worker), so that seeded runs replay exactly.
  void SetWaitForLoads(bool wait) { waitForLoads_ = wait; }

  // Engine internals.
  Scene* CreatePersistentScene();
  void Poll();
  void FinishUnloads();

 private:
  struct PendingLoad {
    std::shared_ptr<SceneOperation> op;
    LoadMode mode;
    std::future<std::unique_ptr<PreparedScene>> future;
  };
  struct PendingUnload {
    std::shared_ptr<SceneOperation> op;
    Scene* scene;
  };
  Scene* Activate(PreparedScene& prepared, LoadMode mode, SceneOperation* op);
  void UnloadNow(Scene* scene);

  Engine& engine_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // [0] holds the kept-alive objects
  Scene* active_ = nullptr;
  int nextHandle_ = 1;
  bool waitForLoads_ = false;
  std::vector<PendingLoad> loads_;
  std::vector<PendingUnload> unloads_;
};

}  // namespace pasture
