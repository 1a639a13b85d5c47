// The renderer's front half: finds what the active cameras see, fits the
// sun's shadow map, sorts, runs the camera hooks and the screen overlay, and
// hands plain draw records to the device. The same code runs on the null
// device, so culling and visibility hold in headless runs too.
#include "platform/Render.h"

#include "platform/Geometry.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/render/Device.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pasture {
namespace render {

namespace {
// The newest live system. Each system keeps the one it replaced in `previous_`, so together they
// form a stack that the constructor pushes and the destructor pops.
RenderSystem* g_current = nullptr;

// Per-frame budgets: the vectors below are reserved once to these sizes so a
// running stage draws without allocating; more is allowed, it just grows.
constexpr std::size_t kReservedRenderers = 4096;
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
}  // namespace

// Six world-space planes whose normals point into the view. The test is conservative: a box is
// rejected only when it lies wholly behind one plane, so a box just outside a corner of the
// frustum can still count as seen.
struct FrustumPlanes {
  Vec4 p[6];
  bool SeesBox(Vec3 center, Vec3 extents) const {
    for (const Vec4& pl : p) {
      // Half the box's length along the plane's normal. With extents (1, 2, 3) and normal (0, 1,
      // 0) it is 2, so the box is rejected once its centre is more than 2 behind the plane.
      const float r = extents.x * std::fabs(pl.x) + extents.y * std::fabs(pl.y) + extents.z * std::fabs(pl.z);
      if (glm::dot(Vec3(pl), center) + pl.w < -r) return false;
    }
    return true;
  }
  static FrustumPlanes From(const Mat4& m) {
    // Rows of the view-projection (Gribb and Hartmann).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    FrustumPlanes f;
    // A point is inside when -w <= x, y, z <= w in clip space, and each of the six inequalities
    // gives one plane. glm stores columns first, which is why `row` gathers one element from each
    // column.
    f.p[0] = row(3) + row(0);
    f.p[1] = row(3) - row(0);
    f.p[2] = row(3) + row(1);
    f.p[3] = row(3) - row(1);
    f.p[4] = row(3) + row(2);
    f.p[5] = row(3) - row(2);
    for (Vec4& pl : f.p) {
      const float len = glm::length(Vec3(pl));
      // A plane with a zero normal stays as it is to avoid dividing by zero; then the sign of its
      // w alone decides the test.
      if (len > 0.0f) pl /= len;
    }
    return f;
  }
};

// One DrawMesh call, kept until the end of RenderFrame. It shares ownership of mesh and material,
// so the caller may drop its own references at once; `camera` is only compared by address.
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

// A slice of FrameState::billboards. It holds a start index instead of a pointer because that
// vector may reallocate when later batches are appended.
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
  // Position in the queue when added; it breaks ties between equal orders in DrawOverlay.
  std::size_t sequence = 0;
  std::shared_ptr<const Mesh> mesh;  // null: a textured rectangle
  Mat4 transform{1.0f};
  PixelRect rect;
  TexturePtr texture;
  Rgba tint{1, 1, 1, 1};
  MaterialPtr material;
};

// One sub-mesh with one material, ready to sort and draw. The pointers are borrowed, so a
// candidate is meant for the camera pass that made it; RenderCamera empties the lists when it
// starts.
struct Candidate {
  const Mesh* mesh = nullptr;
  SubMesh range;
  const Material* material = nullptr;
  Mat4 model{1.0f};
  // For opaque draws the depth along the view direction, for transparent ones the straight-line
  // distance to the eye.
  float distance = 0.0f;
  int queue = 0;
  bool receiveShadows = true;
  bool castShadows = true;
  Vec3 center{0.0f};
  float radius = 0.0f;
};

// The mesh built for one Geometry component, kept between frames. `hash` tells which field values
// it was built from, and `failed` stops a broken shape from being rebuilt and logged again while
// its fields stay the same.
struct GeometryEntry {
  ComponentRef owner;
  std::uint64_t hash = 0;
  std::shared_ptr<Mesh> mesh;
  bool failed = false;
};

// Working storage reused from frame to frame, so that clearing the lists keeps their memory. The
// component lists hold raw pointers from Collect and are refilled at each RenderFrame; the queues
// fill between frames as well and are emptied at its end.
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
  std::vector<std::shared_ptr<Mesh>> billboardMeshes;
  // Counts up through all cameras of a frame and returns to 0 at the start of the next. Two
  // batches seen by three cameras take 6 of the 16 pooled meshes.
  std::size_t billboardMeshesUsed = 0;
  std::vector<ScreenItem> screen;
  std::vector<GeometryEntry> geometryMeshes;
  std::vector<Candidate> opaque;
  std::vector<Candidate> transparent;
  std::vector<Candidate> casters;
  MaterialPtr lit;
  MaterialPtr ui;
  std::shared_ptr<Mesh> quad;
  std::vector<std::uint64_t> deadMeshes;
  std::vector<std::uint64_t> deadTextures;

  FrameState() {
    cameras.reserve(kReservedCameras);
    renderers.reserve(kReservedRenderers);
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
    opaque.reserve(kReservedRenderers);
    transparent.reserve(kReservedQueued);
    casters.reserve(kReservedRenderers);
    screen.reserve(kReservedQueued);
  }

  // Reserves four vertices and six indices per quad, so 256 quads need 1024 vertices and 1536
  // indices. The mesh starts empty and may outgrow this.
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

