// The engine: owns every scene object, runs the frame, and hands out the
// scenes and the frame systems its maker added (platform/scene/EngineSystems.h
// adds the game's standard ones).
//
// One engine is live at a time (Engine::Current()); the game makes it at
// start-up and tests make one per case. A frame runs, in this order: finished
// scene loads are set up, new components get Start, the systems' fixed-rate
// work (physics and its trigger call-backs), Update, routines, LateUpdate, the
// systems' end-of-frame work (navigation obstacles, drawing), and last the
// destruction of everything destroyed during the frame.
#pragma once

#include "common/Quat.h"
#include "common/Vec.h"
#include "platform/scene/FrameProfile.h"
#include "platform/scene/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pasture {

class Scene;
class SceneManager;

/// A service that takes part in the frame, added by whoever makes the engine.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Before Update: fixed-rate simulation.
  virtual void BeforeUpdate(float /*dt*/) {}
  /// After LateUpdate: work whose results must be ready by the next frame.
  virtual void AfterLateUpdate(float /*dt*/) {}
  /// A scene is about to be unloaded.
  virtual void OnSceneUnloading(Scene&) {}
  /// The frame profile's slot its frame work is charged to.
  virtual ProfileSlot ProfileFamily() const { return {}; }
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The live engine; there must be one.
  static Engine& Current();
  static Engine* CurrentOrNull();

  // --- time -----------------------------------------------------------------
  /// Duration of the current frame in seconds, as passed to Step().
  float DeltaTime() const { return deltaTime_; }
  /// Frames stepped since the engine was made.
  std::uint64_t FrameCount() const { return frameCount_; }
  /// Seconds stepped since the engine was made.
  double Time() const { return time_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  /// Frames per second the game loop aims at; -1 for as fast as it can.
  int TargetFrameRate() const { return targetFrameRate_; }

  /// Runs one frame of `dt` seconds.
  void Step(float dt);
  /// How the frames split between the systems (off until enabled).
  FrameProfile& Profile() { return profile_; }
  const FrameProfile& Profile() const { return profile_; }

  // --- objects --------------------------------------------------------------
  /// A new active object, a root of `scene` or a child of `parent`. Without
  /// either it joins the scene of the component whose Awake or Start is
  /// running (a scene setting itself up while another is active), else the
  /// active scene.
  Object* CreateObject(std::string name, Scene* scene = nullptr, Object* parent = nullptr);
  /// Makes a root object and lets `build` fill in its tree before any of its
  /// components wake; then they wake together, every Awake before any
  /// OnEnable, as a scene load wakes a scene (fields set by `build` are there
  /// when Awake runs).
  template <class Build>
  Object* CreateTree(std::string name, Build&& build) {
    HoldAwake();
    Object* root = CreateObject(std::move(name));
    build(*root);
    ReleaseAwake();
    if (!AwakeHeld()) AwakeTree(root);
    return root;
  }
  /// Copies `original` with its children and their components' declared
  /// fields. References inside the copied tree point to the copies; others
  /// keep their targets. The copy's Awake and OnEnable run before this returns.
  Object* Instantiate(const Object& original, Object* parent, Vec3 position, const Quat& rotation);
  Object* Instantiate(const Object& original, Object* parent = nullptr);
  /// Instantiate for copies made over and over while a stage runs (markers):
  /// a copy of `original` that was destroyed, or made by KeepCopies, is handed
  /// out again with the template's state put back, allocating nothing. Once
  /// destroyed, such a copy reads as none from the next frame on like any
  /// other object; the engine keeps it instead of freeing it.
  Object* InstantiateReusable(const Object& original, Object* parent, Vec3 position, const Quat& rotation);
  /// Makes `count` reusable copies of `original` now (at a scene's start) and
  /// keeps them for InstantiateReusable. Their components do not wake.
  void KeepCopies(const Object& original, int count);
  /// Reusable copies of `original` waiting to be handed out.
  int KeptCopyCount(const Object& original) const;
  /// Ends an object now, without OnDestroy; only for the scene loader's
  /// roll-back of a scene that failed to load and for engine shutdown.
  void DestroyImmediate(Object* object);
  /// Keeps the object (a root) alive across single-mode scene loads.
  void DontDestroyOnLoad(Object* object);

  /// First active object with this name in any loaded scene (inactive ones
  /// only when no active one exists), or null.
  Object* FindObject(std::string_view name) const;
  /// Every live object, in creation order.
  std::vector<Object*> AllObjects() const;

  // --- services -------------------------------------------------------------
  SceneManager& Scenes() { return *scenes_; }
  /// Adds a frame system; the engine owns it.
  EngineSystem* AddSystem(std::unique_ptr<EngineSystem> system);
  const std::vector<std::unique_ptr<EngineSystem>>& Systems() const { return systems_; }
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    }
    return nullptr;
  }

 private:
  // Objects, components, the scene loader and the physics call-backs reach
  // these through platform/scene/internal/EngineInternals.h.
  friend struct EngineInternals;
  void HoldAwake() { ++holdAwake_; }
  void ReleaseAwake() { --holdAwake_; }
  bool AwakeHeld() const { return holdAwake_ > 0; }
  void AwakeTrees(const std::vector<Object*>& roots);
  void AwakeTree(Object* root) { AwakeTrees(&root, 1); }
  Object* ResolveObject(std::uint32_t slot, std::uint32_t generation) const;
  Component* ResolveComponent(std::uint32_t slot, std::uint32_t generation) const;
  void RegisterComponent(Component* component);
  void WakeComponent(Component* component);
  void QueueDestroy(Object* object);
  void QueueDestroy(Component* component);
  std::uint64_t NextTransformVersion() { return ++transformVersion_; }

  struct Slot {
    void* ptr = nullptr;
    std::uint32_t generation = 1;
  };
  std::uint32_t AllocSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& free, void* ptr);
  static void FreeSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& free, std::uint32_t index);
  void StartPending();
  void FinishDestroy();
  void FreeObjectTree(Object* object, bool callBacks);
  void FreeComponent(Component* component, bool callBacks);
  void CompactComponents();
  void AwakeTrees(Object* const* roots, std::size_t count);
  // Reusable copies (platform/scene/Reuse.cpp).
  void KeepTree(Object* root, bool callBacks);
  void RetireTree(Object* object, bool callBacks);
  void ReviveTree(const Object& from, Object& to, Scene* scene);
  void CopyTreeFields(const Object& from, Object& to);
  void DeleteKeptTree(Object* root);
  Object* TakeKept(const Object& original);
  Object* MakeReusable(const Object& original, Object* parent, Vec3 position, const Quat& rotation);

  float deltaTime_ = 0.0f;
  std::uint64_t frameCount_ = 0;
  double time_ = 0.0;
  int targetFrameRate_ = 60;
  int holdAwake_ = 0;
  Scene* wakingScene_ = nullptr;  // the scene whose component is in Awake or Start
  std::uint64_t transformVersion_ = 1;

  std::vector<Slot> objectSlots_;
  std::vector<std::uint32_t> freeObjectSlots_;
  std::vector<Slot> componentSlots_;
  std::vector<std::uint32_t> freeComponentSlots_;

  std::vector<Object*> objects_;  // creation order
  std::vector<Component*> components_;  // update order (creation order)
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;
  std::vector<Component*> startWaiting_;
  std::vector<Object*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  // The per-frame work lists above and below never hold more entries than
  // there are objects or components, so they grow with those (when something
  // is created) and never during a frame.
  std::vector<Component*> destroyingComponents_;
  std::vector<Object*> destroyingObjects_;
  std::vector<Object*> destroyStack_;
  std::vector<Component*> activationComponents_;
  std::vector<Object*> activationChildren_;
  bool finishingDestroy_ = false;
  bool componentsDirty_ = false;

  std::vector<Component*> awakeOrder_;
  std::vector<Object*> awakeStack_;
  struct KeptCopy {
    ObjectRef source;
    Object* root;
  };
  std::vector<KeptCopy> kept_;
  std::size_t reusableCopies_ = 0;  // kept or live; kept_ has room for all of them
  std::unique_ptr<struct ReuseScratch> reuse_;

  FrameProfile profile_;
  std::unique_ptr<SceneManager> scenes_;
  Scene* persistent_ = nullptr;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
};

/// Frame duration of the live engine, in seconds.
inline float DeltaTime() { return Engine::Current().DeltaTime(); }

}  // namespace pasture
