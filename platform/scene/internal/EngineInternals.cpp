/*
 * Passes calls straight through to the engine, so that callers need only this narrow set of static
 * functions. Nothing is checked, cached or queued here: preconditions, such as pairing HoldAwake
 * with ReleaseAwake, are those of the engine function behind each call. Live is the one function
 * that takes no engine and finds the current one itself.
 */
#include "platform/scene/internal/EngineInternals.h"

#include "platform/scene/Engine.h"

namespace pasture {

void EngineInternals::HoldAwake(Engine& e) { e.HoldAwake(); }
void EngineInternals::ReleaseAwake(Engine& e) { e.ReleaseAwake(); }
void EngineInternals::AwakeTrees(Engine& e, const std::vector<Object*>& roots) { e.AwakeTrees(roots); }
Engine* EngineInternals::Live() { return Engine::CurrentOrNull(); }
Object* EngineInternals::ResolveObject(const Engine& e, std::uint32_t slot, std::uint32_t generation) {
  return e.ResolveObject(slot, generation);
}
Component* EngineInternals::ResolveComponent(const Engine& e, std::uint32_t slot, std::uint32_t generation) {
  return e.ResolveComponent(slot, generation);
}
void EngineInternals::RegisterComponent(Engine& e, Component* component) { e.RegisterComponent(component); }
void EngineInternals::WakeComponent(Engine& e, Component* component) { e.WakeComponent(component); }
void EngineInternals::QueueDestroy(Engine& e, Object* object) { e.QueueDestroy(object); }
void EngineInternals::QueueDestroy(Engine& e, Component* component) { e.QueueDestroy(component); }
Scene* EngineInternals::PersistentScene(const Engine& e) { return e.persistent_; }
void EngineInternals::FlushDestroyed(Engine& e) { e.FinishDestroy(); }
std::uint64_t EngineInternals::NextTransformVersion(Engine& e) { return e.NextTransformVersion(); }
float EngineInternals::DeltaTime(const Engine& e) { return e.DeltaTime(); }
std::uint64_t EngineInternals::FrameCount(const Engine& e) { return e.FrameCount(); }
// This and ActivationChildren return the engine's own vector, not a copy. A nested call may push
// and make it reallocate, so callers should keep indices into it, not iterators or element
// references.
std::vector<Component*>& EngineInternals::ActivationComponents(Engine& e) { return e.activationComponents_; }
std::vector<Object*>& EngineInternals::ActivationChildren(Engine& e) { return e.activationChildren_; }

}  // namespace pasture