namespace {

// Built from position, rotation and a scale vector, so shear from a rotated child under an
// unevenly scaled parent is not represented.
Mat4 WorldMatrix(const Object& o) { return mat4::TRS(o.Position(), o.Rotation(), o.LossyScale()); }

// Gives the axis-aligned world box around a transformed local box. The absolute matrix columns,
// weighted by the local extents, add up to the new extents: (1, 2, 3) turned 90 degrees about y
// becomes (3, 2, 1).
void WorldBounds(const Bounds& local, const Mat4& m, Vec3& center, Vec3& extents) {
  center = mat4::MultiplyPoint3x4(m, local.center);
  // The 3x3 part drops the translation, which must move the centre but not the extents.
  const glm::mat3 a(m);
  extents = glm::abs(a[0]) * local.extents.x + glm::abs(a[1]) * local.extents.y + glm::abs(a[2]) * local.extents.z;
}

// Folds bytes into a running hash, so that calls can be chained by passing the previous result as
// `h`. The order of the calls affects the result.
std::uint64_t HashBytes(std::uint64_t h, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Fingerprint of the fields a geometry mesh is built from; RenderCamera rebuilds the mesh when it
// changes. A new field that alters the shape or colour must be added here, or edits to it will
// leave the old mesh in use. Position and visibility are left out because they are read afresh for
// each camera.
std::uint64_t HashGeometry(const Geometry& g) {
  std::uint64_t h = 1469598103934665603ull;
  h = HashBytes(h, g.shape.data(), g.shape.size());
  h = HashBytes(h, &g.size, sizeof g.size);
  h = HashBytes(h, &g.columns, sizeof g.columns);
  h = HashBytes(h, &g.rows, sizeof g.rows);
  h = HashBytes(h, &g.amplitude, sizeof g.amplitude);
  h = HashBytes(h, &g.wavelength, sizeof g.wavelength);
  h = HashBytes(h, &g.seed, sizeof g.seed);
  h = HashBytes(h, &g.color, sizeof g.color);
  if (!g.heights.empty()) h = HashBytes(h, g.heights.data(), g.heights.size() * sizeof(float));
  return h;
}

// Scrambles an integer into a repeatable value from 0 to 1, both included. The low 24 bits are
// used because a float holds them exactly.
float Hash01(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return static_cast<float>(x & 0xFFFFFFu) / 16777215.0f;
}

// Scales the colour but keeps alpha. Nothing is clamped, so bright colours may go above 1.
Rgba Scale(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Static geometry as the player sees it: faceted, in its colour, with a
// light variation per facet so that large flats do not read as plastic.
std::shared_ptr<Mesh> BuildGeometryMesh(const Geometry& g, std::string* error) {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  // On failure the caller gets null and the reason in `error`.
  if (!g.BuildMesh(vertices, indices, error)) return nullptr;
  MeshData data;
  data.positions = std::move(vertices);
  data.indices = std::move(indices);
  data.colors.assign(data.positions.size(), g.color);
  // Heightfields are shaded from 0.88 at their lowest point to 1.08 at their highest. With heights
  // from 2 to 6, a vertex at 5 has t = 0.75 and a factor of 1.03.
  if (g.shape == "heightfield" && !data.positions.empty()) {
    float lo = data.positions.front().y;
    float hi = lo;
    for (const Vec3& p : data.positions) {
      lo = std::min(lo, p.y);
      hi = std::max(hi, p.y);
    }
    // The lower limit keeps a perfectly level field from dividing by zero; its vertices then all
    // get t = 0.
    const float range = std::max(hi - lo, 1e-3f);
    for (std::size_t i = 0; i < data.positions.size(); ++i) {
      const float t = (data.positions[i].y - lo) / range;
      data.colors[i] = Scale(g.color, 0.88f + 0.2f * t);
    }
  }
  // Must come before the facet loop, which takes each run of three colours as one triangle's own
  // and would otherwise tint vertices shared between neighbours.
  meshgen::MakeFlat(data);
  for (std::size_t t = 0; t * 3 + 2 < data.colors.size(); ++t) {
    // The factor runs from 0.96 to 1.04 and depends on the facet's index alone, so a rebuilt mesh
    // with the same facets keeps its pattern.
    const float k = 0.96f + 0.08f * Hash01(static_cast<std::uint32_t>(t) * 2654435761u + 17u);
    for (std::size_t v = 0; v < 3; ++v) data.colors[t * 3 + v] = Scale(data.colors[t * 3 + v], k);
  }
  return std::make_shared<Mesh>("Geometry", std::move(data));
}

// Drops alpha; `k` is the light's intensity where this is used.
Vec3 ToVec3(Rgba c, float k = 1.0f) { return Vec3(c.r, c.g, c.b) * k; }

}  // namespace
}  // namespace render

using render::Candidate;
using render::FrameState;

// Only records. The command shares ownership of its textures and material until Clear or the
// buffer's end, and a null `dest` is resolved to the camera's colour target when RenderCamera runs
// it.
void CommandBuffer::Blit(TexturePtr source, RenderTexturePtr dest, MaterialPtr material, int pass) {
  Command c;
  c.kind = Kind::Blit;
  c.source = std::move(source);
  c.dest = std::move(dest);
  c.material = std::move(material);
  c.pass = pass;
  commands_.push_back(std::move(c));
}

// A null `dest` can be recorded; the command is then skipped when the camera runs it.
void CommandBuffer::CopyCameraDepth(RenderTexturePtr dest) {
  Command c;
  c.kind = Kind::CopyDepth;
  c.dest = std::move(dest);
  commands_.push_back(std::move(c));
}

void CommandBuffer::ClearTarget(bool color, bool depth, Rgba value) {
  Command c;
  c.kind = Kind::Clear;
  c.color = color;
  c.depth = depth;
  c.value = value;
  commands_.push_back(std::move(c));
}

// A null mesh or material can be recorded and is skipped at run time. A negative `subMesh` is
// treated as 0 there.
void CommandBuffer::DrawMesh(std::shared_ptr<const Mesh> mesh, const Mat4& transform, MaterialPtr material,
                             int subMesh, int pass) {
  Command c;
  c.kind = Kind::DrawMesh;
  c.mesh = std::move(mesh);
  c.transform = transform;
  c.material = std::move(material);
  c.subMesh = subMesh;
  c.pass = pass;
  commands_.push_back(std::move(c));
}

// --- RenderSystem -------------------------------------------------------------

RenderSystem::RenderSystem(std::unique_ptr<render::Device> device, int width, int height)
    : device_(std::move(device)),
      cullOnly_(render::CreateNullDevice()),
      dev_(device_.get()),
      frame_(std::make_unique<FrameState>()),
      width_(std::max(1, width)),
      height_(std::max(1, height)) {
  // From here on the render:: functions reach this system; the earlier one is remembered so that
  // the destructor can bring it back.
  previous_ = render::g_current;
  render::g_current = this;
  frame_->lit = Material::Load("Lit");
  // Without the asset a plain material of that name stands in, so geometry has something to be
  // drawn with.
  if (!frame_->lit) frame_->lit = std::make_shared<Material>("Lit");
  frame_->ui = Material::Load("UI");
  if (!frame_->ui) {
    // Built-in state for when the asset is not found. Overlay items are layered by their draw
    // order, so they blend, ignore depth and show both faces.
    frame_->ui = std::make_shared<Material>("UI");
    frame_->ui->renderQueue = render_queue::Overlay;
    PassState& s = frame_->ui->EditPass(0).state;
    s.blend = BlendMode::Alpha;
    s.cull = CullMode::Off;
    s.zWrite = false;
    s.zTest = DepthTest::Always;
  }
  MeshData quad;
  // A unit square with its corner at the origin, so DrawOverlay can place it by scale and
  // translation alone. The rectangle (100, 50, 200, 80) sends corner (1, 1) to (300, 130).
  quad.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  quad.normals.assign(4, Vec3(0, 0, -1));
  quad.colors.assign(4, Rgba{});
  quad.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  quad.indices = {0, 2, 3, 0, 3, 1};
  frame_->quad = std::make_shared<Mesh>("ScreenQuad", std::move(quad));
}

RenderSystem::~RenderSystem() {
  frame_.reset();  // meshes die while the device can still free them
  // Only the newest system hands the place back. Systems are expected to go in reverse order of
  // creation, since `previous_` does not own the system it points to.
  if (render::g_current == this) render::g_current = previous_;
}

std::unique_ptr<RenderSystem> RenderSystem::CreateNull(int width, int height) {
  // Plain `new` because the constructor is private and std::make_unique could not call it.
  return std::unique_ptr<RenderSystem>(new RenderSystem(render::CreateNullDevice(), width, height));
}

std::unique_ptr<RenderSystem> RenderSystem::CreateOffscreen(int width, int height, std::string* error) {
  auto device = render::CreateGlDevice(true, width, height, error);
  // When the device cannot be made no system is constructed, so the current system stays in place.
  if (!device) return nullptr;
  return std::unique_ptr<RenderSystem>(new RenderSystem(std::move(device), width, height));
}

std::unique_ptr<RenderSystem> RenderSystem::UseCurrentContext(int width, int height, std::string* error) {
  auto device = render::CreateGlDevice(false, width, height, error);
  if (!device) return nullptr;
  return std::unique_ptr<RenderSystem>(new RenderSystem(std::move(device), width, height));
}

RenderSystem* RenderSystem::Current() { return render::g_current; }

bool RenderSystem::HasGpu() const { return device_->HasGpu(); }
std::string RenderSystem::DeviceName() const { return device_->Name(); }

// Sizes below 1 become 1, as in the constructor. The new size reaches the device with the next
// RenderFrame.
void RenderSystem::SetScreenSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

// Both branches run the same RenderFrame, so hooks are called, the frame counter advances and the
// queues are emptied even when nothing is drawn.
void RenderSystem::AfterLateUpdate(float /*dt*/) {
  if (everyFrame_) {
    RenderFrame();
  } else {
    // Cull without drawing, so that visibility stays true to the frame.
    dev_ = cullOnly_.get();
    RenderFrame();
    // Put back so that a direct RenderFrame call draws on the real device.
    dev_ = device_.get();
  }
}

namespace {

// Walks the tree depth first, parent before children. An inactive object cuts off its whole
// subtree. The order matters later: the first settings and the first light found are the ones
// used.
void Collect(Object& o, FrameState& f) {
  if (!o.ActiveSelf()) return;
  for (const auto& owned : o.Components()) {
    Component* c = owned.get();
    if (!c->Enabled()) continue;
    f.components.push_back(c);
    // Tested apart from the chain below, because a component can be a submitter and one of those
    // types at once.
    if (auto* d = dynamic_cast<DrawSubmitter*>(c)) f.submitters.push_back(d);
    if (auto* r = dynamic_cast<Renderer*>(c)) {
      f.renderers.push_back(r);
    } else if (auto* cam = dynamic_cast<Camera*>(c)) {
      f.cameras.push_back(cam);
    } else if (auto* g = dynamic_cast<Geometry*>(c)) {
      f.geometries.push_back(g);
    } else if (auto* l = dynamic_cast<Light*>(c)) {
      f.lights.push_back(l);
    } else if (auto* s = dynamic_cast<RenderSettings*>(c)) {
      f.settings.push_back(s);
    }
  }
  for (Object* child : o.Children()) Collect(*child, f);
}

}  // namespace

// Gathers the scene, lets submitters queue their draws, renders each camera, then draws the
// overlay. Draws queued since the last frame are still waiting at this point, so the queues are
// emptied at the end and not here.
void RenderSystem::RenderFrame() {
  FrameState& f = *frame_;
  ++frames_;
  // Set before any camera runs; RenderCamera stamps visible renderers with this same number.
  render::SetRenderedFrame(frames_);
  stats_ = RenderStats{};
  // The device counts as it draws, and the totals are copied into `stats_` at the end of the
  // frame.
  dev_->drawCalls = 0;
  dev_->triangles = 0;
  dev_->BeginFrame(width_, height_);

  // These hold raw pointers from the previous frame, whose components may be gone by now.
  f.cameras.clear();
  f.lights.clear();
  f.renderers.clear();
  f.geometries.clear();
  f.settings.clear();
  f.components.clear();
  f.submitters.clear();
  f.billboardMeshesUsed = 0;
  Engine* engine = Engine::CurrentOrNull();
  // Without an engine no camera is found; the screen is cleared to black and any queued overlay is
  // still drawn.
  if (engine != nullptr) {
    for (const auto& scene : engine->Scenes().AllScenes()) {
      for (Object* root : scene->Roots()) Collect(*root, f);
    }
  }
  // Insertion sort: stable (equal depths keep scene order) without the
  // buffer std::stable_sort would allocate each frame.
  for (std::size_t i = 1; i < f.cameras.size(); ++i) {
    // The strict comparison stops at equal depths: depths 1, 0, 0 become 0, 0, 1 with the two
    // zeros in their original order.
    for (std::size_t k = i; k > 0 && f.cameras[k]->depth < f.cameras[k - 1]->depth; --k) {
      std::swap(f.cameras[k], f.cameras[k - 1]);
    }
  }
  // Runs before the first camera so that what is submitted reaches every camera that may see it.
  for (DrawSubmitter* d : f.submitters) d->SubmitDraws(*this);

  // Geometry meshes follow their components; forget the ones whose owner died.
  f.geometryMeshes.erase(std::remove_if(f.geometryMeshes.begin(), f.geometryMeshes.end(),
                                        [](const render::GeometryEntry& e) { return !e.owner; }),
                         f.geometryMeshes.end());

  RenderSettings* settings = f.settings.empty() ? nullptr : f.settings.front();
  Light* sun = nullptr;
  // The sun named by the settings counts only while it is active. Otherwise the first collected
  // light takes over, and with no light at all the sun stays null.
  if (settings != nullptr && settings->sun) {
    Light* s = settings->sun.Get();
    if (s != nullptr && s->IsActiveAndEnabled()) sun = s;
  }
  if (sun == nullptr && !f.lights.empty()) sun = f.lights.front();

  bool anyToFinal = false;
  for (Camera* cam : f.cameras) {
    // Checked again because the hooks run for an earlier camera may have switched this one off. A
    // camera switched on by a hook waits for the next frame, as the list is already made.
    if (!cam->IsActiveAndEnabled()) continue;
    RenderCamera(*cam, settings, sun);
    // A camera with a colour or depth target of its own leaves the final image untouched.
    if (!cam->TargetTexture() && !cam->TargetDepth()) anyToFinal = true;
    ++stats_.cameras;
    // The list holds raw pointers for the whole frame, so a hook may disable components but must
    // not destroy one on the spot.
    for (Component* c : f.components) {
      if (c->IsActiveAndEnabled()) c->OnCameraRendered(*cam);
    }
  }
  if (!anyToFinal) {
    // Nothing drew the screen: keep it a defined colour under the overlay.
    dev_->SetTarget(nullptr, nullptr, Vec4(0, 0, static_cast<float>(width_), static_cast<float>(height_)));
    dev_->Clear(true, true, Rgba{0, 0, 0, 1});
  }
  if (engine != nullptr) {
    for (const auto& system : engine->Systems()) {
      // Asked after the cameras. Items queued earlier in the frame are kept and sorted together
      // with the ones added here.
      if (auto* provider = dynamic_cast<OverlayProvider*>(system.get())) provider->SubmitOverlay(*this);
    }
  }
  DrawOverlay();

  // Emptied after the last camera, since each camera reads the same queues. This also lets go of
  // the meshes and materials they held; `geometryMeshes` stays as a cache.
  f.queued.clear();
  f.billboards.clear();
  f.billboardBatches.clear();
  f.screen.clear();
  dev_->EndFrame();
  stats_.drawCalls = dev_->drawCalls;
  stats_.triangles = dev_->triangles;
}

// Draws one camera in four steps: collect candidates from renderers, geometry, queued meshes and
// billboards; sort them; draw the sun's shadow map; then bind the camera's target and draw. The
// shadow map comes first because SetView passes its matrix on with the light.
void RenderSystem::RenderCamera(Camera& cam, RenderSettings* settings, Light* sun) {
  FrameState& f = *frame_;
  const Mat4 view = cam.WorldToCameraMatrix();
  const Mat4 proj = cam.ProjectionMatrix();
  const Mat4 viewProj = proj * view;
  const Vec3 eye = cam.WorldPosition();
  // The camera looks along its negative z axis, which is the third row of the view matrix,
  // negated. An identity view gives (0, 0, -1).
  const Vec3 forward = -Vec3(view[0][2], view[1][2], view[2][2]);
  const render::FrustumPlanes frustum = render::FrustumPlanes::From(viewProj);
  const std::uint32_t mask = cam.cullingMask;
  const std::uint64_t frame = frames_;

  f.opaque.clear();
  f.transparent.clear();
  f.casters.clear();

  // Sorts one draw into the lists. Casters are recorded even when out of view, because their
  // shadow may still fall into it; transparent materials cast none.
  auto add = [&](const Mesh* mesh, SubMesh range, const Material* material, const Mat4& model, Vec3 center,
                 Vec3 extents, bool cast, bool receive, bool visible) {
    Candidate c;
    c.mesh = mesh;
    c.range = range;
    c.material = material;
    c.model = model;
    c.queue = material->renderQueue;
    c.receiveShadows = receive;
    c.castShadows = cast;
    c.center = center;
    // Radius of the sphere around the box, used to test casters against the shadow map: extents
    // (1, 2, 2) give 3.
    c.radius = glm::length(extents);
    c.distance = glm::dot(center - eye, forward);
    if (cast && !material->IsTransparent()) f.casters.push_back(c);
    if (!visible) return;
    if (material->IsTransparent()) {
      // Replaces the depth along the view with the true distance, by which transparent draws are
      // sorted.
      c.distance = glm::length(center - eye);
      f.transparent.push_back(c);
    } else {
      f.opaque.push_back(c);
    }
  };

  for (Renderer* r : f.renderers) {
    const Object& o = r->GetObject();
    // Layer 3 is tested as bit value 8. A layer must lie in 0 to 31 for the shift to be defined;
    // the queueing calls clamp theirs.
    if ((mask & (1u << static_cast<unsigned>(o.Layer()))) == 0) continue;
    const std::shared_ptr<const Mesh> mesh = r->DrawnMesh();
    if (!mesh || mesh->Data().indices.empty()) continue;
    const Mat4 model = render::WorldMatrix(o);
    Vec3 center;
    Vec3 extents;
    render::WorldBounds(mesh->GetBounds(), model, center, extents);
    const bool visible = frustum.SeesBox(center, extents);
    if (visible) {
      r->MarkVisible(frame);
    } else {
      // Counted per camera: a renderer outside the views of two cameras adds 2.
      ++stats_.culled;
      // A hidden renderer that casts shadows goes on, but ends up in the caster list only.
      if (!r->castShadows) continue;
    }
    // Covers the longer of the two lists: three sub-meshes with one material give three draws, one
    // sub-mesh with two materials gives two. GetSubMesh and DrawnMaterial may therefore be asked
    // for an index past their own count.
    const std::size_t slots = std::max(r->MaterialCount(), mesh->SubMeshCount());
    for (std::size_t i = 0; i < slots; ++i) {
      const MaterialPtr m = r->DrawnMaterial(i);
      add(mesh.get(), mesh->GetSubMesh(i), m.get(), model, center, extents, r->castShadows, r->receiveShadows,
          visible);
    }
  }

  for (Geometry* g : f.geometries) {
    const Object& o = g->GetObject();
    if (!g->visible || (mask & (1u << static_cast<unsigned>(o.Layer()))) == 0) continue;
    // Hashed for every camera, so edits to the fields show up without the component having to
    // announce them.
    const std::uint64_t hash = render::HashGeometry(*g);
    render::GeometryEntry* entry = nullptr;
    for (render::GeometryEntry& e : f.geometryMeshes) {
      if (e.owner.Get() == g) entry = &e;
    }
    if (entry == nullptr) {
      f.geometryMeshes.push_back({ComponentRef(g), 0, nullptr, false});
      // Taken after push_back, which may move the entries. The pointer is used only within this
      // pass of the loop; candidates keep the Mesh pointer, which does not change when entries
      // move.
      entry = &f.geometryMeshes.back();
    }
    // The second condition builds a new entry even if its hash happens to equal the initial 0. A
    // failed shape is tried again only once its fields change.
    if (entry->hash != hash || (!entry->mesh && !entry->failed)) {
      std::string why;
      entry->hash = hash;
      entry->mesh = render::BuildGeometryMesh(*g, &why);
      entry->failed = !entry->mesh;
      if (entry->failed) log::Errorf("geometry of \"%s\" cannot be drawn: %s", o.Name().c_str(), why.c_str());
    }
    if (!entry->mesh) continue;
    const Mat4 model = render::WorldMatrix(o);
    Vec3 center;
    Vec3 extents;
    render::WorldBounds(entry->mesh->GetBounds(), model, center, extents);
    // Geometry uses the shared lit material and always casts and receives shadows.
    add(entry->mesh.get(), entry->mesh->GetSubMesh(0), f.lit.get(), model, center, extents, true, true,
        frustum.SeesBox(center, extents));
  }

  for (const render::QueuedMesh& q : f.queued) {
    // A draw queued for one camera is passed over by the others but stays queued until the frame
    // ends.
    if (q.camera != nullptr && q.camera != &cam) continue;
    if ((mask & (1u << static_cast<unsigned>(q.layer))) == 0 || !q.mesh || !q.material) continue;
    Vec3 center;
    Vec3 extents;
    render::WorldBounds(q.mesh->GetBounds(), q.transform, center, extents);
    add(q.mesh.get(), q.mesh->GetSubMesh(static_cast<std::size_t>(std::max(q.subMesh, 0))), q.material.get(),
        q.transform, center, extents, q.castShadows, q.receiveShadows, frustum.SeesBox(center, extents));
  }

  // Billboards face this camera: build their quads now, in a pooled mesh.
  const Vec3 right(view[0][0], view[1][0], view[2][0]);
  // The first two rows of the view matrix are the camera's right and up axes in world space.
  const Vec3 up(view[0][1], view[1][1], view[2][1]);
  for (const render::BillboardBatch& b : f.billboardBatches) {
    if (b.camera != nullptr && b.camera != &cam) continue;
    if ((mask & (1u << static_cast<unsigned>(b.layer))) == 0 || b.count == 0) continue;
    // Growing the pool allocates, which happens only when a frame needs more batch and camera
    // pairs than any before it.
    if (f.billboardMeshesUsed == f.billboardMeshes.size()) f.AddBillboardMesh(b.count);
    // The index is not reset between cameras, so a mesh already handed to the device this frame is
    // not overwritten by the next camera's quads.
    Mesh& mesh = *f.billboardMeshes[f.billboardMeshesUsed++];
    MeshData& d = mesh.Edit();
    d.Clear();
    if (b.sortByDistance) {
      // Farthest first, so that nearer quads blend over them.
      f.billboardOrder.clear();
      f.billboardDistance.resize(b.count);
      for (std::size_t n = 0; n < b.count; ++n) {
        f.billboardOrder.push_back(static_cast<std::uint32_t>(n));
        const Vec3 to = f.billboards[b.start + n].position - eye;
        // Squared distance is enough for ordering and saves a square root. The values stay in
        // queue order; only `billboardOrder` is rearranged.
        f.billboardDistance[n] = glm::dot(to, to);
      }
      std::sort(f.billboardOrder.begin(), f.billboardOrder.end(), [&](std::uint32_t x, std::uint32_t y) {
        return f.billboardDistance[x] > f.billboardDistance[y];
      });
    }
    for (std::size_t n = 0; n < b.count; ++n) {
      const Billboard& bb = f.billboards[b.start + (b.sortByDistance ? f.billboardOrder[n] : n)];
      Vec3 rx;
      Vec3 ry;
      const bool hasUp = bb.up != Vec3(0.0f);
      // Here `right` and `up` are half sizes: (2, 0, 0) and (0, 0, 2) make a 4 x 4 square lying on
      // the ground.
      if (hasUp && bb.right != Vec3(0.0f)) {
        rx = bb.right;
        ry = bb.up;
      } else {
        const Vec3 toEye = eye - bb.position;
        // The cross product is perpendicular to both the stretch direction and the line to the
        // eye, which turns the width to the viewer. It shrinks to zero when the eye lies on that
        // direction.
        const Vec3 side = hasUp ? glm::cross(bb.up, toEye) : Vec3(0.0f);
        const float sideLength = glm::length(side);
        if (hasUp && sideLength > 1e-6f) {
          // Seen end-on a stretched quad has no width to turn; it falls back
          // to facing the camera below.
          rx = side * (bb.size.x * 0.5f / sideLength);
          // Halved because corners lie on both sides of the position: a size.y of 3 reaches 1.5
          // each way.
          ry = glm::normalize(bb.up) * (bb.size.y * 0.5f);
        } else {
          // Turns the two camera axes together, counter-clockwise as seen. At 90 degrees the width
          // runs along `up` and the height along minus `right`.
          const float a = bb.rotation * quat::kDegToRad;
          rx = (right * std::cos(a) + up * std::sin(a)) * (bb.size.x * 0.5f);
          ry = (up * std::cos(a) - right * std::sin(a)) * (bb.size.y * 0.5f);
        }
      }
      // Indices count from the vertices already in the mesh. The third quad has base 8 and adds 8,
      // 10, 11 and 8, 11, 9.
      const auto base = static_cast<std::uint32_t>(d.positions.size());
      const Vec3 corners[4] = {bb.position - rx - ry, bb.position + rx - ry, bb.position - rx + ry,
                               bb.position + rx + ry};
      const Vec2 uvs[4] = {{bb.uvRect.x, bb.uvRect.y},
                           {bb.uvRect.x + bb.uvRect.z, bb.uvRect.y},
                           {bb.uvRect.x, bb.uvRect.y + bb.uvRect.w},
                           {bb.uvRect.x + bb.uvRect.z, bb.uvRect.y + bb.uvRect.w}};
      for (int k = 0; k < 4; ++k) {
        d.positions.push_back(corners[k]);
        // Normals point back along the view, even for quads fixed in the world.
        d.normals.push_back(-forward);
        d.colors.push_back(bb.color);
        d.uvs.push_back(uvs[k]);
      }
      d.indices.insert(d.indices.end(), {base, base + 2, base + 3, base, base + 3, base + 1});
    }
    mesh.Touch();
    Vec3 center;
    Vec3 extents;
    render::WorldBounds(mesh.GetBounds(), Mat4(1.0f), center, extents);
    // The corners are already in world space, hence the identity matrix. The batch is never culled
    // and casts no shadow, and it is sorted against other transparent draws as a whole, by the
    // centre of its bounds.
    add(&mesh, mesh.GetSubMesh(0), b.material.get(), Mat4(1.0f), center, extents, false, false, true);
  }

  // Opaque front to back within a queue (less overdraw); transparent back to front.
  std::sort(f.opaque.begin(), f.opaque.end(), [](const Candidate& a, const Candidate& b) {
    // The queue outweighs distance: queue 2000 at 50 units is drawn before queue 2100 at 1 unit.
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance < b.distance;
  });
  std::sort(f.transparent.begin(), f.transparent.end(), [](const Candidate& a, const Candidate& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance > b.distance;
  });

  // --- sun and shadows --------------------------------------------------------
  render::LightParams light;
  if (settings != nullptr) {
    light.ambientSky = render::ToVec3(settings->ambientSkyColor, settings->ambientIntensity);
    light.ambientGround = render::ToVec3(settings->ambientGroundColor, settings->ambientIntensity);
  }
  if (sun != nullptr) {
    // Direction is the way the light travels, so straight down (0, -1, 0) gives (0, 1, 0) towards
    // the sun.
    light.toSun = -sun->Direction();
    light.sunColor = render::ToVec3(sun->color, sun->intensity);
  } else {
    light.sunColor = Vec3(0.0f);
  }
  // With no casters or zero strength the whole shadow pass is skipped.
  const bool wantShadows = sun != nullptr && sun->shadows != ShadowMode::None && cam.renderShadows &&
                           !f.casters.empty() && sun->shadowStrength > 0.0f;
  if (wantShadows) {
    // Never beyond the far plane, past which nothing is drawn; 45 units apply when the scene has
    // no settings.
    const float shadowDistance = std::min(settings != nullptr ? settings->shadowDistance : 45.0f, cam.farClip);
    const int size = ShadowMapSize(sun->shadowResolution);
    // The visible slice from the near plane to the shadow distance, as a sphere
    // so that its size does not change as the camera turns (no shimmering).
    const Mat4 invViewProj = glm::inverse(viewProj);
    // Projects a point straight ahead at this distance and returns its normalised depth. A usual
    // GL perspective with near 1 and far 100 puts 45 units at about 0.975, since depth is not
    // linear.
    auto ndcDepth = [&](float distance) {
      const Vec4 c = proj * Vec4(0.0f, 0.0f, -distance, 1.0f);
      return c.w != 0.0f ? c.z / c.w : 0.0f;
    };
    const float zn = cam.orthographic ? -1.0f : -1.0f;
    const float zf = cam.orthographic ? ndcDepth(std::min(shadowDistance, cam.farClip)) : ndcDepth(shadowDistance);
    Vec3 corners[8];
    Vec3 center(0.0f);
    for (int i = 0; i < 8; ++i) {
      // The three bits of `i` choose the corner: 5 is binary 101, which gives x = 1, y = -1 and
      // the far depth.
      const Vec4 p = invViewProj * Vec4((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? zf : zn, 1.0f);
      // The division by w undoes the perspective.
      corners[i] = Vec3(p) / p.w;
      center += corners[i];
    }
    center /= 8.0f;
    float radius = 0.0f;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - center));
    // Rounded up to a quarter unit, 20.1 to 20.25, so that tiny numeric changes do not alter the
    // texel size. Rounding up keeps the corners inside.
    radius = std::ceil(radius * 4.0f) / 4.0f;

    const Vec3 dir = sun->Direction();
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // sun uses z.
    const Vec3 upAxis = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // A pure rotation about the origin. The map is positioned by the orthographic box instead,
    // which keeps the snapping grid below fixed in the world.
    const Mat4 lightRot = glm::lookAt(Vec3(0.0f), dir, upAxis);
    Vec3 lc = mat4::MultiplyPoint3x4(lightRot, center);
    // World size of one shadow map texel; radius 20 at 2048 texels gives about 0.02.
    const float texel = 2.0f * radius / static_cast<float>(size);
    // Snaps the centre to whole texels, so that shadow edges do not crawl as the camera moves.
    // With a texel of 0.02, 1.234 becomes 1.22.
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    // The light looks along negative z, so distances are negated. A centre at z = -10 with radius
    // 20 gives near -70 and far 30; a negative near distance is fine for an orthographic box.
    const float nearD = -lc.z - radius - render::kShadowCasterReach;
    const float farD = -lc.z + radius;
    const Mat4 lightProj = glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius, nearD, farD);
    const Mat4 lightViewProj = lightProj * lightRot;

