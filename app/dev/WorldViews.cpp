/*
 * Turns the running scene into debug lines and labels for the views that are on. The navmesh and
 * trigger views share one walk over the object trees, which collects obstacles and trigger
 * colliders; the path, chain and enemy views read the herding managers' lists instead. Lines go
 * straight to DebugLines, while labels are only gathered, for the caller to project and draw as
 * text afterwards. The gathered pointers are raw and are meant for the Draw call that collected
 * them.
 */
#include "app/dev/WorldViews.h"

#include "herding/AreaCollisionController.h"
#include "herding/BlowingSheep.h"
#include "herding/BridgeController.h"
#include "herding/CameraCollisionController.h"
#include "herding/DeathCollisionController.h"
#include "herding/DogManager.h"
#include "herding/DoorController.h"
#include "herding/EnemyCollisionController.h"
#include "herding/EnemyManager.h"
#include "herding/GoalCollisionController.h"
#include "herding/ObjectController.h"
#include "herding/SheepManager.h"
#include "herding/TutorialCollisionController.h"
#include "herding/WindController.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/render/DebugDraw.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "rendering/FogCollisionController.h"

#include <algorithm>
#include <cmath>

namespace pasture::dev {

namespace {

// Lines float this far above what they mark, so that the ground does not
// swallow them where the camera looks along it. [Units: wu]
constexpr float kLift = 0.08f;

constexpr Rgba kNavBorder{0.15f, 0.95f, 1.0f, 0.95f};
constexpr Rgba kNavInner{0.15f, 0.95f, 1.0f, 0.5f};
constexpr Rgba kObstacleCutting{1.0f, 0.5f, 0.1f, 1.0f};
constexpr Rgba kObstacleIdle{0.65f, 0.65f, 0.65f, 0.6f};
constexpr Rgba kShepherdColor{1.0f, 0.85f, 0.2f, 1.0f};
constexpr Rgba kDogColor{0.35f, 0.65f, 1.0f, 1.0f};
constexpr Rgba kSheepColor{1.0f, 1.0f, 1.0f, 0.75f};
constexpr Rgba kEnemyColor{1.0f, 0.3f, 0.3f, 1.0f};
constexpr Rgba kBarkColor{1.0f, 0.6f, 0.1f, 0.9f};
// The three follower slots, in slot order (straight behind, left, right).
constexpr Rgba kSlotColors[3] = {{0.3f, 1.0f, 0.4f, 1.0f}, {1.0f, 0.9f, 0.2f, 1.0f}, {1.0f, 0.4f, 1.0f, 1.0f}};
constexpr Rgba kLoneColor{1.0f, 0.25f, 0.2f, 1.0f};

// The name points at a string literal in KindOf, so it stays valid however long a label keeps it.
struct TriggerKind {
  const char* name;
  Rgba color;
};

// The first match wins, so the order decides for an object with several of these: one with both a
// goal and an area controller shows as "goal". The water layer is tried only after the components,
// and whatever is left is a plain "trigger".
TriggerKind KindOf(const Object& o) {
  if (o.GetComponent<GoalCollisionController>()) return {"goal", {1.0f, 0.85f, 0.1f, 1.0f}};
  if (o.GetComponent<AreaCollisionController>()) return {"area", {0.3f, 1.0f, 0.3f, 1.0f}};
  if (o.GetComponent<CameraCollisionController>()) return {"camera", {0.4f, 0.6f, 1.0f, 1.0f}};
  if (o.GetComponent<DeathCollisionController>()) return {"death", {1.0f, 0.15f, 0.15f, 1.0f}};
  if (o.GetComponent<TutorialCollisionController>()) return {"tutorial", {0.8f, 0.5f, 1.0f, 1.0f}};
  if (o.GetComponent<EnemyCollisionController>()) return {"enemy", {1.0f, 0.5f, 0.2f, 1.0f}};
  if (o.GetComponent<FogCollisionController>()) return {"fog", {0.8f, 0.8f, 0.8f, 1.0f}};
  if (o.GetComponent<WindController>() || o.GetComponent<BlowingSheep>()) return {"wind", {0.4f, 1.0f, 0.95f, 1.0f}};
  if (o.GetComponent<BridgeController>()) return {"bridge", {0.85f, 0.6f, 0.35f, 1.0f}};
  if (o.GetComponent<DoorController>()) return {"door", {0.85f, 0.6f, 0.35f, 1.0f}};
  if (o.Layer() == ObjectController::kWaterLayer) return {"water", {0.4f, 0.75f, 1.0f, 1.0f}};
  return {"trigger", {1.0f, 1.0f, 1.0f, 0.8f}};
}

const char* StateName(EnemyStatus s) {
  switch (s) {
    case EnemyStatus::Waiting: return "Waiting";
    case EnemyStatus::Attack: return "Attack";
    case EnemyStatus::Hold: return "Hold";
    case EnemyStatus::Eating: return "Eating";
    case EnemyStatus::Stun: return "Stun";
    case EnemyStatus::Running: return "Running";
    case EnemyStatus::Chasing: return "Chasing";
    case EnemyStatus::Escape: return "Escape";
    case EnemyStatus::Stepback: return "Stepback";
    case EnemyStatus::Breakup: return "Breakup";
  }
  // Reached only by a value without a case above. With no default in the switch, a compiler can
  // warn when a new status is left out.
  return "?";
}

// States are grouped by colour: red for attacking, holding and eating, orange for the pursuit,
// light blue for breaking off. The rest, Waiting and Stun, are near white.
Rgba StateColor(EnemyStatus s) {
  switch (s) {
    case EnemyStatus::Attack:
    case EnemyStatus::Hold:
    case EnemyStatus::Eating: return {1.0f, 0.3f, 0.3f, 1.0f};
    case EnemyStatus::Chasing:
    case EnemyStatus::Running: return {1.0f, 0.7f, 0.2f, 1.0f};
    case EnemyStatus::Escape:
    case EnemyStatus::Stepback:
    case EnemyStatus::Breakup: return {0.4f, 0.9f, 1.0f, 1.0f};
    default: return {0.9f, 0.9f, 0.9f, 1.0f};
  }
}

Vec3 Up(float y) { return {0.0f, y, 0.0f}; }

// Draws the part of an actor's queue still ahead of it, as one line from the actor through the
// remaining points.
void DrawQueue(const ObjectController& actor, Rgba color, DebugLines& lines, float pixelScale) {
  const PathManager* queue = actor.pathManager.get();
  if (queue == nullptr) return;
  const int count = static_cast<int>(queue->pathes.size());
  Vec3 from = actor.GetObject().Position() + Up(kLift);
  // With 5 points and currentIndex 3, points 3 and 4 are drawn. A negative index starts at 0, and
  // one at or past the end draws nothing.
  for (int i = std::max(queue->currentIndex, 0); i < count; ++i) {
    const PathObject* p = queue->pathes[static_cast<std::size_t>(i)];
    // A null entry leaves `from` alone, so the line runs on from the last point drawn to the next
    // real one.
    if (p == nullptr) continue;
    const Vec3 at = p->position + Up(kLift);
    lines.SetWidth(2.0f * pixelScale);
    lines.Line(from, at, color);
    lines.SetWidth(1.5f * pixelScale);
    if (p->isImportant) {
      // The floor of 0.3 keeps an important point visible when its range is zero or tiny.
      lines.Circle(at, std::max(p->range, 0.3f), color, 16);
      if (p->barkingPower > 0.0f) lines.Circle(at, p->barkingPower, kBarkColor, 32);
    } else {
      lines.Cross(at, 0.5f, color);
    }
    from = at;
  }
}

}  // namespace

// Reserving up front spares the usual frame any allocation. For labels_ the same number is also a
// hard limit, checked before each push; the other two lists may grow past it.
WorldViews::WorldViews() {
  triggers_.reserve(kReservedItems);
  obstacles_.reserve(kReservedItems);
  labels_.reserve(kReservedItems);
}

void WorldViews::Gather(Object& object) {
  // Returning here leaves out the whole subtree, since children are reached only through their
  // parent.
  if (!object.ActiveSelf()) return;
  for (const auto& owned : object.Components()) {
    Component* c = owned.get();
    if (!c->Enabled()) continue;
    if (auto* collider = dynamic_cast<Collider*>(c)) {
      // Actors' own bodies are not volumes of the stage.
      if (collider->isTrigger && object.GetComponent<ObjectController>() == nullptr) triggers_.push_back(collider);
    } else if (auto* obstacle = dynamic_cast<NavMeshObstacle*>(c)) {
      obstacles_.push_back(obstacle);
    }
  }
  for (Object* child : object.Children()) Gather(*child);
}

void WorldViews::Draw(Engine& engine, ViewSet views, DebugLines& lines, float pixelScale) {
  // Cleared even when no view is on, so that a view's labels go away with it.
  labels_.clear();
  triggers_.clear();
  obstacles_.clear();
  // The walk visits every active object in every scene, so it is made only for the two views that
  // need its lists.
  if (views.On(DebugView::Navmesh) || views.On(DebugView::Triggers)) {
    for (const auto& scene : engine.Scenes().AllScenes()) {
      for (Object* root : scene->Roots()) Gather(*root);
    }
  }
  if (views.On(DebugView::Navmesh)) DrawNavmesh(engine, lines, pixelScale);
  if (views.On(DebugView::Triggers)) DrawTriggers(lines, pixelScale);
  if (views.On(DebugView::Paths)) DrawPaths(lines, pixelScale);
  if (views.On(DebugView::Chains)) DrawChains(lines, pixelScale);
  if (views.On(DebugView::Enemies)) DrawEnemies(lines, pixelScale);
  // The width is state kept in `lines`, and the views leave it at different values; this puts it
  // back for whoever draws next.
  lines.SetWidth(2.0f * pixelScale);
}

void WorldViews::DrawNavmesh(Engine& engine, DebugLines& lines, float pixelScale) {
  // Called back for the mesh's edges: border edges come out twice as wide as inner ones and less
  // transparent.
  struct Edges {
    DebugLines& lines;
    float pixelScale;
    void operator()(Vec3 a, Vec3 b, bool border) const {
      lines.SetWidth((border ? 2.5f : 1.25f) * pixelScale);
      lines.Line(a + Up(kLift), b + Up(kLift), border ? kNavBorder : kNavInner);
    }
  };
  for (const auto& scene : engine.Scenes().AllScenes()) {
    if (const nav::NavMesh* mesh = scene->Navigation()) mesh->ForEachEdge(Edges{lines, pixelScale});
  }
  lines.SetWidth(2.5f * pixelScale);
  for (const NavMeshObstacle* o : obstacles_) {
    const Object& object = o->GetObject();
    const Vec3 scale = object.LossyScale();
    // Half the size in world units. The absolute value covers mirrored objects: size 2 at scale -3
    // gives 3, not -3.
    const Vec3 half = Vec3(std::fabs(o->size.x * scale.x), std::fabs(o->size.y * scale.y),
                           std::fabs(o->size.z * scale.z)) * 0.5f;
    // TransformPoint takes the centre from the object's space to the world, whereas Box wants half
    // extents and rotation separately, hence the scaling by hand above.
    lines.Box(object.TransformPoint(o->center), half, object.Rotation(),
              o->IsCutting() ? kObstacleCutting : kObstacleIdle);
  }
}

void WorldViews::DrawTriggers(DebugLines& lines, float pixelScale) {
  lines.SetWidth(2.0f * pixelScale);
  for (const Collider* c : triggers_) {
    const Object& o = c->GetObject();
    const TriggerKind kind = KindOf(o);
    const Vec3 scale = o.LossyScale();
    const Vec3 centre = o.TransformPoint(c->center);
    if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
      const Vec3 half = Vec3(std::fabs(box->size.x * scale.x), std::fabs(box->size.y * scale.y),
                             std::fabs(box->size.z * scale.z)) * 0.5f;
      lines.Box(centre, half, o.Rotation(), kind.color);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(c)) {
      // A sphere has one radius, so the largest axis decides under uneven scale: radius 0.5 at
      // scale (1, 2, 1) is drawn as 1.
      const float r = sphere->radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
      lines.Circle(centre, r, kind.color, 32);
      // A second ring half a radius up hints at the dome. A sphere's cross-section there has
      // radius r * sqrt(1 - 0.25), which is 0.866 r.
      lines.Circle(centre + Up(0.5f * r), r * 0.866f, kind.color, 32);
      lines.Cross(centre, 0.5f, kind.color);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(c)) {
      const float r = capsule->radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
      // A capsule can't be shorter than its two round ends. Without this floor the offset below
      // would turn negative and swap the ends.
      const float h = std::max(capsule->height * std::fabs(scale.y), 2.0f * r);
      // From the middle to the centre of each round end: height 4 and radius 1 give 1. At the
      // floor, height 2 and radius 1, it is 0 and both rings coincide.
      const Vec3 axis = quat::Up(o.Rotation()) * (0.5f * h - r);
      lines.Circle(centre - axis, r, kind.color, 24);
      lines.Circle(centre + axis, r, kind.color, 24);
      lines.Line(centre - axis - Vec3(r, 0, 0), centre + axis - Vec3(r, 0, 0), kind.color);
      lines.Line(centre - axis + Vec3(r, 0, 0), centre + axis + Vec3(r, 0, 0), kind.color);
    } else {
      // Other collider shapes get only a cross at their centre.
      lines.Cross(centre, 1.0f, kind.color);
    }
    // Past the limit a volume is still drawn, only without its name.
    if (labels_.size() < kReservedItems) labels_.push_back({centre, kind.color, kind.name});
  }
}

