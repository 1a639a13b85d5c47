// The renderer's front half: gathers the frame's cameras, lights and
// renderers, runs each camera's passes (culling in CullPass.cpp, the sun and
// its shadow map in ShadowPass.cpp, drawing in CameraPass.cpp), calls the
// camera hooks and draws the screen overlay. The same code runs on the null
// device, so culling and visibility hold in headless runs too.
#include "platform/render/Render.h"

#include "platform/render/Camera.h"
#include "platform/scene/Geometry.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/render/internal/FrameState.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace pasture {
namespace render {

namespace {
// The system the free functions in render:: forward to. A constructor puts itself here and
// remembers the one before in previous_; the destructor puts that one back.
RenderSystem* g_current = nullptr;
// The frame profile's two shares of a drawn frame: finding and posing what
// each camera sees, and drawing it (shadows, passes, camera hooks, overlay).
ProfileSlot CollectionSlot() {
  // A function-local static, so the slot is registered once, on first use.
  static const ProfileSlot slot = FrameProfile::Register("render collection");
  return slot;
}
ProfileSlot DrawingSlot() {
  static const ProfileSlot slot = FrameProfile::Register("drawing");
  return slot;
}
}  // namespace
}  // namespace render

using render::Candidate;
using render::FrameState;

// --- RenderSystem -------------------------------------------------------------

RenderSystem::RenderSystem(std::unique_ptr<render::Device> device, int width, int height)
    : device_(std::move(device)),
      cullOnly_(render::CreateNullDevice()),
      dev_(device_.get()),
      frame_(std::make_unique<FrameState>()),
      width_(std::max(1, width)),
      height_(std::max(1, height)) {
  // Systems nest like a stack through previous_, so they have to be destroyed in the reverse order
  // of their creation.
  previous_ = render::g_current;
  render::g_current = this;
  // Both materials get a fallback made in code, so that later passes can use frame_->lit and
  // frame_->ui without a null check.
  frame_->lit = Material::Load("Lit");
  if (!frame_->lit) frame_->lit = std::make_shared<Material>("Lit");
  frame_->ui = Material::Load("UI");
  if (!frame_->ui) {
    frame_->ui = std::make_shared<Material>("UI");
    frame_->ui->renderQueue = render_queue::Overlay;
    PassState& s = frame_->ui->EditPass(0).state;
    // Overlay items are layered by their draw order alone, so depth is neither tested nor written,
    // and with culling off a transform that mirrors a mesh still shows it.
    s.blend = BlendMode::Alpha;
    s.cull = CullMode::Off;
    s.zWrite = false;
    s.zTest = DepthTest::Always;
  }
  MeshData quad;
  // A unit square from the origin: DrawOverlay scales it by a rectangle's size and then moves it,
  // so for x 10, y 20, width 100, height 50 the corner (1,1) lands on (110,70).
  quad.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  quad.normals.assign(4, Vec3(0, 0, -1));
  quad.colors.assign(4, Rgba{});
  quad.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  quad.indices = {0, 2, 3, 0, 3, 1};
  frame_->quad = std::make_shared<Mesh>("ScreenQuad", std::move(quad));

  // The development lines: plain vertex colour through the interface's
  // material, on a white texel.
  debugMesh_ = std::make_shared<Mesh>("DebugLines");
  // Refilled by RenderFrame whenever there are lines to show. Room for four vertices and six
  // indices per line is reserved here, so up to kReservedLines the refill need not allocate.
  debugMesh_->dynamic = true;
  MeshData& lines = debugMesh_->Edit();
  lines.positions.reserve(4 * DebugLines::kReservedLines);
  lines.colors.reserve(4 * DebugLines::kReservedLines);
  lines.indices.reserve(6 * DebugLines::kReservedLines);
  auto white = Texture2D::Create(1, 1);
  white->Fill(Rgba{1, 1, 1, 1});
  white->name = "DebugLinesWhite";
  // A clone, so that setting the white texel leaves the shared interface material alone.
  debugMaterial_ = frame_->ui->Clone();
  debugMaterial_->SetTexture("_MainTex", std::move(white));
}

