// The engine's workings that objects, components, the scene loader and the
// physics call-backs need and nothing above platform/ may touch: waking held
// back while a tree is filled in, handles resolved to their targets, the
// destroy queue, the transform versions and the activation scratch stacks.
// Objects and components reach their engine only through this door and the
// engine pointer each object is made with; it names the engine without
// showing it, so that the scene's parts do not compile against the engine's
// whole interface.
#pragma once

#include <cstdint>
#include <vector>

namespace pasture {

class Component;
class Engine;
class Object;
class Scene;

struct EngineInternals {
  /// While held, new components wait for AwakeTrees instead of waking when
  /// they are attached (the loader wakes a scene once it is complete).
  static void HoldAwake(Engine& e);
  static void ReleaseAwake(Engine& e);
  /// Wakes (Awake, OnEnable) every component of these objects' trees that is
  /// active and not yet awake, in tree order.
  static void AwakeTrees(Engine& e, const std::vector<Object*>& roots);

  /// A handle is two integers and carries no engine: it resolves in the live
  /// one, or to nothing when no engine is live (handles outlive engines in tests).
  static Engine* Live();
  static Object* ResolveObject(const Engine& e, std::uint32_t slot, std::uint32_t generation);
  static Component* ResolveComponent(const Engine& e, std::uint32_t slot, std::uint32_t generation);
  static void RegisterComponent(Engine& e, Component* component);
  static void WakeComponent(Engine& e, Component* component);
  static void QueueDestroy(Engine& e, Object* object);
  static void QueueDestroy(Engine& e, Component* component);
  static Scene* PersistentScene(const Engine& e);
  /// Ends everything destroyed so far now, instead of at the end of the frame
  /// (scene unloads).
  static void FlushDestroyed(Engine& e);
  static std::uint64_t NextTransformVersion(Engine& e);
  /// The clock a component's routines run on.
  static float DeltaTime(const Engine& e);
  static std::uint64_t FrameCount(const Engine& e);
  /// Scratch stacks of Object::NotifyActiveChanged: each call snapshots its
  /// components and children above the entries of the calls it is nested in
  /// and drops them again, so switching a tree on or off allocates nothing.
  static std::vector<Component*>& ActivationComponents(Engine& e);
  static std::vector<Object*>& ActivationChildren(Engine& e);
};

}  // namespace pasture