    dev_->BeginShadowMap(size, lightViewProj, 1.5f);
    for (const Candidate& c : f.casters) {
      const Vec3 p = mat4::MultiplyPoint3x4(lightRot, c.center);
      // Sphere against box in light space: with radius 20, a caster of radius 2 is skipped at 23
      // units from the centre and kept at 21.
      if (std::fabs(p.x - lc.x) > radius + c.radius || std::fabs(p.y - lc.y) > radius + c.radius) continue;
      if (-p.z > farD + c.radius || -p.z < nearD - c.radius) continue;
      // The last argument is true for materials that show both faces.
      dev_->DrawShadowCaster(*c.mesh, c.range, c.model, c.material->Pass(0).state.cull == CullMode::Off);
      ++stats_.shadowCasters;
    }
    dev_->EndShadowMap();
    stats_.shadowMapSize = size;

    // Maps clip space -1..1 to texture range 0..1. The scale is applied first, then the shift: -1
    // goes to -0.5 and then to 0.
    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    light.shadows = true;
    light.softShadows = sun->shadows == ShadowMode::Soft;
    light.shadowMatrix = bias * lightViewProj;
    light.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    light.shadowTexel = 1.0f / static_cast<float>(size);
    light.shadowSoftness = std::clamp(sun->shadowSoftness, 1.0f, 8.0f);
    // Given in texels and turned into world units, so it follows the map's resolution and reach:
    // 1.5 texels of 0.02 make 0.03.
    light.shadowNormalBias = sun->shadowNormalBias * texel;
    // Turned from world units into the map's 0..1 depth. With radius 20 the range is 100, so 0.05
    // becomes 0.0005.
    light.shadowDepthBias = sun->shadowBias / std::max(farD - nearD, 1e-3f);
  }

  // --- the camera's own drawing -------------------------------------------------
  const RenderTexture* color = cam.TargetTexture().get();
  const RenderTexture* depth = cam.TargetDepth().get();
  // The colour target sets the size, then the depth target, then the screen.
  const float tw = static_cast<float>(color != nullptr ? color->Width() : (depth != nullptr ? depth->Width() : width_));
  const float th = static_cast<float>(color != nullptr ? color->Height() : (depth != nullptr ? depth->Height() : height_));
  // `rect` is in fractions of the target: (0.5, 0, 0.5, 1) on 1920 x 1080 gives the right half,
  // (960, 0, 960, 1080). A side is at least one pixel long.
  const Vec4 viewport(cam.rect.x * tw, cam.rect.y * th, std::max(1.0f, cam.rect.z * tw), std::max(1.0f, cam.rect.w * th));
  dev_->SetTarget(color, depth, viewport);
  switch (cam.clearFlags) {
    // A sky camera clears colour too, because the sky is drawn later and is left out when there
    // are no settings or no sky material.
    case CameraClear::Skybox:
    case CameraClear::SolidColor: dev_->Clear(true, true, cam.backgroundColor); break;
    // Keeps the colours already in the target, so this camera draws over an earlier one's picture.
    case CameraClear::Depth: dev_->Clear(false, true, cam.backgroundColor); break;
    case CameraClear::Nothing: break;
  }

  render::ViewParams vp;
  vp.view = view;
  vp.projection = proj;
  vp.viewProjection = viewProj;
  vp.cameraPosition = eye;
  // The two flags cancel each other: a mirrored camera in a mirrored pass has its usual winding
  // again.
  vp.invertCulling = cam.invertCulling != invertCulling_;
  vp.time = static_cast<float>(Engine::CurrentOrNull() != nullptr ? Engine::Current().Time() : 0.0);
  dev_->SetView(vp, light);

  auto draw = [&](const Candidate& c) {
    render::DrawItem item;
    item.mesh = c.mesh;
    item.range = c.range;
    item.material = c.material;
    item.model = c.model;
    item.receiveShadows = c.receiveShadows;
    dev_->Draw(item);
  };
  // Runs buffers in the order the camera lists them, and their commands in the order recorded.
  auto runCommands = [&](CameraEvent when) {
    for (const auto& buffer : cam.CommandBuffers(when)) {
      for (const CommandBuffer::Command& c : buffer->Commands()) {
        switch (c.kind) {
          case CommandBuffer::Kind::Blit:
            // `color` is itself null when the camera draws to the final image.
            dev_->Blit(c.source.get(), c.dest ? c.dest.get() : color, c.material.get(), c.pass);
            break;
          case CommandBuffer::Kind::CopyDepth:
            if (c.dest) dev_->CopyDepth(*c.dest);
            break;
          case CommandBuffer::Kind::Clear: dev_->Clear(c.color, c.depth, c.value); break;
          case CommandBuffer::Kind::DrawMesh:
            if (c.mesh && c.material) {
              render::DrawItem item;
              item.mesh = c.mesh.get();
              item.range = c.mesh->GetSubMesh(static_cast<std::size_t>(std::max(c.subMesh, 0)));
              item.material = c.material.get();
              item.pass = c.pass;
              item.model = c.transform;
              dev_->Draw(item);
            }
            break;
        }
      }
    }
  };

  // The sky follows the opaque draws, which have already settled what hides it, and transparent
  // draws come after the sky because they blend over it.
  for (const Candidate& c : f.opaque) draw(c);
  runCommands(CameraEvent::AfterOpaque);
  if (cam.clearFlags == CameraClear::Skybox && settings != nullptr) {
    if (const MaterialPtr sky = settings->SkyMaterial()) dev_->DrawSky(*sky);
  }
  runCommands(CameraEvent::AfterSky);
  for (const Candidate& c : f.transparent) draw(c);
  runCommands(CameraEvent::AfterTransparent);
  dev_->FinishTarget(color);
}

