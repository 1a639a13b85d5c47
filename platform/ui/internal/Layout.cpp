// Canvas scaling, rectangle layout by anchors and pivots, and the 2D maps
// between an element's units, the canvas and the screen.
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/window/Screen.h"
#include "platform/ui/internal/UiInternal.h"

#include <algorithm>
#include <cmath>

namespace pasture {

// Works out where each interface element lies, from the screen inwards. A canvas turns the screen
// size into a scale and an area; NodeOf finds the canvas of an element, climbs to it through the
// parents, and on the way back lays out each one in the rectangle of the one above. Nothing is
// kept between calls, so every query sees the present anchors and screen size, at the cost of the
// whole climb. An element's own units have their origin at its pivot.
PASTURE_REGISTER_COMPONENT(Canvas);
PASTURE_REGISTER_COMPONENT(RectTransform);
PASTURE_REGISTER_COMPONENT(CanvasGroup);

// --- UiMatrix -------------------------------------------------------------------

bool UiMatrix::Invert(UiMatrix& out) const {
  // x and y are where the unit axes land, so this is the area of a unit square after the map. Near
  // zero, or NaN, there is no inverse and out stays untouched. For a scale of 2 with origin 10,
  // the inverse has scale 0.5 and origin -5.
  const float det = x.x * y.y - y.x * x.y;
  if (!(std::fabs(det) > 1e-12f)) return false;
  const float inv = 1.0f / det;
  UiMatrix r;
  r.x = Vec2(y.y, -x.y) * inv;
  r.y = Vec2(-y.x, x.x) * inv;
  r.origin = -(r.x * origin.x + r.y * origin.y);
  out = r;
  return true;
}

// Positive angles turn x towards y: at 90 degrees, x lands on (0, 1) and y on (-1, 0).
UiMatrix UiMatrix::Rotate(float degrees) {
  const float a = degrees * (3.14159265358979f / 180.0f);
  const float c = std::cos(a);
  const float s = std::sin(a);
  return {{c, s}, {-s, c}, {0.0f, 0.0f}};
}

// --- Canvas -------------------------------------------------------------------------

namespace {

// At least one pixel each way, so that the ratios and logarithms in Scale stay finite.
Vec2 ScreenSize() {
  const Vec2i s = screen::Size();
  return {static_cast<float>(std::max(1, s.x)), static_cast<float>(std::max(1, s.y))};
}

// Each side falls back on its own when zero or negative, since Scale divides by both.
Vec2 Reference(const Canvas& c) {
  return {c.referenceResolution.x > 0.0f ? c.referenceResolution.x : 1920.0f,
          c.referenceResolution.y > 0.0f ? c.referenceResolution.y : 1080.0f};
}

UiRect LetterboxArea(const Canvas& c, Vec2 screen) {
  const Vec2 ref = Reference(c);
  const float aspect = c.letterboxAspect > 0.0f ? c.letterboxAspect : ref.x / ref.y;
  const PixelRect r = render::LetterboxRect(Vec2i(static_cast<int>(screen.x), static_cast<int>(screen.y)), aspect);
  return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

}  // namespace

Canvas::Canvas() = default;

Canvas::~Canvas() {
  // At engine shutdown components go without OnDisable; the system still lives.
  if (Engine* e = Engine::CurrentOrNull()) {
    if (ui_detail::UiSystem* s = ui_detail::UiSystem::Find(*e)) s->Remove(this);
  }
}

void Canvas::Fields(FieldVisitor& v) {
  v("referenceResolution", referenceResolution);
  v("scaleMode", scaleMode);
  v("matchWidthOrHeight", matchWidthOrHeight);
  v("letterboxAspect", letterboxAspect);
  v("scaleFactor", scaleFactor);
  v("sortingOrder", sortingOrder);
}

void Canvas::OnLoaded() {
  if (!drawList_) drawList_ = std::make_unique<ui_detail::DrawList>();
  drawList_->Prepare(GetObject());
}

void Canvas::OnEnable() {
  if (Engine* e = Engine::CurrentOrNull()) ui_detail::UiSystem::Of(*e).Add(this);
}

void Canvas::OnDisable() {
  if (Engine* e = Engine::CurrentOrNull()) {
    if (ui_detail::UiSystem* s = ui_detail::UiSystem::Find(*e)) s->Remove(this);
  }
}

float Canvas::Scale() const {
  const Vec2 screen = ScreenSize();
  const Vec2 ref = Reference(*this);
  const float kw = screen.x / ref.x;
  const float kh = screen.y / ref.y;
  switch (scaleMode) {
    case CanvasScaleMode::MatchWidthOrHeight: {
      const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // Blended as logarithms so that doubling and halving cancel: ratios of 2 and 0.5 at an even
      // match give 1, where a plain average would give 1.25.
      return std::exp2(std::log2(kw) * (1.0f - m) + std::log2(kh) * m);
    }
    // Expand keeps the whole reference visible, Shrink never exceeds it. For 1920 x 1080 on a 2400
    // x 1080 screen the ratios are 1.25 and 1: Expand takes 1 and the canvas is 2400 x 1080,
    // Shrink takes 1.25 and it is 1920 x 864.
    case CanvasScaleMode::Expand: return std::min(kw, kh);
    case CanvasScaleMode::Shrink: return std::max(kw, kh);
    // The canvas stays as wide as the reference; its height follows the letterbox's aspect.
    case CanvasScaleMode::Letterbox: return LetterboxArea(*this, screen).Size().x / ref.x;
    case CanvasScaleMode::ConstantPixelSize: return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  }
  return 1.0f;
}

UiRect Canvas::ScreenArea() const {
  const Vec2 screen = ScreenSize();
  if (scaleMode == CanvasScaleMode::Letterbox) return LetterboxArea(*this, screen);
  return {{0.0f, 0.0f}, screen};
}

Vec2 Canvas::Size() const {
  const float k = Scale();
  return k > 0.0f ? ScreenArea().Size() / k : Vec2(0.0f);
}

UiMatrix Canvas::ToScreen() const {
  const float k = Scale();
  // The right-hand map applies first: scale to pixels, then shift to the area's corner, which is
  // not zero when letterboxed.
  return UiMatrix::Translate(ScreenArea().min) * UiMatrix::Scale({k, k});
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
  const float k = Scale();
  return k > 0.0f ? (screen - ScreenArea().min) / k : Vec2(0.0f);
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas) const { return ToScreen().Apply(canvas); }

// --- RectTransform ------------------------------------------------------------------

void RectTransform::Fields(FieldVisitor& v) {
  v("anchorMin", anchorMin);
  v("anchorMax", anchorMax);
  v("pivot", pivot);
  v("anchoredPosition", anchoredPosition);
  v("sizeDelta", sizeDelta);
}

// The result of NodeOf can be ignored here, because it fills in a rectangle even without a canvas.
// The corners are relative to the pivot, not to the parent.
UiRect RectTransform::Rect() const {
  ui_detail::Node node;
  ui_detail::NodeOf(GetObject(), node);
  return node.rect;
}

UiMatrix RectTransform::LocalToScreen() const {
  ui_detail::Node node;
  return ui_detail::NodeOf(GetObject(), node) ? node.toScreen : UiMatrix{};
}

Vec2 RectTransform::CanvasPosition() const {
  ui_detail::Node node;
  // The origin of an element's own units is its pivot, so this is the pivot's place on the canvas.
  return ui_detail::NodeOf(GetObject(), node) ? node.toCanvas.Apply({0.0f, 0.0f}) : Vec2(0.0f);
}

// Uses the present pivot, so set that first; changing it later shifts the edges. In a parent 100
// wide, insets 10 and 30 with pivot 0.5 give a sizeDelta of -40 and a position of -10: the element
// is 60 wide with its pivot at 40, spanning 10 to 70.
void RectTransform::SetStretch(Vec2 insetMin, Vec2 insetMax) {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  sizeDelta = -(insetMin + insetMax);
  anchoredPosition = insetMin * (Vec2(1.0f) - pivot) - insetMax * pivot;
}

// --- CanvasGroup ---------------------------------------------------------------------

void CanvasGroup::Fields(FieldVisitor& v) {
  v("alpha", alpha);
  v("interactable", interactable);
  v("blocksRaycasts", blocksRaycasts);
}

// --- layout ---------------------------------------------------------------------------

namespace ui_detail {

// Fills in only the object, the rectangle and the two maps; opacity and the press flags are left
// to the caller.
void LayoutChild(const Object& object, const RectTransform* rt, const UiRect& parentRect,
                 const UiMatrix& parentToCanvas, const UiMatrix& canvasToScreen, Node& out) {
  // Without a RectTransform an element fills its parent.
  const Vec2 anchorMin = rt != nullptr ? rt->anchorMin : Vec2(0.0f);
  const Vec2 anchorMax = rt != nullptr ? rt->anchorMax : Vec2(1.0f);
  const Vec2 pivot = rt != nullptr ? rt->pivot : Vec2(0.5f);
  const Vec2 anchored = rt != nullptr ? rt->anchoredPosition : Vec2(0.0f);
  const Vec2 sizeDelta = rt != nullptr ? rt->sizeDelta : Vec2(0.0f);

  const Vec2 parentSize = parentRect.Size();
  const Vec2 a0 = parentRect.min + anchorMin * parentSize;
  const Vec2 a1 = parentRect.min + anchorMax * parentSize;
  // sizeDelta adds to the span between the anchors. In a parent 200 wide, anchors 0 and 0.5 with a
  // sizeDelta of 20 give a width of 120; a pivot of 0.5 sits at 50, so the element reaches from
  // -10 to 110.
  const Vec2 size = (a1 - a0) + sizeDelta;
  const Vec2 pivotPosition = a0 + (a1 - a0) * pivot + anchored;

  const Vec3 position = object.LocalPosition();
  const Vec3 scale = object.LocalScale();
  const Vec3 right = quat::Right(object.LocalRotation());
  // Only the turn within the plane counts, read from where the object's right axis points.
  const float turn = std::atan2(right.y, right.x) * (180.0f / 3.14159265358979f);

  // Shift, turn, scale, in this order: a point is scaled and turned about the pivot before it
  // moves into place. The object's own position adds to the anchored one.
  UiMatrix local = UiMatrix::Translate(pivotPosition + Vec2(position.x, position.y));
  if (turn != 0.0f) local = local * UiMatrix::Rotate(turn);
  local = local * UiMatrix::Scale({scale.x, scale.y});

  out.object = const_cast<Object*>(&object);
  out.rect = {-pivot * size, (Vec2(1.0f) - pivot) * size};
  out.toCanvas = parentToCanvas * local;
  out.toScreen = canvasToScreen * out.toCanvas;
}

// The search starts at the object itself and passes over disabled canvases, so an outer enabled
// one can take over.
Canvas* CanvasOf(const Object& object) {
  for (const Object* o = &object; o != nullptr; o = o->Parent()) {
    if (auto* c = o->GetComponent<Canvas>(); c != nullptr && c->Enabled()) return c;
  }
  return nullptr;
}

namespace {

// Climbs until it meets the canvas's own object, which takes the canvas's size and ignores any
// RectTransform on it. False means the top was reached without meeting the canvas.
bool NodeBelow(const Object& object, const Canvas& canvas, const UiMatrix& canvasToScreen, Node& out) {
  if (&object == &canvas.GetObject()) {
    out = Node{};
    out.object = const_cast<Object*>(&object);
    out.rect = {{0.0f, 0.0f}, canvas.Size()};
    out.toScreen = canvasToScreen;
    ApplyGroup(object, out);
    return true;
  }
  const Object* parent = object.Parent();
  if (parent == nullptr) return false;
  Node parentNode;
  if (!NodeBelow(*parent, canvas, canvasToScreen, parentNode)) return false;
  LayoutChild(object, object.GetComponent<RectTransform>(), parentNode.rect, parentNode.toCanvas, canvasToScreen,
              out);
  // Inherited values go in before ApplyGroup, so that this object's group works on top of those of
  // its parents.
  out.alpha = parentNode.alpha;
  out.interactable = parentNode.interactable;
  out.blocksRaycasts = parentNode.blocksRaycasts;
  ApplyGroup(object, out);
  return true;
}

}  // namespace

bool NodeOf(const Object& object, Node& out) {
  const Canvas* canvas = CanvasOf(object);
  if (canvas == nullptr) {
    out = Node{};
    out.object = const_cast<Object*>(&object);
    // Alone, an element lays out in an empty parent: its size is sizeDelta.
    LayoutChild(object, object.GetComponent<RectTransform>(), UiRect{}, UiMatrix{}, UiMatrix{}, out);
    // Without a canvas there is no place on the screen, so the maps go back to identity and only
    // the rectangle means anything.
    out.toCanvas = UiMatrix{};
    out.toScreen = UiMatrix{};
    return false;
  }
  return NodeBelow(object, *canvas, canvas->ToScreen(), out);
}

}  // namespace ui_detail
}  // namespace pasture
