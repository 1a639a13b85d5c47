// What the render system keeps from frame to frame and gathers in each: the
// enabled components it draws from, the draws queued by game code, and the
// candidates a camera's culling leaves for the device. Shared by the render
// system's passes (RenderSystem.cpp, CullPass.cpp, ShadowPass.cpp,
// CameraPass.cpp); nothing outside platform/render/ includes it.
#pragma once

#include "common/Mat4.h"
#include "common/Vec.h"
#include "platform/scene/Geometry.h"
#include "platform/render/Render.h"
#include "platform/render/internal/Device.h"
#include "platform/render/internal/StaticBatch.h"

#include <glm/glm.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace pasture {
namespace render {

// Per-frame budgets: the vectors below are reserved once to these sizes so a
// running stage draws without allocating; more is allowed, it just grows.
constexpr std::size_t kReservedRenderers = 4096;
// Rigid-piece actors bring a matrix per piece (a sheep has a dozen), and
// every candidate appears again in the shadow casters.
constexpr std::size_t kReservedMatrices = 32768;
constexpr std::size_t kReservedCameras = 16;
constexpr std::size_t kReservedQueued = 512;
constexpr std::size_t kReservedBillboards = 4096;
// Billboard batches are built into pooled meshes, one per batch and camera;
// the pool is made up front with room for this many quads in each.
constexpr std::size_t kReservedBillboardMeshes = 16;
constexpr std::size_t kReservedQuadsPerBillboardMesh = 256;
// Shadow maps reach this far behind the visible slice towards the sun, so
// that tall casters outside the view still throw their shadows into it.
constexpr float kShadowCasterReach = 60.0f;

struct FrustumPlanes {
  Vec4 p[6];
  bool SeesBox(Vec3 center, Vec3 extents) const {
    for (const Vec4& pl : p) {
      const float r = extents.x * std::fabs(pl.x) + extents.y * std::fabs(pl.y) + extents.z * std::fabs(pl.z);
      if (glm::dot(Vec3(pl), center) + pl.w < -r) return false;
    }
    return true;
  }
  static FrustumPlanes From(const Mat4& m) {
    // Rows of the view-projection (Gribb and Hartmann).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    FrustumPlanes f;
    f.p[0] = row(3) + row(0);
    f.p[1] = row(3) - row(0);
    f.p[2] = row(3) + row(1);
    f.p[3] = row(3) - row(1);
    f.p[4] = row(3) + row(2);
    f.p[5] = row(3) - row(2);
    for (Vec4& pl : f.p) {
      const float len = glm::length(Vec3(pl));
      if (len > 0.0f) pl /= len;
    }
    return f;
  }
};

struct QueuedMesh {
  std::shared_ptr<const Mesh> mesh;
  Mat4 transform{1.0f};
  MaterialPtr material;
  int layer = 0;
  const Camera* camera = nullptr;
  int subMesh = 0;
  bool castShadows = false;
  bool receiveShadows = false;
};

struct BillboardBatch {
  MaterialPtr material;
  int layer = 0;
  const Camera* camera = nullptr;
  std::size_t start = 0;
  std::size_t count = 0;
  bool sortByDistance = false;
};

struct ScreenItem {
  int order = 0;
  std::size_t sequence = 0;
  std::shared_ptr<const Mesh> mesh;  // null: a textured rectangle
  Mat4 transform{1.0f};
  PixelRect rect;
  TexturePtr texture;
  Rgba tint{1, 1, 1, 1};
  MaterialPtr material;
  int subMesh = 0;
  bool clipped = false;
  PixelRect clip;
};

/// Something to draw: one renderer's sub-mesh, or after batching every
/// instance of a mesh, range and material that one draw call can take.
struct Candidate {
  const Mesh* mesh = nullptr;
  SubMesh range;
  const Material* material = nullptr;
  Mat4 model{1.0f};
  /// Where the world matrices start: in FrameState::matrices while collected,
  /// in FrameState::drawMatrices once batched.
  std::uint32_t matrixStart = 0;
  /// Matrices per instance: 1 for a plain mesh, the piece count for rigid pieces.
  std::uint32_t stride = 1;
  /// Instances drawn together (1 until batched).
  std::uint32_t instances = 1;
  /// Its model turns winding over (a negative scale): drawn apart.
  bool mirrored = false;
  float distance = 0.0f;
  int queue = 0;
  bool receiveShadows = true;
  bool castShadows = true;
  Vec3 center{0.0f};
  float radius = 0.0f;
  /// A chunk of its mesh: joins the next chunk of the same draw when both
  /// are kept and their ranges meet.
  bool chunk = false;