RenderSystem::~RenderSystem() {
  frame_.reset();  // meshes die while the device can still free them
  if (render::g_current == this) render::g_current = previous_;
}

std::unique_ptr<RenderSystem> RenderSystem::CreateNull(int width, int height) {
  return std::unique_ptr<RenderSystem>(new RenderSystem(render::CreateNullDevice(), width, height));
}

std::unique_ptr<RenderSystem> RenderSystem::CreateOffscreen(int width, int height, std::string* error) {
  // Without a device no system is constructed, so the current system stays what it was.
  auto device = render::CreateGlDevice(true, width, height, error);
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

void RenderSystem::SetScreenSize(int width, int height) {
  // At least one pixel each way, so that ratios of the two never divide by zero.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

// Both branches run the same RenderFrame; only the device behind dev_ differs. It has to point
// back at device_ afterwards, because calls between frames, such as Blit, go through it too.
void RenderSystem::AfterLateUpdate(float /*dt*/) {
  if (everyFrame_) {
    RenderFrame();
  } else {
    // Cull without drawing, so that visibility stays true to the frame.
    dev_ = cullOnly_.get();
    RenderFrame();
    dev_ = device_.get();
  }
}

namespace {

// A component's kinds as the frame sorts them; found once per component.
enum RenderKind : std::uint8_t {
  // Each kind is one bit, and together they fill all eight: another kind needs a wider type here
  // and wherever the component stores the value. kSorted alone marks a component that was looked
  // at and has no kind of interest.
  kSorted = 1,
  kSubmitter = 2,
  kListener = 4,
  kRenderer = 8,
  kCamera = 16,
  kGeometry = 32,
  kLight = 64,
  kSettings = 128,
};

// The casts are costly to repeat for every component in every frame, so the answer is stored in
// the component. kSorted is always part of it, which keeps 0 free to mean "not looked at yet". A
// Renderer that is also a DrawSubmitter gets 1 + 2 + 8 = 11.
std::uint8_t KindsOf(Component& c) {
  std::uint8_t kinds = c.RenderKinds();
  if (kinds != 0) return kinds;
  kinds = kSorted;
  if (dynamic_cast<DrawSubmitter*>(&c) != nullptr) kinds |= kSubmitter;
  if (dynamic_cast<CameraRenderListener*>(&c) != nullptr) kinds |= kListener;
  if (dynamic_cast<Renderer*>(&c) != nullptr) {
    // The class kinds exclude one another, hence the else chain; the two interfaces above can come
    // on top of any of them.
    kinds |= kRenderer;
  } else if (dynamic_cast<Camera*>(&c) != nullptr) {
    kinds |= kCamera;
  } else if (dynamic_cast<Geometry*>(&c) != nullptr) {
    kinds |= kGeometry;
  } else if (dynamic_cast<Light*>(&c) != nullptr) {
    kinds |= kLight;
  } else if (dynamic_cast<RenderSettings*>(&c) != nullptr) {
    kinds |= kSettings;
  }
  c.SetRenderKinds(kinds);
  return kinds;
}

// Walks an object before its children, which sets the scene order that later choices rely on. An
// inactive object ends the walk for its whole subtree, so testing ActiveSelf is enough and no
// parent has to be asked.
void Collect(Object& o, FrameState& f) {
  if (!o.ActiveSelf()) return;
  for (const auto& owned : o.Components()) {
    Component* c = owned.get();
    if (!c->Enabled()) continue;
    // Even a component of no special kind is listed, since RenderFrame calls OnCameraRendered on
    // all of these.
    f.components.push_back(c);
    const std::uint8_t kinds = KindsOf(*c);
    if (kinds == kSorted) continue;
    // The interfaces sit beside Component, so only a cross-cast reaches them.
    if ((kinds & kSubmitter) != 0) f.submitters.push_back(dynamic_cast<DrawSubmitter*>(c));
    if ((kinds & kListener) != 0) f.listeners.push_back(dynamic_cast<CameraRenderListener*>(c));
    if ((kinds & kRenderer) != 0) {
      // A plain static_cast will do, as KindsOf set the bit only after a dynamic_cast to this type
      // succeeded.
      f.renderers.push_back(static_cast<Renderer*>(c));
    } else if ((kinds & kCamera) != 0) {
      f.cameras.push_back(static_cast<Camera*>(c));
    } else if ((kinds & kGeometry) != 0) {
      f.geometries.push_back(static_cast<Geometry*>(c));
    } else if ((kinds & kLight) != 0) {
      f.lights.push_back(static_cast<Light*>(c));
    } else if ((kinds & kSettings) != 0) {
      f.settings.push_back(static_cast<RenderSettings*>(c));
    }
  }
  for (Object* child : o.Children()) Collect(*child, f);
}

}  // namespace

// One frame from start to end: collect the active components, let submitters queue draws, render
// the cameras by rising depth with hooks before and after each, then fill and draw the overlay.
// Everything goes through dev_, so the caller chooses between drawing and mere culling by setting
// it first.
void RenderSystem::RenderFrame() {
  const ProfileScope collecting(render::CollectionSlot());
  FrameState& f = *frame_;
  ++frames_;
  render::SetRenderedFrame(frames_);
  stats_ = RenderStats{};
  dev_->drawCalls = 0;
  dev_->triangles = 0;
  dev_->BeginFrame(width_, height_);

  // Only the collected lists are emptied here. The draw queues may already hold what was submitted
  // since the last frame, so they are cleared at the end instead. The lists hold bare pointers, so
  // a collected component has to outlive its use in this frame.
  f.cameras.clear();
  f.lights.clear();
  f.renderers.clear();
  f.geometries.clear();
  f.settings.clear();
  f.components.clear();
  f.submitters.clear();
  f.listeners.clear();
  f.billboardMeshesUsed = 0;
  Engine* engine = Engine::CurrentOrNull();
  if (engine != nullptr) {
    for (const auto& scene : engine->Scenes().AllScenes()) {
      for (Object* root : scene->Roots()) Collect(*root, f);
    }
  }
  // Insertion sort: stable (equal depths keep scene order) without the
  // buffer std::stable_sort would allocate each frame.
  for (std::size_t i = 1; i < f.cameras.size(); ++i) {
    // Strictly less, so equals never swap: depths 1, 0, 0 become 0, 0, 1 with the two zeros in
    // their old order.
    for (std::size_t k = i; k > 0 && f.cameras[k]->depth < f.cameras[k - 1]->depth; --k) {
      std::swap(f.cameras[k], f.cameras[k - 1]);
    }
  }
  // Before the first camera, so that these draws are queued when any camera collects its
  // candidates.
  for (DrawSubmitter* d : f.submitters) d->SubmitDraws(*this);

  // Geometry meshes follow their components; forget the ones whose owner died.
  f.geometryMeshes.erase(std::remove_if(f.geometryMeshes.begin(), f.geometryMeshes.end(),
                                        [](const render::GeometryEntry& e) { return !e.owner; }),
                         f.geometryMeshes.end());

  // With several settings components the first in scene order counts and the others are ignored.
  RenderSettings* settings = f.settings.empty() ? nullptr : f.settings.front();
  Light* sun = nullptr;
  if (settings != nullptr && settings->sun) {
    // The chosen sun counts only while it exists and is active; otherwise the first collected
    // light takes its place, and with no lights sun stays null.
    Light* s = settings->sun.Get();
    if (s != nullptr && s->IsActiveAndEnabled()) sun = s;
  }
  if (sun == nullptr && !f.lights.empty()) sun = f.lights.front();

  bool anyToFinal = false;
  for (Camera* cam : f.cameras) {
    // Asked again here because a submitter or an earlier camera's hook may have switched this
    // camera off since it was collected.
    if (!cam->IsActiveAndEnabled()) continue;
    // An inspection view stands in for the camera's own from the hooks before
    // its drawing to those after it; its own view is back before the next camera.
    const bool overridden = overrideCamera_.Get() == cam;
    std::optional<Mat4> ownView;
    if (overridden) {
      // Only a matrix somebody set is worth saving. Without one ownView stays empty, and the
      // camera is reset below rather than left with a frozen copy of its view.
      if (cam->HasCustomWorldToCamera()) ownView = cam->WorldToCameraMatrix();
      cam->SetWorldToCameraMatrix(overrideView_);
    }
    for (CameraRenderListener* l : f.listeners) l->OnCameraRendering(*cam);
    // A helper camera whose picture feeds state kept across frames draws on
    // the device even when the frame is only culled.
    render::Device* frameDevice = dev_;
    if (cam->drawOnCulledFrames) dev_ = device_.get();
    RenderCamera(*cam, settings, sun);
    // Put back before the hooks below, so that their blits in a culled frame go to the null device
    // even after a camera that drew.
    dev_ = frameDevice;
    // A camera with neither a colour nor a depth target draws to the screen itself.
    if (!cam->TargetTexture() && !cam->TargetDepth()) anyToFinal = true;
    ++stats_.cameras;
    {
      const ProfileScope drawing(render::DrawingSlot());
      for (Component* c : f.components) {
        // Checked per component, as a hook earlier in this loop may have disabled a later one.
        if (c->IsActiveAndEnabled()) c->OnCameraRendered(*cam);
      }
    }
    if (overridden) {
      if (ownView) {
        cam->SetWorldToCameraMatrix(*ownView);
      } else {
        cam->ResetWorldToCameraMatrix();
      }
    }
  }
  const ProfileScope drawing(render::DrawingSlot());
  if (!anyToFinal) {
    // Nothing drew the screen: keep it a defined colour under the overlay.
    dev_->SetTarget(nullptr, nullptr, Vec4(0, 0, static_cast<float>(width_), static_cast<float>(height_)));
    dev_->Clear(true, true, Rgba{0, 0, 0, 1});
  }
  if (engine != nullptr) {
    // Providers add to the screen list, so they have to run before DrawOverlay sorts and draws it.
    for (const auto& system : engine->Systems()) {
      if (auto* provider = dynamic_cast<OverlayProvider*>(system.get())) provider->SubmitOverlay(*this);
    }
  }
  if (!debug_.Empty() && debug_.HasView()) {
    debug_.BuildStrips(debugMesh_->Edit());
    // BuildStrips writes straight into the mesh data, so the version and bounds need this call to
    // follow.
    debugMesh_->Touch();
    const PixelRect clip = debug_.Viewport();
    // The clip rectangle is copied on the way in, so a pointer to a local is fine.
    DrawScreenMesh(debugMesh_, Mat4(1.0f), debugMaterial_, DebugLines::kOverlayOrder, 0, &clip);
  }
  // Also when nothing was shown: lines left without a view would otherwise pile up from frame to
  // frame.
  debug_.Clear();
  DrawOverlay();

  // Done with for this frame. Clearing also lets go of the meshes, materials and textures the
  // queues kept alive.
  f.queued.clear();
  f.billboards.clear();
  f.billboardBatches.clear();
  f.screen.clear();
  dev_->EndFrame();
  // Read from the device that ran the frame, so a culled frame reports the null device's counts.
  stats_.drawCalls = dev_->drawCalls;
  stats_.triangles = dev_->triangles;
}

// The three steps build on each other: collecting fills the frame's candidates, the light step
// yields the parameters and shadow map, and the draw step uses both.
void RenderSystem::RenderCamera(Camera& cam, RenderSettings* settings, Light* sun) {
  FrameState& f = *frame_;
  render::CameraView v = render::CameraView::Of(cam);
  v.farDetailBelow = farDetailBelow_;
  const RenderTexture* target = cam.TargetTexture() ? cam.TargetTexture().get() : cam.TargetDepth().get();
  // The height in pixels this camera covers: a 1080 pixel screen and a rect.w of 0.5 give 540.
  v.targetHeight = static_cast<float>(target != nullptr ? target->Height() : height_) * cam.rect.w;
  render::CollectCandidates(f, cam, v, frames_, stats_);
  const ProfileScope drawing(render::DrawingSlot());
  const render::LightParams light = render::LightAndShadows(*dev_, f, cam, v, settings, sun, stats_);
  render::DrawCamera(*dev_, f, cam, v, light, settings, invertCulling_, {width_, height_});
}

void RenderSystem::DrawOverlay() {
  FrameState& f = *frame_;
  if (f.screen.empty()) return;
  // std::sort may reorder equals, so the submission number breaks ties. Orders 5, 0, 5 are drawn
  // as second, first, third.
  std::sort(f.screen.begin(), f.screen.end(), [](const render::ScreenItem& a, const render::ScreenItem& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  });
  dev_->BeginOverlay(width_, height_);
  for (const render::ScreenItem& s : f.screen) {
    render::DrawItem item;
    item.receiveShadows = false;
    if (s.mesh) {
      item.mesh = s.mesh.get();
      // A negative sub-mesh counts as 0, and GetSubMesh limits one that is too high.
      item.range = s.mesh->GetSubMesh(static_cast<std::size_t>(std::max(s.subMesh, 0)));
      item.model = s.transform;
    } else {
      item.mesh = f.quad.get();
      item.range = f.quad->GetSubMesh(0);
      item.model = glm::scale(glm::translate(Mat4(1.0f), Vec3(s.rect.x, s.rect.y, 0.0f)),
                              Vec3(s.rect.width, s.rect.height, 1.0f));
      item.mainTexture = s.texture.get();
      item.tint = s.tint;
      item.hasTint = true;
    }
    item.material = s.material ? s.material.get() : f.ui.get();
    if (s.clipped) {
      item.hasScissor = true;
      item.scissor = Vec4(s.clip.x, s.clip.y, s.clip.width, s.clip.height);
    }
    dev_->Draw(item);
  }
}

void RenderSystem::WaitForIdle() { device_->WaitForIdle(); }

bool RenderSystem::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  // A null target stands for the screen.
  return device_->ReadPixels(nullptr, rgba, width, height);
}

bool RenderSystem::ReadPixels(const RenderTexturePtr& target, std::vector<std::uint8_t>& rgba) {
  int w = 0;
  int h = 0;
  // The size is dropped, since the caller holds the target and can ask it. A null target gives
  // false.
  return target && device_->ReadPixels(target.get(), rgba, w, h);
}

// Through dev_: the passes components run after a camera in a frame that is
// only culled, not drawn, must not draw on the real device either.
void RenderSystem::Blit(const TexturePtr& source, const RenderTexturePtr& dest, const Material* material, int pass) {
  dev_->Blit(source.get(), dest.get(), material, pass);
}

void RenderSystem::ClearRenderTarget(const RenderTexturePtr& target, bool color, bool depth, Rgba value) {
  // Goes to device_ rather than dev_, so the clear takes effect during a culled frame too.
  device_->ClearTarget(target.get(), color, depth, value);
}

void RenderSystem::DrawMesh(std::shared_ptr<const Mesh> mesh, const Mat4& transform, MaterialPtr material, int layer,
                            const Camera* camera, int subMesh, bool castShadows, bool receiveShadows) {
  if (!mesh || !material) return;
  // The queue shares ownership, so the caller may drop its mesh and material right away. Layers
  // outside 0 to 31 are moved to the nearest end.
  frame_->queued.push_back({std::move(mesh), transform, std::move(material), std::clamp(layer, 0, 31), camera, subMesh,
                            castShadows, receiveShadows});
}

void RenderSystem::DrawBillboards(std::span<const Billboard> billboards, MaterialPtr material, int layer,
                                  const Camera* camera, bool sortByDistance) {
  if (billboards.empty() || !material) return;
  FrameState& f = *frame_;
  // Has to come before the insert, because the current size is where this batch starts: with 10
  // stored, 4 more are noted as start 10, count 4. The billboards are copied, so the caller's
  // array is free afterwards.
  f.billboardBatches.push_back({std::move(material), std::clamp(layer, 0, 31), camera, f.billboards.size(),
                                billboards.size(), sortByDistance});
  f.billboards.insert(f.billboards.end(), billboards.begin(), billboards.end());
}

void RenderSystem::DrawScreenTexture(const PixelRect& rect, TexturePtr texture, Rgba tint, int order,
                                     MaterialPtr material) {
  render::ScreenItem s;
  s.order = order;
  s.sequence = frame_->screen.size();
  s.rect = rect;
  s.texture = std::move(texture);
  s.tint = tint;
  s.material = std::move(material);
  frame_->screen.push_back(std::move(s));
}

void RenderSystem::DrawScreenMesh(std::shared_ptr<const Mesh> mesh, const Mat4& pixelTransform, MaterialPtr material,
                                  int order, int subMesh, const PixelRect* clip) {
  // An item without a mesh is drawn as a textured rectangle, so a null mesh must not get into the
  // list.
  if (!mesh) return;
  render::ScreenItem s;
  s.order = order;
  s.sequence = frame_->screen.size();
  s.mesh = std::move(mesh);
  s.transform = pixelTransform;
  s.material = std::move(material);
  s.subMesh = subMesh;
  if (clip != nullptr) {
    s.clipped = true;
    s.clip = *clip;
  }
  frame_->screen.push_back(std::move(s));
}

// One override at a time: a second call replaces the first. Nothing changes on the camera until
// RenderFrame reaches it.
void RenderSystem::SetViewOverride(const Camera& camera, const Mat4& worldToCamera) {
  overrideCamera_ = Ref<Camera>(&camera);
  overrideView_ = worldToCamera;
}

void RenderSystem::ClearViewOverride() { overrideCamera_ = Ref<Camera>(); }

const Camera* RenderSystem::ViewOverrideCamera() const { return overrideCamera_.Get(); }

// --- render:: ------------------------------------------------------------------

namespace render {

// Like the other forwarders below, does nothing when no system exists, so callers need not check
// for one.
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

void DrawScreenMesh(std::shared_ptr<const Mesh> mesh, const Mat4& pixelTransform, MaterialPtr material, int order,
                    int subMesh, const PixelRect* clip) {
  if (g_current != nullptr) {
    g_current->DrawScreenMesh(std::move(mesh), pixelTransform, std::move(material), order, subMesh, clip);
  }
}

// Without a system a size of 1920 by 1080 is assumed, so layout code still gets usable numbers.
Vec2i ScreenSize() { return g_current != nullptr ? g_current->ScreenSize() : Vec2i(1920, 1080); }

// The largest centred rectangle of the given aspect. On 1920 by 1080, an aspect of 4:3 gives width
// 1440 at x 240, and 2.4 gives height 800 at y 140.
PixelRect LetterboxRect(Vec2i screen, float aspect) {
  const auto w = static_cast<float>(screen.x);
  const auto h = static_cast<float>(screen.y);
  // Written as a negated test so that a NaN aspect also ends up here and gets the whole screen.
  if (!(aspect > 0.0f) || h <= 0.0f) return {0.0f, 0.0f, w, h};
  if (aspect <= w / h) {
    const float vw = aspect * h;
    return {(w - vw) * 0.5f, 0.0f, vw, h};
  }
  const float vh = w / aspect;
  return {0.0f, (h - vh) * 0.5f, w, vh};
}

void SetInvertCulling(bool invert) {
  if (g_current != nullptr) g_current->SetInvertCulling(invert);
}

void SetFarDetailBelow(float pixels) {
  if (g_current != nullptr) g_current->SetFarDetailBelow(pixels);
}

float FarDetailBelow() { return g_current != nullptr ? g_current->FarDetailBelow() : 0.0f; }

bool InvertCulling() { return g_current != nullptr && g_current->InvertCulling(); }

}  // namespace render
}  // namespace pasture
