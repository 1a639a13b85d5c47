// What the interface's parts share behind UI.h: the walk over a canvas's tree
// that layout, drawing and hit testing all use, the draw list that batches
// shapes, textured quads and glyphs into few meshes, and the frame system that
// runs the pointer and submits the canvases when a frame is drawn.
#pragma once

#include "platform/scene/Engine.h"
#include "platform/render/Mesh.h"
#include "platform/render/Render.h"
#include "platform/text/Text.h"
#include "platform/text/TextDraw.h"
#include "platform/ui/UI.h"

#include <memory>
#include <vector>

namespace pasture::ui_detail {

/// Budgets: the per-canvas vectors start this large so that a running stage's
/// interface draws without allocating (more is allowed; it just grows).
inline constexpr std::size_t kReservedVertices = 8192;
inline constexpr std::size_t kReservedBatches = 32;
/// Canvases switched on at once that the UI's lists hold without growing.
inline constexpr std::size_t kReservedCanvases = 16;
/// The least room a batch planned from a canvas's tree gets.
inline constexpr std::size_t kPlannedBatchVertices = 256;

/// An element as the walk finds it.
struct Node {
  Object* object = nullptr;
  UiRect rect;        ///< local units, pivot at 0, 0
  UiMatrix toScreen;  ///< local units to screen pixels
  UiMatrix toCanvas;  ///< local units to canvas units
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

/// The rectangle and maps of `object` given its parent's rectangle and maps.
void LayoutChild(const Object& object, const RectTransform* rt, const UiRect& parentRect,
                 const UiMatrix& parentToCanvas, const UiMatrix& canvasToScreen, Node& out);

/// The canvas of an element (itself included), or null.
Canvas* CanvasOf(const Object& object);

/// The layout of any element, through its parents up to its canvas; false
/// (and a node of the identity maps) when it is under no canvas.
bool NodeOf(const Object& object, Node& out);

/// Visits every active element below `canvas`'s object in drawing order
/// (parents first). `visit(const Node&)` returns false to skip the
/// element's children.
template <class F>
void Walk(const Canvas& canvas, F&& visit);

/// The pieces of a drawn rectangle (Image, and the shadows and borders).
struct Shape {
  UiRect rect;           ///< local units
  float radius = 0.0f;   ///< local units
  float softness = 0.0f; ///< local units
  Rgba color;
  Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
  float gradient = 0.0f;
};

/// Meshes in screen pixels, one per run of draws that share a material.
class DrawList {
 public:
  DrawList();
  void Begin();
  /// A rounded rectangle through `material`: the shape material, or a copy
  /// of it with a texture (null: the plain one).
  void AddShape(const Shape& shape, const UiMatrix& toScreen, const MaterialPtr& material = nullptr);
  /// A plain quad through `material`: uvs from uvRect, colour in the vertices.
  void AddQuad(const UiRect& rect, const UiMatrix& toScreen, Rgba color, Vec4 uvRect, const MaterialPtr& material);
  /// Glyph quads (their corners already in local units) through `material`.
  /// `softness` widens the edge (shadows), in the glyph field's own units.
  MeshData& BeginGlyphs(const MaterialPtr& material);
  void Submit(RenderSystem& renderer, int order);
  /// Makes, up front, the meshes that drawing the whole tree under `root`
  /// takes (every element shown: a part of it never takes more runs of one
  /// material), each with room for the whole tree's vertices; so that a
  /// panel shown late in a stage draws without making any.
  void Prepare(const Object& root);

  int Batches() const { return static_cast<int>(used_); }
  int Vertices() const;
  int elements = 0;

  /// The interface's shape material, and a new copy of it that samples
  /// `texture`.
  static MaterialPtr ShapeMaterial();
  static MaterialPtr ShapeMaterialFor(const TexturePtr& texture);

 private:
  MeshData& Target(const MaterialPtr& material);
  struct Batch {
    MaterialPtr material;
    std::shared_ptr<Mesh> mesh;
  };
  static Batch MakeBatch(std::size_t vertices);
  std::vector<Batch> batches_;
  std::size_t used_ = 0;
};

/// The UI's frame system, one per engine: the pointer before Update, the
/// canvases' drawing when a frame is drawn, and the text system that labels
/// lay out with.
class UiSystem : public EngineSystem, public OverlayProvider {
 public:
  PASTURE_PROFILE_FAMILY("interface")
  UiSystem();
  ~UiSystem() override;

  /// The engine's UI system, made on first use.
  static UiSystem& Of(Engine& engine);
  static UiSystem* Find(Engine& engine) { return engine.GetSystem<UiSystem>(); }