  /// What the device draws for it, in the camera pass and the shadow pass alike.
  DrawItem Item() const {
    DrawItem item;
    item.mesh = mesh;
    item.range = range;
    item.material = material;
    item.model = model;
    item.receiveShadows = receiveShadows;
    item.instanceStart = matrixStart;
    item.instanceStride = stride;
    item.instances = instances;
    return item;
  }
};

struct GeometryEntry {
  ComponentRef owner;
  std::uint64_t hash = 0;
  std::shared_ptr<Mesh> mesh;
  bool failed = false;
};

struct FrameState {
  std::vector<Camera*> cameras;
  std::vector<Light*> lights;
  std::vector<Renderer*> renderers;
  std::vector<Geometry*> geometries;
  std::vector<RenderSettings*> settings;
  std::vector<Component*> components;
  std::vector<QueuedMesh> queued;
  std::vector<Billboard> billboards;
  std::vector<std::uint32_t> billboardOrder;
  std::vector<float> billboardDistance;
  std::vector<BillboardBatch> billboardBatches;
  std::vector<DrawSubmitter*> submitters;
  std::vector<CameraRenderListener*> listeners;
  std::vector<std::shared_ptr<Mesh>> billboardMeshes;
  std::size_t billboardMeshesUsed = 0;
  std::vector<ScreenItem> screen;
  std::vector<GeometryEntry> geometryMeshes;
  std::vector<Candidate> opaque;
  std::vector<Candidate> transparent;
  std::vector<Candidate> casters;
  /// The world matrices of the candidates as collected, and in the order the
  /// batched draws read them (what the device receives).
  std::vector<Mat4> matrices;
  std::vector<Mat4> drawMatrices;
  /// The opaque candidates and the shadow casters, batched.
  std::vector<Candidate> opaqueDraws;
  std::vector<Candidate> casterDraws;
  MaterialPtr lit;
  MaterialPtr ui;
  std::shared_ptr<Mesh> quad;
  std::vector<std::uint64_t> deadMeshes;
  std::vector<std::uint64_t> deadTextures;
  /// The still scenery merged when a scene loaded, and for each of
  /// `renderers` the merged member it stands for (-1: drawn on its own).
  StaticBatches statics;
  std::vector<std::int32_t> staticMemberOf;
  /// The handles of the scenes loaded in the last frame and in this one: a
  /// scene new to the list has just loaded (a reloaded one has a new handle,
  /// whatever its address), and the scenery is merged again.
  std::vector<int> scenesSeen;
  std::vector<int> scenesNow;

  FrameState() {
    cameras.reserve(kReservedCameras);
    renderers.reserve(kReservedRenderers);
    staticMemberOf.reserve(kReservedRenderers);
    scenesSeen.reserve(kReservedCameras);
    scenesNow.reserve(kReservedCameras);
    components.reserve(kReservedRenderers * 4);
    queued.reserve(kReservedQueued);
    billboards.reserve(kReservedBillboards);
    billboardOrder.reserve(kReservedBillboards);
    billboardDistance.reserve(kReservedBillboards);
    billboardBatches.reserve(kReservedQueued);
    billboardMeshes.reserve(kReservedBillboardMeshes);
    for (std::size_t i = 0; i < kReservedBillboardMeshes; ++i) AddBillboardMesh(kReservedQuadsPerBillboardMesh);
    geometryMeshes.reserve(kReservedQueued);
    submitters.reserve(kReservedQueued);
    listeners.reserve(kReservedQueued);
    opaque.reserve(kReservedRenderers);
    transparent.reserve(kReservedQueued);
    casters.reserve(kReservedRenderers);
    matrices.reserve(kReservedMatrices);
    drawMatrices.reserve(kReservedMatrices);
    opaqueDraws.reserve(kReservedRenderers);
    casterDraws.reserve(kReservedRenderers);
    screen.reserve(kReservedQueued);
  }

  void AddBillboardMesh(std::size_t quads) {
    auto mesh = std::make_shared<Mesh>("Billboards");
    mesh->dynamic = true;
    MeshData& d = mesh->Edit();
    d.positions.reserve(4 * quads);
    d.normals.reserve(4 * quads);
    d.colors.reserve(4 * quads);
    d.uvs.reserve(4 * quads);
    d.indices.reserve(6 * quads);
    billboardMeshes.push_back(std::move(mesh));
  }
};

/// One camera's matrices and culling, as its passes share them.
struct CameraView {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Mat4 viewProjection{1.0f};
  Vec3 eye{0.0f};
  Vec3 forward{0.0f, 0.0f, 1.0f};
  FrustumPlanes frustum;
  std::uint32_t cullingMask = 0;
  /// A renderer with a far mesh draws it where its bounding sphere spans
  /// fewer pixels of the camera's target than this; 0 never.
  float farDetailBelow = 0.0f;
  /// Height in pixels of what the camera draws into.
  float targetHeight = 1.0f;

  static CameraView Of(const Camera& camera);
  /// The pixels of the target's height a sphere of `radius` at `center` spans.
  float ScreenHeight(Vec3 center, float radius) const;
  bool SeesLayer(int layer) const { return (cullingMask & (1u << static_cast<unsigned>(layer))) != 0; }
};

// --- the passes of one camera, in their order ------------------------------------

/// Culling and sorting: fills the frame's opaque, transparent and shadow-caster
/// candidates from the renderers, the static geometry, the queued meshes and the
/// billboards this camera sees (renderers seen are marked visible in `frame`).
void CollectCandidates(FrameState& f, const Camera& camera, const CameraView& v, std::uint64_t frame,
                       RenderStats& stats);
/// Sorts candidates into batches: runs of one mesh, range, material and
/// stride become one instanced draw in `out`, their matrices copied in order to
/// the end of `f.drawMatrices`; batches keep their nearest member's distance
/// and come out sorted by queue, then front to back.
void BatchCandidates(FrameState& f, std::vector<Candidate>& in, std::vector<Candidate>& out, bool byMaterial);
/// The sun's light and ambient light, and its shadow map drawn when the sun
/// and the camera want shadows. Hands the device the frame's draw matrices
/// (the casters' batched here, the camera's by CollectCandidates).
LightParams LightAndShadows(Device& dev, FrameState& f, const Camera& camera, const CameraView& v,
                            const RenderSettings* settings, Light* sun, RenderStats& stats);
/// Clears the camera's target and draws into it: opaque candidates, sky,
/// transparent candidates, with the camera's command buffers between them.
void DrawCamera(Device& dev, const FrameState& f, const Camera& camera, const CameraView& v, const LightParams& light,
                RenderSettings* settings, bool invertCulling, Vec2i screen);

}  // namespace render
}  // namespace pasture