void RenderSystem::DrawOverlay() {
  FrameState& f = *frame_;
  if (f.screen.empty()) return;
  std::sort(f.screen.begin(), f.screen.end(), [](const render::ScreenItem& a, const render::ScreenItem& b) {
    // std::sort does not keep equal items in order, so the sequence settles ties and later calls
    // land on top.
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  });
  dev_->BeginOverlay(width_, height_);
  for (const render::ScreenItem& s : f.screen) {
    render::DrawItem item;
    item.receiveShadows = false;
    if (s.mesh) {
      item.mesh = s.mesh.get();
      item.range = s.mesh->GetSubMesh(0);
      item.model = s.transform;
    } else {
      item.mesh = f.quad.get();
      item.range = f.quad->GetSubMesh(0);
      // Read from right to left: the unit quad is first scaled to the rectangle's size, then moved
      // to its corner.
      item.model = glm::scale(glm::translate(Mat4(1.0f), Vec3(s.rect.x, s.rect.y, 0.0f)),
                              Vec3(s.rect.width, s.rect.height, 1.0f));
      item.mainTexture = s.texture.get();
      item.tint = s.tint;
      item.hasTint = true;
    }
    // Items queued without a material get the shared UI one here, not when they are queued.
    item.material = s.material ? s.material.get() : f.ui.get();
    dev_->Draw(item);
  }
}

