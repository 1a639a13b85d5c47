// NavMesh queries (paths, nearest points) and box obstacles on the tile cache.
// Everything a per-frame query needs was allocated by the build.
#include "platform/files/Log.h"
#include "platform/nav/internal/NavMeshImpl.h"
#include "platform/scene/FrameProfile.h"

#include <recastnavigation/DetourCommon.h>

#include <cmath>
#include <limits>

namespace pasture::nav {

namespace {
// Path queries come from the actors' frame calls; they count as navigation.
ProfileSlot QuerySlot() {
  static const ProfileSlot slot = FrameProfile::Register("navigation");
  return slot;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Hit {
  dtPolyRef ref = 0;
  Vec3 pos = vec::Zero;
};

// Detour's own nearest-polygon search discounts height by the climb; callers here
// ask for the straight-line nearest point, with optional limits on how far it may
// lie on the ground plane and in height.
class NearestPoint final : public dtPolyQuery {
 public:
  NearestPoint(const dtNavMeshQuery& query, Vec3 center, float maxFlat, float maxRise, float maxDistance)
      : query_(query),
        center_(center),
        maxFlatSq_(maxFlat * maxFlat),
        maxRise_(maxRise),
        bestSq_(maxDistance * maxDistance) {}

  void process(const dtMeshTile*, dtPoly** polys, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      if (polys[i]->getType() != DT_POLYTYPE_GROUND) continue;
      Vec3 p;
      if (dtStatusFailed(query_.closestPointOnPoly(refs[i], &center_.x, &p.x, nullptr))) continue;
      const Vec3 d = p - center_;
      const float flatSq = d.x * d.x + d.z * d.z;
      if (flatSq > maxFlatSq_ || std::fabs(d.y) > maxRise_) continue;
      const float distSq = flatSq + d.y * d.y;
      // <= so that a point exactly at the distance limit still counts.
      if (distSq <= bestSq_ && (best_.ref == 0 || distSq < bestSq_)) {
        bestSq_ = distSq;
        best_ = {refs[i], p};
      }
    }
  }
  const Hit& best() const { return best_; }

 private:
  const dtNavMeshQuery& query_;
  Vec3 center_;
  float maxFlatSq_;
  float maxRise_;
  float bestSq_;
  Hit best_;
};

bool FindNearest(const NavMeshImpl& m, Vec3 p, Vec3 halfExtents, Hit& out, float maxFlat = kInf,
                 float maxRise = kInf, float maxDistance = kInf) {
  NearestPoint nearest(*m.query, p, maxFlat, maxRise, maxDistance);
  if (dtStatusFailed(m.query->queryPolygons(&p.x, &halfExtents.x, &m.filter, &nearest))) return false;
  if (nearest.best().ref == 0) return false;
  out = nearest.best();
  return true;
}

}  // namespace

NavPath::NavPath(int maxPolygons) {
  if (maxPolygons < 1) {
    log::Errorf("nav path: capacity must be at least 1 polygon, got %d; using 1", maxPolygons);
    maxPolygons = 1;
  }
  polygons_.assign(static_cast<size_t>(maxPolygons), 0);
}

void NavPath::Clear() {
  count_ = 0;
  status_ = NavPathStatus::Invalid;
  start_ = end_ = vec::Zero;
  owner_ = nullptr;
}

NavPathStatus NavMesh::CalculatePath(Vec3 from, Vec3 to, NavPath& path) const {
  const ProfileScope scope(QuerySlot());
  const NavMeshImpl& m = *impl_;
  path.Clear();
  if (!Finite(from) || !Finite(to)) {
    log::Error("nav path: start or target is not a finite position");
    return path.status_;
  }
  Hit start;
  Hit goal;
  if (!FindNearest(m, from, m.settings.queryHalfExtents, start) ||
      !FindNearest(m, to, m.settings.queryHalfExtents, goal)) {
    return path.status_;
  }
  int count = 0;
  const dtStatus status = m.query->findPath(start.ref, goal.ref, &start.pos.x, &goal.pos.x, &m.filter,
                                            path.polygons_.data(), &count, path.capacity());
  if (dtStatusFailed(status) || count == 0) return path.status_;

  path.count_ = count;
  path.owner_ = &m;
  path.revision_ = m.revision;
  path.start_ = start.pos;
  const dtPolyRef last = path.polygons_[static_cast<size_t>(count - 1)];
  if (last == goal.ref) {
    path.end_ = goal.pos;
    path.status_ = NavPathStatus::Complete;
  } else {
    // Cut short (unreachable, out of search nodes or of corridor room): end at
    // the point of the last polygon nearest the target.
    path.end_ = goal.pos;
    m.query->closestPointOnPoly(last, &goal.pos.x, &path.end_.x, nullptr);
    path.status_ = NavPathStatus::Partial;
    // The search stops at the polygon whose entry is nearest the target, which
    // can be a few units along the shore from the nearest point. A short slide
    // along the surface towards the target finds that point and the polygons on
    // the way, which extend the corridor in place (the slide starts at `last`).
    const int room = path.capacity() - count + 1;
    if (room > 1) {
      Vec3 slid;
      int visited = 0;
      const dtStatus moved = m.query->moveAlongSurface(last, &path.end_.x, &goal.pos.x, &m.filter, &slid.x,
                                                       &path.polygons_[static_cast<size_t>(count - 1)],
                                                       &visited, room);
      if (dtStatusSucceed(moved) && !dtStatusDetail(moved, DT_BUFFER_TOO_SMALL) && visited >= 1) {
        path.count_ = count - 1 + visited;
        // The slide keeps the target's height when it ends inside a polygon.
        m.query->closestPointOnPoly(path.polygons_[static_cast<size_t>(path.count_ - 1)], &slid.x,
                                    &path.end_.x, nullptr);
      } else {
        path.polygons_[static_cast<size_t>(count - 1)] = last;
      }
    }
  }
  return path.status_;
}

int NavMesh::Corners(const NavPath& path, Vec3* out, int maxCorners) const {
  const ProfileScope scope(QuerySlot());
  const NavMeshImpl& m = *impl_;
  if (out == nullptr || maxCorners < 1) {
    log::Errorf("nav corners: need a buffer of at least one corner, got %d", maxCorners);
    return 0;
  }
  if (!path.valid()) return 0;
  if (path.owner_ != &m) {
    log::Error("nav corners: the path was calculated on another nav mesh");
    return 0;
  }
  if (path.revision_ != m.revision) {
    // Obstacles rebuilt tiles since; the corridor is good only if all its polygons survived.
    for (int i = 0; i < path.count_; ++i) {
      if (!m.mesh->isValidPolyRef(path.polygons_[static_cast<size_t>(i)])) return 0;
    }
  }
  int count = 0;
  const dtStatus status = m.query->findStraightPath(&path.start_.x, &path.end_.x, path.polygons_.data(),
                                                    path.count_, &out[0].x, nullptr, nullptr, &count, maxCorners);
  return dtStatusFailed(status) ? 0 : count;
}

bool NavMesh::SamplePosition(Vec3 p, float maxDistance, Vec3* hit) const {
  const ProfileScope scope(QuerySlot());
  if (!Finite(p) || !(maxDistance >= 0.0f) || !std::isfinite(maxDistance)) {
    log::Errorf("nav sample: needs a finite position and a distance >= 0 (got %g)", double(maxDistance));
    return false;
  }
  Hit found;
  if (!FindNearest(*impl_, p, Vec3(maxDistance), found, kInf, kInf, maxDistance)) return false;
  if (hit != nullptr) *hit = found.pos;
  return true;
}

bool NavMesh::IsOnMesh(Vec3 p, float tolerance) const {
  if (!Finite(p) || !(tolerance >= 0.0f) || !std::isfinite(tolerance)) {
    log::Errorf("nav on-mesh test: needs a finite position and a tolerance >= 0 (got %g)", double(tolerance));
    return false;
  }
  const float rise = tolerance + impl_->settings.agentMaxClimb;
  Hit found;
  return FindNearest(*impl_, p, {tolerance, rise, tolerance}, found, tolerance, rise);
}

Vec3 NavMesh::ClampToMesh(Vec3 p) const {
  const ProfileScope scope(QuerySlot());
  if (!Finite(p)) return p;
  Hit found;
  return FindNearest(*impl_, p, impl_->settings.queryHalfExtents, found) ? found.pos : p;
}

namespace {

// Hands the queued obstacle requests to the tile cache and rebuilds every tile
// they touch. One tile cache update rebuilds one tile, so this loops.
void Flush(NavMeshImpl& m) {
  if (m.pendingRequests == 0) return;
  bool upToDate = false;
  bool failed = false;
  while (!upToDate) {
    // Each call either takes the queued requests or rebuilds one queued tile,
    // failed or not, so this ends.
    if (dtStatusFailed(m.tileCache->update(0.0f, m.mesh.get(), &upToDate))) failed = true;
  }
  if (failed) log::Error("nav obstacles: rebuilding a tile failed; the mesh may miss an obstacle there");
  m.pendingRequests = 0;
  m.pendingTiles = 0;
  ++m.revision;
}

// Makes room for one more request touching `tiles` tiles before it is handed over.
void ReserveRequest(NavMeshImpl& m, int tiles) {
  constexpr int kMaxRequests = 64;  // dtTileCache::MAX_REQUESTS
  constexpr int kMaxTiles = 64;     // dtTileCache::MAX_UPDATE
  if (m.pendingRequests + 1 > kMaxRequests || m.pendingTiles + tiles > kMaxTiles) Flush(m);
  ++m.pendingRequests;
  m.pendingTiles += tiles;
}

}  // namespace

NavObstacleId NavMesh::AddBoxObstacle(Vec3 center, Vec3 halfExtents, float yawDegrees) {
  NavMeshImpl& m = *impl_;
  if (!Finite(center) || !Finite(halfExtents) || !std::isfinite(yawDegrees) || !(halfExtents.x > 0.0f) ||
      !(halfExtents.y > 0.0f) || !(halfExtents.z > 0.0f)) {
    log::Error("nav obstacle: needs a finite centre and yaw and half extents above 0");
    return {};
  }
  if (m.obstacleCount >= m.settings.maxObstacles) {
    log::Errorf("nav obstacle: the limit of %d obstacles is reached (NavBuildSettings::maxObstacles)",
                m.settings.maxObstacles);
    return {};
  }
  // Grown like walls: by the build's clearance around, and by the agent height
  // below, since an agent whose head would hit the box cannot stand under it.
  const float top = center.y + halfExtents.y;
  const float bottom = center.y - halfExtents.y - m.settings.agentHeight;
  const Vec3 cutCenter{center.x, 0.5f * (top + bottom), center.z};
  const Vec3 cutHalf{halfExtents.x + m.wallClearance, 0.5f * (top - bottom), halfExtents.z + m.wallClearance};

  // The tile cache applies an obstacle to at most DT_MAX_TOUCHED_TILES tiles and
  // ignores the rest, so a larger one is refused here instead.
  dtTileCacheObstacle probe{};
  probe.type = DT_OBSTACLE_ORIENTED_BOX;
  dtVcopy(probe.orientedBox.center, &cutCenter.x);
  dtVcopy(probe.orientedBox.halfExtents, &cutHalf.x);
  float bmin[3];
  float bmax[3];
  m.tileCache->getObstacleBounds(&probe, bmin, bmax);
  dtCompressedTileRef touched[DT_MAX_TOUCHED_TILES + 1];
  int touchedCount = 0;
  m.tileCache->queryTiles(bmin, bmax, touched, &touchedCount, DT_MAX_TOUCHED_TILES + 1);
  if (touchedCount > DT_MAX_TOUCHED_TILES) {
    log::Errorf("nav obstacle: a box of %g x %g spans more than %d tiles; split it or raise tileSize",
                double(2.0f * halfExtents.x), double(2.0f * halfExtents.z), DT_MAX_TOUCHED_TILES);
    return {};
  }

  ReserveRequest(m, touchedCount);
  // Detour turns the box the same way as the game: positive yaw takes +z towards +x.
  const float yRadians = yawDegrees * quat::kDegToRad;
  dtObstacleRef ref = 0;
  dtStatus status = m.tileCache->addBoxObstacle(&cutCenter.x, &cutHalf.x, yRadians, &ref);
  if (dtStatusFailed(status)) {
    // Slots of removed obstacles come free only once their tiles are rebuilt.
    Flush(m);
    ReserveRequest(m, touchedCount);
    status = m.tileCache->addBoxObstacle(&cutCenter.x, &cutHalf.x, yRadians, &ref);
  }
  if (dtStatusFailed(status)) {
    --m.pendingRequests;
    m.pendingTiles -= touchedCount;
    log::Error("nav obstacle: the tile cache refused the obstacle");
    return {};
  }
  NavMeshImpl::ObstacleSlot& slot = m.obstacles[m.tileCache->decodeObstacleIdObstacle(ref)];
  slot.ref = ref;
  slot.touchedTiles = touchedCount;
  ++m.obstacleCount;
  return NavObstacleId{ref};
}

bool NavMesh::RemoveObstacle(NavObstacleId id) {
  NavMeshImpl& m = *impl_;
  if (!id.valid()) return false;
  const unsigned index = m.tileCache->decodeObstacleIdObstacle(id.value);
  if (index >= m.obstacles.size() || m.obstacles[index].ref != id.value) return false;
  NavMeshImpl::ObstacleSlot& slot = m.obstacles[index];
  ReserveRequest(m, slot.touchedTiles);
  if (dtStatusFailed(m.tileCache->removeObstacle(slot.ref))) {
    // Cannot happen after ReserveRequest; keep the books straight regardless.
    --m.pendingRequests;
    m.pendingTiles -= slot.touchedTiles;
    log::Error("nav obstacle: the tile cache refused to remove an obstacle");
    return false;
  }
  slot = {};
  --m.obstacleCount;
  return true;
}

bool NavMesh::Update() {
  NavMeshImpl& m = *impl_;
  Flush(m);
  const bool changed = m.revision != m.reportedRevision;
  m.reportedRevision = m.revision;
  return changed;
}

int NavMesh::ObstacleCount() const { return impl_->obstacleCount; }

NavBounds NavMesh::Bounds() const { return impl_->bounds; }

int NavMesh::TileCount() const {
  const dtNavMesh& mesh = *impl_->mesh;
  int count = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile != nullptr && tile->header != nullptr && tile->header->polyCount > 0) ++count;
  }
  return count;
}

