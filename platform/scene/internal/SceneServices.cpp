// The services a scene gets beside its objects: today its navigation mesh,
// built on the loader's worker from the scene's Geometry components.
#include "platform/scene/Geometry.h"
#include "platform/files/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/scene/Scene.h"
#include "platform/scene/internal/JsonFields.h"
#include "platform/scene/internal/PreparedScene.h"

namespace pasture {

// Gathers the world-space triangles of a scene description's active objects, builds a navigation
// mesh from them, and later hands that mesh to the live scene. PrepareServices works on the
// PreparedScene alone, leaving either a mesh or messages in its error list, or neither when there
// is no geometry. InstallServices must run after it, and moves the mesh across.
PreparedScene::PreparedScene() = default;
PreparedScene::~PreparedScene() = default;

void Scene::SetNavigation(std::unique_ptr<nav::NavMesh> mesh) { navMesh_ = std::move(mesh); }

namespace {

struct Pose {
  Vec3 position{0.0f};
  Quat rotation = quat::Identity();
  Vec3 scale{1.0f};
};

// The scene's navigation settings as declared fields, so that they read with
// the same checks and messages as component data.
struct NavSettingsFields {
  nav::NavBuildSettings& s;
  template <class V>
  void Fields(V& v) {
    v("cellSize", s.cellSize);
    v("cellHeight", s.cellHeight);
    v("agentHeight", s.agentHeight);
    v("agentRadius", s.agentRadius);
    v("agentMaxClimb", s.agentMaxClimb);
    v("agentMaxSlope", s.agentMaxSlope);
    v("tileSize", s.tileSize);
    v("maxObstacles", s.maxObstacles);
    v("maxSearchNodes", s.maxSearchNodes);
    v("queryHalfExtents", s.queryHalfExtents);
  }
};

}  // namespace

void PrepareServices(PreparedScene& prepared) {
  const SceneDesc& desc = prepared.desc;
  std::vector<Pose> poses(desc.objects.size());
  std::vector<bool> active(desc.objects.size(), true);
  nav::NavGeometry geometry;
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;

  for (std::size_t i = 0; i < desc.objects.size(); ++i) {
    const ObjectDesc& d = desc.objects[i];
    Pose local{d.position, quat::Euler(d.euler), d.scale};
    // A parent must stand before its children in desc.objects: its pose and active flag are read
    // from slots that earlier turns of this loop filled.
    if (d.parent >= 0) {
      const Pose& p = poses[static_cast<std::size_t>(d.parent)];
      // With an unrotated parent at (10, 0, 0) of scale 2, a child at local (1, 0, 0) of scale 3
      // lands at (12, 0, 0) with scale 6.
      poses[i] = {p.position + p.rotation * (p.scale * local.position), p.rotation * local.rotation,
                  p.scale * local.scale};
      active[i] = active[static_cast<std::size_t>(d.parent)] && d.active;
    } else {
      poses[i] = local;
      active[i] = d.active;
    }
    // Skipped only after both slots are written, so that children of an inactive object find its
    // flag false and drop out too.
    if (!active[i]) continue;
    for (const ComponentDesc& c : d.components) {
      if (c.type != Geometry::kTypeName) continue;
      Geometry g;
      JsonFieldReader reader(c.fields, nullptr);
      g.Fields(reader);
      // Field faults are reported once, when the objects are made.
      if (!reader.Errors().empty() || !g.navigation) continue;
      vertices.clear();
      indices.clear();
      std::string why;
      if (!g.BuildMesh(vertices, indices, &why)) {
        // One bad mesh doesn't stop the loop, so a single pass reports the faults of all
        // components.
        prepared.errors.push_back(SceneMessage(d.source, d.name, c.type, why));
        continue;
      }
      geometry.AddTriangles(vertices, indices, poses[i].position, poses[i].rotation, poses[i].scale,
                            g.walkable);
    }
  }
  // Unwalkable triangles count here too. Without any, the settings below are not even read.
  if (geometry.TriangleCount() == 0) return;

  nav::NavBuildSettings settings;
  // The adapter holds a reference, so reading its fields writes straight into settings.
  NavSettingsFields adapter{settings};
  JsonFieldReader reader(desc.navigation, nullptr);
  adapter.Fields(reader);
  reader.CheckUnknownKeys();
  for (const std::string& e : reader.Errors()) prepared.errors.push_back(desc.file + ": navigation: " + e);
  if (!reader.Errors().empty()) return;

  std::string why;
  prepared.navMesh = nav::NavMesh::Build(geometry, settings, &why);
  if (!prepared.navMesh) prepared.errors.push_back(desc.file + ": navigation mesh: " + why);
}

void InstallServices(PreparedScene& prepared, Scene& scene) {
  // Without a mesh the scene keeps the navigation it has.
  if (prepared.navMesh) scene.SetNavigation(std::move(prepared.navMesh));
}

}  // namespace pasture
