/*
 * Ties scene objects to the navigation mesh of their scene. Agents keep a mesh position of their
 * own, set by Warp and refreshed in LateUpdate, and path queries start from it. Obstacles cut a
 * box into the mesh while enabled and register with the system, which cuts them again after their
 * transform changes. The system then updates each scene's mesh, so that frame's additions and
 * removals are applied together. Without a mesh, path queries give Invalid and obstacles cut
 * nothing.
 */
#include "platform/nav/NavAgent.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>

namespace pasture {

PASTURE_REGISTER_COMPONENT(NavMeshAgent);
PASTURE_REGISTER_COMPONENT(NavMeshObstacle);

nav::NavMesh* NavMeshFor(const Object& object) {
  Scene* s = object.GetScene();
  return s != nullptr ? s->Navigation() : nullptr;
}

// --- agent -----------------------------------------------------------------------

void NavMeshAgent::Fields(FieldVisitor& v) {
  v("updatePosition", updatePosition);
  v("placementRadius", placementRadius);
}

void NavMeshAgent::OnEnable() { Warp(GetObject().Position()); }

void NavMeshAgent::LateUpdate() {
  if (!updatePosition) return;
  const nav::NavMesh* mesh = NavMeshFor(GetObject());
  if (mesh == nullptr) return;
  const Vec3 p = GetObject().Position();
  const Vec3 on = mesh->ClampToMesh(p);
  position_ = on;
  // ClampToMesh returns its input unchanged when no mesh is near, so only this test tells a
  // clamped point from a lost one.
  onMesh_ = mesh->IsOnMesh(on);
  if (on != p) GetObject().SetPosition(on);
}

bool NavMeshAgent::IsOnNavMesh() const { return onMesh_ && NavMeshFor(GetObject()) != nullptr; }

bool NavMeshAgent::Warp(Vec3 position) {
  const nav::NavMesh* mesh = NavMeshFor(GetObject());
  Vec3 hit;
  // The radius is a straight-line distance, height included. On a miss the requested point is
  // still stored, but the object is not moved.
  if (mesh == nullptr || !mesh->SamplePosition(position, placementRadius, &hit)) {
    position_ = position;
    onMesh_ = false;
    return false;
  }
  position_ = hit;
  onMesh_ = true;
  if (updatePosition) GetObject().SetPosition(hit);
  return true;
}

nav::NavPathStatus NavMeshAgent::CalculatePath(Vec3 target, nav::NavPath& path) const {
  const nav::NavMesh* mesh = NavMeshFor(GetObject());
  if (mesh == nullptr) {
    path.Clear();
    return nav::NavPathStatus::Invalid;
  }
  // Starts from the stored position, not the object's. With updatePosition off, LateUpdate does
  // not refresh it.
  return mesh->CalculatePath(position_, target, path);
}

int NavMeshAgent::Corners(const nav::NavPath& path, Vec3* out, int maxCorners) const {
  const nav::NavMesh* mesh = NavMeshFor(GetObject());
  return mesh != nullptr ? mesh->Corners(path, out, maxCorners) : 0;
}

// --- obstacle ----------------------------------------------------------------------

void NavMeshObstacle::Fields(FieldVisitor& v) {
  v("center", center);
  v("size", size);
}

void NavMeshObstacle::Cut() {
  mesh_ = NavMeshFor(GetObject());
  if (mesh_ == nullptr) return;
  const Object& o = GetObject();
  // A mirroring scale would give negative extents, which AddBoxObstacle refuses: size 2 at scale
  // -3 becomes half extent 3. A zero size is still refused and leaves id_ invalid.
  const Vec3 half = glm::abs(size * o.LossyScale()) * 0.5f;
  // Only yaw is passed on, so a tilted object still cuts an upright box.
  id_ = mesh_->AddBoxObstacle(o.TransformPoint(center), half, quat::YawOf(o.Rotation()));
  // Stored even when the box was refused, so the attempt is not repeated every frame, only after
  // the transform changes again.
  version_ = o.TransformVersion();
}

void NavMeshObstacle::Uncut() {
  // Removal goes to the mesh that issued the id, since an id means nothing to another mesh.
  if (mesh_ != nullptr && id_.valid()) mesh_->RemoveObstacle(id_);
  id_ = {};
  mesh_ = nullptr;
}

void NavMeshObstacle::OnEnable() {
  Cut();
  if (auto* sys = Engine::Current().GetSystem<NavigationSystem>()) sys->Add(this);
}

void NavMeshObstacle::OnDisable() {
  Uncut();
  if (auto* sys = Engine::Current().GetSystem<NavigationSystem>()) sys->Remove(this);
}

// --- system ----------------------------------------------------------------------

void NavigationSystem::Add(NavMeshObstacle* o) {
  if (std::find(obstacles_.begin(), obstacles_.end(), o) == obstacles_.end()) obstacles_.push_back(o);
}

void NavigationSystem::Remove(NavMeshObstacle* o) { std::erase(obstacles_, o); }

void NavigationSystem::AfterLateUpdate(float) {
  for (NavMeshObstacle* o : obstacles_) {
    if (o->GetObject().TransformVersion() != o->version_) {
      // Uncut must come first, because Cut overwrites the id needed to remove the old box.
      o->Uncut();
      o->Cut();
    }
  }
  for (const auto& s : Engine::Current().Scenes().AllScenes()) {
    if (s->Navigation() != nullptr) s->Navigation()->Update();
  }
}

void NavigationSystem::OnSceneUnloading(Scene& scene) {
  // The scene's mesh goes with it: its obstacles must not touch it later.
  for (NavMeshObstacle* o : obstacles_) {
    if (o->mesh_ == scene.Navigation()) {
      o->id_ = {};
      o->mesh_ = nullptr;
    }
  }
}

}  // namespace pasture