void RenderSystem::WaitForIdle() { device_->WaitForIdle(); }

bool RenderSystem::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  // Uses `device_` and not `dev_`, as do the immediate calls below, so a cull-only frame does not
  // redirect them. A null target stands for the final image.
  return device_->ReadPixels(nullptr, rgba, width, height);
}

bool RenderSystem::ReadPixels(const RenderTexturePtr& target, std::vector<std::uint8_t>& rgba) {
  int w = 0;
  int h = 0;
  // A null target returns false instead of reading the final image. The size is dropped, as the
  // caller has it from the target.
  return target && device_->ReadPixels(target.get(), rgba, w, h);
}

void RenderSystem::Blit(const TexturePtr& source, const RenderTexturePtr& dest, const Material* material, int pass) {
  // Carried out at once and not queued; a null `dest` passes null on to the device.
  device_->Blit(source.get(), dest.get(), material, pass);
}

void RenderSystem::ClearRenderTarget(const RenderTexturePtr& target, bool color, bool depth, Rgba value) {
  device_->ClearTarget(target.get(), color, depth, value);
}

void RenderSystem::DrawMesh(std::shared_ptr<const Mesh> mesh, const Mat4& transform, MaterialPtr material, int layer,
                            const Camera* camera, int subMesh, bool castShadows, bool receiveShadows) {
  // Incomplete draws are dropped here without a message.
  if (!mesh || !material) return;
  frame_->queued.push_back({std::move(mesh), transform, std::move(material), std::clamp(layer, 0, 31), camera, subMesh,
                            castShadows, receiveShadows});
}

