// The interface's frame system: presses and drags of the primary pointer
// before the frame's Update calls, the hit test that keeps interface touches
// off the stage, and the canvases' drawing when a frame is drawn.
#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/internal/UiInternal.h"

#include <algorithm>
#include <functional>
#include <string>

namespace pasture {
namespace ui_detail {

namespace {
MaterialPtr OverlayMaterial(const char* asset, const char* shader);

// A screen-space effect under a canvas (a tap's ripple) lives in its
// element's local units, laid out like any other element, so a tap given in
// canvas units lands under the finger at any window size. Elsewhere its world
// x and y stay pixels, as without an interface.
bool PlaceScreenEffect(const Object& object, Mat4& localToPixels) {
  Node node;
  if (!NodeOf(object, node)) {
    localToPixels = mat4::TRS(object.Position(), object.Rotation(), object.LossyScale());
    return true;
  }
  const UiMatrix& m = node.toScreen;
  localToPixels = Mat4(1.0f);
  localToPixels[0] = Vec4(m.x, 0.0f, 0.0f);
  localToPixels[1] = Vec4(m.y, 0.0f, 0.0f);
  localToPixels[3] = Vec4(m.origin, 0.0f, 1.0f);
  return true;
}
}  // namespace

UiSystem::UiSystem()
    : text_(std::make_unique<text::TextSystem>()),
      // Glyphs through the interface's own text shader: its vertices carry the
      // extra edge blur of a label's soft shadow, drawn in the same batch.
      atlas_(std::make_unique<text::TextAtlasTextures>(*text_, OverlayMaterial("UIText", "UIText"))) {
  canvases_.reserve(kReservedCanvases);
  candidates_.reserve(64);
  sorted_.reserve(kReservedCanvases);
}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Of(Engine& engine) {
  if (UiSystem* s = Find(engine)) return *s;
  auto* s = static_cast<UiSystem*>(engine.AddSystem(std::make_unique<UiSystem>()));
  ui::InstallHitTest();
  particles::SetScreenPlacement(PlaceScreenEffect);
  return *s;
}

void UiSystem::Add(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::Remove(Canvas* canvas) {
  std::erase(canvases_, canvas);
  std::erase(sorted_, canvas);
}

const std::vector<Canvas*>& UiSystem::Sorted() {
  // An insertion sort, stable and without the buffer std::stable_sort
  // allocates: a screen has a handful of canvases, asked for every frame.
  sorted_.assign(canvases_.begin(), canvases_.end());
  for (std::size_t i = 1; i < sorted_.size(); ++i) {
    Canvas* c = sorted_[i];
    std::size_t j = i;
    for (; j > 0 && sorted_[j - 1]->sortingOrder > c->sortingOrder; --j) sorted_[j] = sorted_[j - 1];
    sorted_[j] = c;
  }
  return sorted_;
}

bool UiSystem::Raycast(Vec2 screen, Node& hit) {
  bool found = false;
  for (Canvas* canvas : Sorted()) {
    // Later elements draw over earlier ones: the last hit is the topmost.
    Walk(*canvas, [&](const Node& node) {
      if (!node.blocksRaycasts) return false;
      UiMatrix toLocal;
      bool inverted = false;
      Vec2 local{0.0f};
      for (const auto& owned : node.object->Components()) {
        const auto* graphic = dynamic_cast<const UiGraphic*>(owned.get());
        if (graphic == nullptr || !graphic->Enabled() || !graphic->raycastTarget) continue;
        if (!inverted) {
          if (!node.toScreen.Invert(toLocal)) return true;  // scaled to nothing: not hit
          inverted = true;
          local = toLocal.Apply(screen);
        }
        if (graphic->Hits(node.rect, local)) {
          hit = node;
          found = true;
          break;
        }
      }
      return true;
    });
  }
  return found;
}

UiSelectable* SelectableOf(Object& object) {
  for (Object* o = &object; o != nullptr; o = o->Parent()) {
    if (auto* s = o->GetComponent<UiSelectable>(); s != nullptr && s->Enabled()) return s;
    if (o->GetComponent<Canvas>() != nullptr) break;
  }
  return nullptr;
}

void UiSystem::BeforeUpdate(float /*dt*/) {
  NavigateWithKeys();
  auto* held = static_cast<UiSelectable*>(pressed_.Get());
  if (held != nullptr && !held->IsActiveAndEnabled()) {
    held->SetPressState(false, false);
    held = nullptr;
    pressed_ = nullptr;
  }
  const bool down = input::PointerDown();
  const bool up = input::PointerUp();
  if (held != nullptr || down) {
    const Vec2 position = input::PointerPosition();
    Node hit;
    UiSelectable* under = nullptr;
    bool underInteractable = false;
    if (Raycast(position, hit)) {
      under = SelectableOf(*hit.object);
      underInteractable = hit.interactable;
    }
    if (down) {
      if (held != nullptr) held->SetPressState(false, false);  // its release was lost
      held = nullptr;
      pressed_ = nullptr;
      if (under != nullptr && under->interactable && underInteractable) {
        held = under;
        pressed_ = under;
        held->SetPressState(true, true);
        held->PointerDown(position);
      }
    } else if (input::PointerHeld() || up) {
      held->SetPressState(true, under == held);
      held->PointerDrag(position, under == held);
    }
    if (up && held != nullptr) {
      const bool over = under == held;
      held->SetPressState(false, false);
      pressed_ = nullptr;
      held->PointerUp(over);
    } else if (held != nullptr && !input::PointerHeld() && !down) {
      // The press was cancelled (focus lost): no click.
      held->SetPressState(false, false);
      pressed_ = nullptr;
    }
  }
}

void UiSystem::ApplyTints() {
  for (Canvas* canvas : canvases_) {
    Walk(*canvas, [](const Node& node) {
      if (auto* s = node.object->GetComponent<UiSelectable>(); s != nullptr && s->Enabled()) s->ApplyTint();
      return true;
    });
  }
}

void UiSystem::SubmitOverlay(RenderSystem& renderer) {
  const ProfileScope scope(ProfileFamily());
  ApplyTints();
  UiSelectable* focus = KeyFocus();
  SetFocusToDraw(focus != nullptr ? &focus->GetObject() : nullptr);
  for (Canvas* canvas : Sorted()) canvas->Submit(renderer);
  SetFocusToDraw(nullptr);
  SubmitPadPointer(renderer);
}

// --- the draw list ---------------------------------------------------------------

namespace {

MaterialPtr OverlayMaterial(const char* asset, const char* shader) {
  if (MaterialPtr m = Material::Load(asset)) return m;
  auto m = std::make_shared<Material>(shader);
  m->name = asset;
  m->renderQueue = render_queue::Overlay;
  PassState& s = m->EditPass(0).state;
  s.blend = BlendMode::Alpha;
  s.cull = CullMode::Off;
  s.zWrite = false;
  s.zTest = DepthTest::Always;
  return m;
}

Rgba Shade(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace

DrawList::DrawList() { batches_.reserve(kReservedBatches); }

DrawList::Batch DrawList::MakeBatch(std::size_t vertices) {
  Batch b;
  b.mesh = std::make_shared<Mesh>("UiBatch");
  b.mesh->dynamic = true;
  // Never culled, and no bounds to recompute at every change.
  b.mesh->SetBounds(Bounds{Vec3(0.0f), Vec3(1e6f)});
  MeshData& d = b.mesh->Edit();
  d.positions.reserve(vertices);
  d.normals.reserve(vertices);
  d.colors.reserve(vertices);
  d.uvs.reserve(vertices);
  d.indices.reserve(vertices * 3 / 2);
  return b;
}

namespace {

/// Runs of one material and vertices that drawing a tree takes, following
/// what Image::Draw and TextLabel::Draw add (a label's glyphs as on one
/// atlas page).
struct DrawPlan {
  std::uintptr_t shape = 0;
  std::uintptr_t last = 0;
  std::size_t runs = 0;
  std::size_t vertices = 0;

  void Use(std::uintptr_t material, std::size_t count) {
    if (runs == 0 || material != last) ++runs;
    last = material;
    vertices += count;
  }

  void Add(const Object& object) {
    constexpr std::uintptr_t kGlyphs = 1;
    for (const auto& owned : object.Components()) {
      if (const auto* image = dynamic_cast<const Image*>(owned.get())) {
        if (!image->material.empty()) {
          Use(std::hash<std::string>{}(image->material) | 2u, 4);
          continue;
        }
        if (image->shadowColor.a > 0.0f) Use(shape, 16);
        if (image->borderWidth > 0.0f && image->borderColor.a > 0.0f) Use(shape, 16);
        // A textured image draws through a material of its own.
        Use(image->texture.empty() && !image->GetTexture() ? shape : reinterpret_cast<std::uintptr_t>(image), 16);
      } else if (const auto* label = dynamic_cast<const TextLabel*>(owned.get())) {
        const std::size_t glyphs = std::max(label->text.size(), label->readyCharacters.empty() ? 0 : std::size_t{4});
        if (glyphs > 0) Use(kGlyphs, glyphs * 4 * (label->shadowColor.a > 0.0f ? 2 : 1));
      }
    }
    for (const Object* child : object.Children()) {
      // A canvas inside draws on its own.
      if (child->GetComponent<Canvas>() == nullptr) Add(*child);
    }
  }
};

}  // namespace

void DrawList::Prepare(const Object& root) {
  DrawPlan plan;
  plan.shape = reinterpret_cast<std::uintptr_t>(ShapeMaterial().get());
  plan.Add(root);
  const std::size_t vertices = std::clamp(plan.vertices, kPlannedBatchVertices, kReservedVertices);
  while (batches_.size() < plan.runs) batches_.push_back(MakeBatch(vertices));
}

MaterialPtr DrawList::ShapeMaterial() {
  static const MaterialPtr shape = OverlayMaterial("UIShape", "UIShape");
  return shape;
}

MaterialPtr DrawList::ShapeMaterialFor(const TexturePtr& texture) {
  if (!texture) return ShapeMaterial();
  MaterialPtr m = ShapeMaterial()->Clone();
  m->SetTexture("_MainTex", texture);
  return m;
}

void DrawList::Begin() {
  used_ = 0;
  elements = 0;
}

int DrawList::Vertices() const {
  int n = 0;
  for (std::size_t i = 0; i < used_; ++i) n += static_cast<int>(batches_[i].mesh->Data().positions.size());
  return n;
}

MeshData& DrawList::Target(const MaterialPtr& material) {
  if (used_ > 0 && batches_[used_ - 1].material == material) return batches_[used_ - 1].mesh->Edit();
  if (used_ == batches_.size()) batches_.push_back(MakeBatch(kReservedVertices));
  Batch& b = batches_[used_++];
  b.material = material;
  MeshData& d = b.mesh->Edit();
  d.Clear();
  return d;
}

void DrawList::AddShape(const Shape& shape, const UiMatrix& toScreen, const MaterialPtr& material) {
  const Vec2 size = shape.rect.Size();
  if (!(size.x > 0.0f) || !(size.y > 0.0f) || !(shape.color.a > 0.0f)) return;
  // Screen pixels per local unit along each axis (rotation keeps lengths).
  const float sx = glm::length(toScreen.x);
  const float sy = glm::length(toScreen.y);
  if (!(sx > 1e-6f) || !(sy > 1e-6f)) return;
  const Vec2 half = size * 0.5f;
  const Vec2 halfPx{half.x * sx, half.y * sy};
  const float radiusPx = std::clamp(shape.radius * std::min(sx, sy), 0.0f, std::min(halfPx.x, halfPx.y));
  const float softPx = std::max(shape.softness * std::min(sx, sy), 0.0f);
  // Room beyond the edge for its anti-aliasing and blur.
  const float grow = softPx * 0.5f + 1.0f;
  const Vec2 outer{half.x + grow / sx, half.y + grow / sy};
  const Vec2 center = shape.rect.Center();

  MeshData& d = Target(material ? material : ShapeMaterial());
  // Four quadrants, so that |position from the centre| is linear in each and
  // the corner distance can be interpolated instead of computed per pixel.
  for (int qy = -1; qy <= 1; qy += 2) {
    for (int qx = -1; qx <= 1; qx += 2) {
      const auto base = static_cast<std::uint32_t>(d.positions.size());
      const Vec2 corners[4] = {{0.0f, 0.0f},
                               {static_cast<float>(qx) * outer.x, 0.0f},
                               {0.0f, static_cast<float>(qy) * outer.y},
                               {static_cast<float>(qx) * outer.x, static_cast<float>(qy) * outer.y}};
      for (const Vec2& c : corners) {
        const Vec2 local = center + c;
        const Vec2 px = toScreen.Apply(local);
        const Vec2 q = Vec2(std::fabs(c.x) * sx, std::fabs(c.y) * sy) - halfPx + Vec2(radiusPx);
        d.positions.emplace_back(px.x, px.y, softPx);
        d.normals.emplace_back(q.x, q.y, radiusPx);
        const float t = std::clamp(c.y / half.y, -1.0f, 1.0f);
        d.colors.push_back(shape.gradient != 0.0f ? Shade(shape.color, 1.0f + shape.gradient * t) : shape.color);
        const Vec2 f = (local - shape.rect.min) / size;
        d.uvs.emplace_back(shape.uvRect.x + f.x * shape.uvRect.z, shape.uvRect.y + f.y * shape.uvRect.w);
      }
      d.indices.insert(d.indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
    }
  }
  ++elements;
}

void DrawList::AddQuad(const UiRect& rect, const UiMatrix& toScreen, Rgba color, Vec4 uvRect,
                       const MaterialPtr& material) {
  const Vec2 size = rect.Size();
  if (!(size.x > 0.0f) || !(size.y > 0.0f) || !material) return;
  MeshData& d = Target(material);
  const auto base = static_cast<std::uint32_t>(d.positions.size());
  const Vec2 corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (const Vec2& f : corners) {
    const Vec2 px = toScreen.Apply(rect.min + f * size);
    d.positions.emplace_back(px.x, px.y, 0.0f);
    d.normals.emplace_back(0.0f, 0.0f, -1.0f);
    d.colors.push_back(color);
    d.uvs.emplace_back(uvRect.x + f.x * uvRect.z, uvRect.y + f.y * uvRect.w);
  }
  d.indices.insert(d.indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
  ++elements;
}

MeshData& DrawList::BeginGlyphs(const MaterialPtr& material) {
  ++elements;
  return Target(material);
}

void DrawList::Submit(RenderSystem& renderer, int order) {
  for (std::size_t i = 0; i < used_; ++i) {
    Batch& b = batches_[i];
    if (b.mesh->Data().indices.empty()) continue;
    b.mesh->Touch();
    renderer.DrawScreenMesh(b.mesh, Mat4(1.0f), b.material, order);
  }
}

}  // namespace ui_detail

// --- Canvas drawing ------------------------------------------------------------------

void Canvas::Submit(RenderSystem& renderer) {
  if (!drawList_) drawList_ = std::make_unique<ui_detail::DrawList>();
  ui_detail::DrawList& list = *drawList_;
  list.Begin();
  const Object* focus = ui_detail::FocusToDraw();
  ui_detail::Walk(*this, [&](const ui_detail::Node& node) {
    if (!(node.alpha > 0.0f)) return false;  // a faded-out group hides its children
    if (node.object == focus) {
      // A warm glow behind the picked control, as wide as a finger's margin.
      ui_detail::Shape glow;
      const float m = ui_detail::kFocusGlowMargin;
      glow.rect = {node.rect.min - Vec2(m), node.rect.max + Vec2(m)};
      const auto* image = node.object->GetComponent<Image>();
      glow.radius = (image != nullptr ? image->radius : 0.0f) + m;
      glow.softness = m * 0.6f;
      glow.color = ui_detail::kFocusGlowColor;
      glow.color.a *= node.alpha;
      list.AddShape(glow, node.toScreen);
    }
    for (const auto& owned : node.object->Components()) {
      auto* graphic = dynamic_cast<UiGraphic*>(owned.get());
      if (graphic != nullptr && graphic->Enabled()) graphic->Draw(list, node.rect, node.toScreen, node.alpha);
    }
    return true;
  });
  list.Submit(renderer, sortingOrder);
}

Canvas::DrawStats Canvas::LastDrawStats() const {
  if (!drawList_) return {};
  return {drawList_->Batches(), drawList_->Vertices(), drawList_->elements};
}

// --- bindings -----------------------------------------------------------------------

void InvokeBindings(const std::vector<UiEventBinding>& bindings, const MethodArgument* overrideArgument,
                    bool& reported) {
  // By index: a handler may change what the list's owner holds.
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    const UiEventBinding b = bindings[i];
    Object* target = b.target.Get();
    if (target == nullptr || b.method.empty()) continue;
    const MethodArgument& argument = overrideArgument != nullptr ? *overrideArgument : b.argument;
    bool called = false;
    for (std::size_t c = 0; c < target->Components().size() && !called; ++c) {
      Component* component = target->Components()[c].get();
      if (!b.component.empty() && b.component != component->TypeName()) continue;
      called = CallMethod(*component, b.method, argument);
    }
    if (!called && !reported) {
      reported = true;
      log::Errorf("interface binding: object \"%s\" has no %s with a method %s", target->Name().c_str(),
                  b.component.empty() ? "component" : b.component.c_str(), b.method.c_str());
    }
  }
}

// --- queries --------------------------------------------------------------------------

namespace ui {

Object* Raycast(Vec2 screen) {
  Engine* engine = Engine::CurrentOrNull();
  ui_detail::UiSystem* system = engine != nullptr ? ui_detail::UiSystem::Find(*engine) : nullptr;
  ui_detail::Node hit;
  return system != nullptr && system->Raycast(screen, hit) ? hit.object : nullptr;
}

bool IsOverUi(Vec2 screen) { return Raycast(screen) != nullptr; }

void StartUp(Engine& engine) {
  text::TextSystem& texts = ui_detail::UiSystem::Of(engine).Texts();
  for (int font = 0; font < static_cast<int>(texts.Fonts().fonts.size()); ++font) {
    static_cast<void>(texts.FontAvailable(font));  // reports a missing file itself
  }
}

void InstallHitTest() {
  input::SetUiHitTest([](int pointerIndex) {
    if (pointerIndex < 0 || pointerIndex >= input::TouchCount()) return false;
    return IsOverUi(input::GetTouch(pointerIndex).position);
  });
}

}  // namespace ui
}  // namespace pasture
