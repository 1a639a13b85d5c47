// The engine's workings that objects, components, the scene loader and the
// physics call-backs need and nothing above platform/ may touch: waking held
// back while a tree is filled in, handles resolved to their targets, the
// destroy queue, the transform versions and the activation scratch stacks.
#pragma once

#include "platform/scene/Engine.h"

#include <cstdint>
#include <vector>

namespace pasture {

struct EngineInternals {
  /// While held, new components wait for AwakeTrees instead of waking when
  /// they are attached (the loader wakes a scene once it is complete).
  static void HoldAwake(Engine& e) { e.HoldAwake(); }
  static void ReleaseAwake(Engine& e) { e.ReleaseAwake(); }
  /// Wakes (Awake, OnEnable) every component of these objects' trees that is
  /// active and not yet awake, in tree order.
  static void AwakeTrees(Engine& e, const std::vector<Object*>& roots) { e.AwakeTrees(roots); }

  static Object* ResolveObject(const Engine& e, std::uint32_t slot, std::uint32_t generation) {
    return e.ResolveObject(slot, generation);
  }
  static Component* ResolveComponent(const Engine& e, std::uint32_t slot, std::uint32_t generation) {
    return e.ResolveComponent(slot, generation);
  }
  static void RegisterComponent(Engine& e, Component* component) { e.RegisterComponent(component); }
  static void WakeComponent(Engine& e, Component* component) { e.WakeComponent(component); }
  static void QueueDestroy(Engine& e, Object* object) { e.QueueDestroy(object); }
  static void QueueDestroy(Engine& e, Component* component) { e.QueueDestroy(component); }
  static Scene* PersistentScene(const Engine& e) { return e.persistent_; }
  /// Ends everything destroyed so far now, instead of at the end of the frame
  /// (scene unloads).
  static void FlushDestroyed(Engine& e) { e.FinishDestroy(); }
  static std::uint64_t NextTransformVersion(Engine& e) { return e.NextTransformVersion(); }
  /// Scratch stacks of Object::NotifyActiveChanged: each call snapshots its
  /// components and children above the entries of the calls it is nested in
  /// and drops them again, so switching a tree on or off allocates nothing.
  static std::vector<Component*>& ActivationComponents(Engine& e) { return e.activationComponents_; }
  static std::vector<Object*>& ActivationChildren(Engine& e) { return e.activationChildren_; }
};

}  // namespace pasture