void RenderSystem::DrawBillboards(std::span<const Billboard> billboards, MaterialPtr material, int layer,
                                  const Camera* camera, bool sortByDistance) {
  if (billboards.empty() || !material) return;
  FrameState& f = *frame_;
  // The start must be taken before the quads are appended: with 10 already queued, a batch of 5
  // gets start 10 and covers 10 to 14.
  f.billboardBatches.push_back({std::move(material), std::clamp(layer, 0, 31), camera, f.billboards.size(),
                                billboards.size(), sortByDistance});
  // The quads are copied, so the caller's array may go away after the call.
  f.billboards.insert(f.billboards.end(), billboards.begin(), billboards.end());
}

void RenderSystem::DrawScreenTexture(const PixelRect& rect, TexturePtr texture, Rgba tint, int order,
                                     MaterialPtr material) {
  render::ScreenItem s;
  s.order = order;
  // The queue is emptied after each frame, so numbering starts again at 0.
  s.sequence = frame_->screen.size();
  s.rect = rect;
  s.texture = std::move(texture);
  s.tint = tint;
  s.material = std::move(material);
  frame_->screen.push_back(std::move(s));
}

void RenderSystem::DrawScreenMesh(std::shared_ptr<const Mesh> mesh, const Mat4& pixelTransform, MaterialPtr material,
                                  int order) {
  if (!mesh) return;
  render::ScreenItem s;
  s.order = order;
  s.sequence = frame_->screen.size();
  s.mesh = std::move(mesh);
  s.transform = pixelTransform;
  s.material = std::move(material);
  frame_->screen.push_back(std::move(s));
}