// A manager that doesn't exist just leaves its group out, and a list entry whose actor is gone is
// passed over.
void WorldViews::DrawPaths(DebugLines& lines, float pixelScale) {
  if (const SheepManager* flock = SheepManager::Instance) {
    for (const Ref<SheepController>& s : flock->sheepList) {
      const SheepController* sheep = s.Get();
      if (sheep == nullptr) continue;
      // Priority 0 picks out the shepherd among the sheep, here as in DrawChains.
      DrawQueue(*sheep, sheep->priority == 0 ? kShepherdColor : kSheepColor, lines, pixelScale);
    }
  }
  if (const DogManager* dogs = DogManager::Instance) {
    for (const Ref<DogController>& d : dogs->dogList) {
      if (const DogController* dog = d.Get()) DrawQueue(*dog, kDogColor, lines, pixelScale);
    }
  }
  if (const EnemyManager* enemies = EnemyManager::Instance) {
    for (const Ref<EnemyController>& e : enemies->enemyList) {
      if (const EnemyController* enemy = e.Get()) DrawQueue(*enemy, kEnemyColor, lines, pixelScale);
    }
  }
}

// Draws one link from each follower to its parent. The shepherd gets a wide ring instead of a
// link, and a sheep without a parent a small red one.
void WorldViews::DrawChains(DebugLines& lines, float pixelScale) {
  const SheepManager* flock = SheepManager::Instance;
  if (flock == nullptr) return;
  for (const Ref<SheepController>& s : flock->sheepList) {
    const SheepController* sheep = s.Get();
    if (sheep == nullptr) continue;
    const Vec3 at = sheep->GetObject().Position() + Up(0.5f);
    if (sheep->priority == 0) {
      lines.SetWidth(3.0f * pixelScale);
      lines.Circle(at, 1.2f, kShepherdColor, 32);
      continue;
    }
    const SheepController* parent = sheep->parentSheep.Get();
    if (parent == nullptr) {
      // Dead sheep and those already in the goal are expected to have no parent, so they aren't
      // marked as lone.
      if (sheep->sheepStatus == SheepStatus::Dead || sheep->sheepStatus == SheepStatus::Goaled) continue;
      lines.SetWidth(2.5f * pixelScale);
      lines.Circle(at, 0.8f, kLoneColor, 16);
      continue;
    }
    // The slot this sheep holds at its parent sets the link's colour.
    int slot = 0;
    for (std::size_t i = 0; i < parent->childrenSheep.size(); ++i) {
      // The remainder folds longer lists onto the three colours, so index 4 takes colour 1. If the
      // parent doesn't list this sheep, slot stays 0 and the link has the first colour.
      if (parent->childrenSheep[i].Get() == sheep) slot = static_cast<int>(i) % 3;
    }
    const Vec3 to = parent->GetObject().Position() + Up(0.5f);
    lines.SetWidth(3.0f * pixelScale);
    lines.Line(at, to, kSlotColors[slot]);
    // An arrowhead at the parent's end shows which way the link runs.
    const Vec3 d = to - at;
    // Measured on the ground plane only, since the arrowhead lies flat. The test below also keeps
    // the division away from zero when both stand on one spot.
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    if (length > 0.3f) {
      // This vector points towards the parent and is 0.45 long. For a parent 10 away along x, the
      // tip sits at 9.46, short of the parent's middle, and the two strokes end at 9.01, 0.27 to
      // either side.
      const Vec3 back = Vec3(d.x, 0.0f, d.z) / length * 0.45f;
      const Vec3 side = Vec3(-back.z, 0.0f, back.x) * 0.6f;
      const Vec3 tip = to - back * 1.2f;
      lines.Line(tip, tip - back + side, kSlotColors[slot]);
      lines.Line(tip, tip - back - side, kSlotColors[slot]);
    }
  }
}

void WorldViews::DrawEnemies(DebugLines& lines, float pixelScale) {
  const EnemyManager* enemies = EnemyManager::Instance;
  if (enemies == nullptr) return;
  lines.SetWidth(2.0f * pixelScale);
  for (const Ref<EnemyController>& e : enemies->enemyList) {
    const EnemyController* enemy = e.Get();
    if (enemy == nullptr) continue;
    const Vec3 at = enemy->GetObject().Position();
    // One colour serves the ring, the line to the target and the label, so that they read as
    // belonging together.
    const Rgba color = StateColor(enemy->status);
    lines.Circle(at + Up(kLift), 1.0f, color, 20);
    if (const SheepController* target = enemy->targetSheep.Get()) {
      lines.Line(at + Up(0.6f), target->GetObject().Position() + Up(0.6f), color);
    }
    // Triggers are drawn earlier and share this limit, so with both views on in a crowded scene it
    // is the enemies that lose their names first.
    if (labels_.size() < kReservedItems) labels_.push_back({at + Up(2.2f), color, StateName(enemy->status)});
  }
}

}  // namespace pasture::dev