int NavMesh::PolygonCount() const {
  const dtNavMesh& mesh = *impl_->mesh;
  int count = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile != nullptr && tile->header != nullptr) count += tile->header->polyCount;
  }
  return count;
}

uint32_t NavMesh::Revision() const { return impl_->revision; }

void NavMesh::VisitEdges(EdgeVisitor visit, void* context) const {
  if (visit == nullptr) return;
  const dtNavMesh& mesh = *impl_->mesh;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    if (tile == nullptr || tile->header == nullptr) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      for (int e = 0; e < poly.vertCount; ++e) {
        const unsigned short neighbour = poly.neis[e];
        const bool outside = (neighbour & DT_EXT_LINK) != 0;
        // An inner edge is met from both of its polygons: take it from the lower.
        if (neighbour != 0 && !outside && neighbour - 1 < p) continue;
        bool border = neighbour == 0;
        if (outside) {
          // A tile side is a border unless a link crosses it here.
          border = true;
          for (unsigned l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
            if (tile->links[l].edge == e) {
              border = false;
              break;
            }
          }
        }
        const float* a = &tile->verts[poly.verts[e] * 3];
        const float* b = &tile->verts[poly.verts[(e + 1) % poly.vertCount] * 3];
        visit(context, Vec3(a[0], a[1], a[2]), Vec3(b[0], b[1], b[2]), border);
      }
    }
  }
}

const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }

}  // namespace pasture::nav