// --- render:: ------------------------------------------------------------------

namespace render {

// Like the other functions here, hands its arguments to the newest system and quietly does nothing
// without one.
void Blit(const TexturePtr& source, const RenderTexturePtr& dest, const Material* material, int pass) {
  if (g_current != nullptr) g_current->Blit(source, dest, material, pass);
}

void ClearRenderTarget(const RenderTexturePtr& target, bool color, bool depth, Rgba value) {
  if (g_current != nullptr) g_current->ClearRenderTarget(target, color, depth, value);
}

void DrawMesh(std::shared_ptr<const Mesh> mesh, const Mat4& transform, MaterialPtr material, int layer,
              const Camera* camera, int subMesh, bool castShadows, bool receiveShadows) {
  if (g_current != nullptr) {
    g_current->DrawMesh(std::move(mesh), transform, std::move(material), layer, camera, subMesh, castShadows,
                        receiveShadows);
  }
}

void DrawBillboards(std::span<const Billboard> billboards, MaterialPtr material, int layer, const Camera* camera,
                    bool sortByDistance) {
  if (g_current != nullptr) g_current->DrawBillboards(billboards, std::move(material), layer, camera, sortByDistance);
}

void DrawScreenTexture(const PixelRect& rect, TexturePtr texture, Rgba tint, int order, MaterialPtr material) {
  if (g_current != nullptr) g_current->DrawScreenTexture(rect, std::move(texture), tint, order, std::move(material));
}

void DrawScreenMesh(std::shared_ptr<const Mesh> mesh, const Mat4& pixelTransform, MaterialPtr material, int order) {
  if (g_current != nullptr) g_current->DrawScreenMesh(std::move(mesh), pixelTransform, std::move(material), order);
}

Vec2i ScreenSize() { return g_current != nullptr ? g_current->ScreenSize() : Vec2i(1920, 1080); }

PixelRect LetterboxRect(Vec2i screen, float aspect) {
  const auto w = static_cast<float>(screen.x);
  const auto h = static_cast<float>(screen.y);
  // Written as a negation so that NaN is caught too. Such input yields the whole screen.
  if (!(aspect > 0.0f) || h <= 0.0f) return {0.0f, 0.0f, w, h};
  // The image is narrower than the screen, so bars go left and right: 4:3 on 1920 x 1080 is 1440
  // wide and starts at x = 240.
  if (aspect <= w / h) {
    const float vw = aspect * h;
    return {(w - vw) * 0.5f, 0.0f, vw, h};
  }
  // The image is wider, so bars go above and below: aspect 2 on 1920 x 1080 is 960 high and starts
  // at y = 60.
  const float vh = w / aspect;
  return {0.0f, (h - vh) * 0.5f, w, vh};
}

void SetInvertCulling(bool invert) {
  if (g_current != nullptr) g_current->SetInvertCulling(invert);
}

bool InvertCulling() { return g_current != nullptr && g_current->InvertCulling(); }

}  // namespace render
}  // namespace pasture