  /// The engine's text system (the font table of assets/fonts), made with
  /// the UI system and gone with it.
  text::TextSystem& Texts() { return *text_; }
  /// Its atlas pages as textures, with the interface's text material.
  text::TextAtlasTextures& Atlas() { return *atlas_; }

  void Add(Canvas* canvas);
  void Remove(Canvas* canvas);
  /// Canvases switched on, in drawing order (sortingOrder, then switch-on order).
  const std::vector<Canvas*>& Sorted();

  void BeforeUpdate(float dt) override;
  void SubmitOverlay(RenderSystem& renderer) override;

  /// The topmost raycast target under a screen point, with its node.
  bool Raycast(Vec2 screen, Node& hit);
  /// Buttons and sliders tint their graphics by state.
  void ApplyTints();

  /// The control picked by the arrow keys (or a pad's d-pad), or null.
  UiSelectable* KeyFocus();
  /// Whether a control can be picked by keys now: shown, pressable and the
  /// topmost thing at its middle (not under a panel).
  bool IsNavigable(UiSelectable& control);

 private:
  // Arrows move the key focus to the nearest control that way, Enter
  // presses it, Left and Right move a picked slider; a pointer press or a
  // mouse or pad-pointer move drops it.
  void NavigateWithKeys();
  void SubmitPadPointer(RenderSystem& renderer);
  ComponentRef keyFocus_;
  Vec2 lastPadPointer_{-1.0f, -1.0f};
  std::vector<UiSelectable*> candidates_;
  std::unique_ptr<DrawList> padPointerList_;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sorted_;
  ComponentRef pressed_;  // the selectable the pointer went down on
  std::unique_ptr<text::TextSystem> text_;
  std::unique_ptr<text::TextAtlasTextures> atlas_;
};

/// The Button or Slider an element belongs to: its own, or its nearest
/// ancestor's below the canvas.
UiSelectable* SelectableOf(Object& object);

/// The element whose control has the key focus, for the canvases' drawing
/// (set by the UI system before it submits them; null for none).
void SetFocusToDraw(const Object* object);
const Object* FocusToDraw();
/// The glow behind a control with the key focus: so much larger than it,
/// in canvas units, and this colour.
inline constexpr float kFocusGlowMargin = 12.0f;
inline constexpr Rgba kFocusGlowColor{1.0f, 0.78f, 0.12f, 0.95f};

// --- the walk -------------------------------------------------------------------

/// Alpha, presses and raycasts as a CanvasGroup on `object` changes them.
inline void ApplyGroup(const Object& object, Node& node) {
  if (const auto* group = object.GetComponent<CanvasGroup>(); group != nullptr && group->Enabled()) {
    node.alpha *= group->alpha;
    node.interactable = node.interactable && group->interactable;
    node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
  }
}

template <class F>
void WalkChildren(const Object& parent, const Node& parentNode, const UiMatrix& canvasToScreen, F& visit) {
  for (Object* child : parent.Children()) {
    if (!child->ActiveSelf() || child->IsDestroyed()) continue;
    // A canvas inside a canvas is a root of its own, drawn in its own order.
    if (const auto* inner = child->GetComponent<Canvas>(); inner != nullptr && inner->Enabled()) continue;
    Node node;
    LayoutChild(*child, child->GetComponent<RectTransform>(), parentNode.rect, parentNode.toCanvas, canvasToScreen,
                node);
    node.alpha = parentNode.alpha;
    node.interactable = parentNode.interactable;
    node.blocksRaycasts = parentNode.blocksRaycasts;
    ApplyGroup(*child, node);
    // A held button shrinks a little under the finger, children and all.
    if (const auto* s = child->GetComponent<UiSelectable>(); s != nullptr && s->IsPressed()) {
      const float k = s->PressedScale();
      if (k != 1.0f) {
        node.toCanvas = node.toCanvas * UiMatrix::Scale({k, k});
        node.toScreen = node.toScreen * UiMatrix::Scale({k, k});
      }
    }
    if (visit(static_cast<const Node&>(node))) WalkChildren(*child, node, canvasToScreen, visit);
  }
}

template <class F>
void Walk(const Canvas& canvas, F&& visit) {
  const Object& root = canvas.GetObject();
  if (!root.ActiveInHierarchy()) return;
  Node node;
  node.object = const_cast<Object*>(&root);
  node.rect = {{0.0f, 0.0f}, canvas.Size()};
  node.toCanvas = UiMatrix{};
  node.toScreen = canvas.ToScreen();
  ApplyGroup(root, node);
  if (visit(static_cast<const Node&>(node))) WalkChildren(root, node, node.toScreen, visit);
}

}  // namespace pasture::ui_detail
