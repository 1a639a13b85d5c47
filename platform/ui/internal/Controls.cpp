// Buttons and sliders: the press states and their tints, clicks, values
// dragged along a track, and the scene's method bindings they call.
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"
#include "platform/ui/internal/UiInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pasture {

// Turns presses and drags into method calls. A button runs its bindings when released over itself;
// a slider turns the pointer's place along its track into a fraction between 0 and 1, then into a
// value. Each value a slider takes through its setters goes through Constrain first and is then
// shown by UpdateVisuals, which moves only anchors, so the layout does the actual placing.
PASTURE_REGISTER_COMPONENT(Button);
PASTURE_REGISTER_COMPONENT(Slider);

// --- UiSelectable --------------------------------------------------------------------

void UiSelectable::Fields(FieldVisitor& v) {
  v("interactable", interactable);
  v("normalColor", normalColor);
  v("pressedColor", pressedColor);
  v("disabledColor", disabledColor);
  v("targetGraphic", targetGraphic);
}

void UiSelectable::Awake() {
  // Only a fallback: a graphic chosen in the scene is kept, otherwise the one on the same object
  // takes the tint.
  if (!targetGraphic) targetGraphic = GetObject().GetComponent<UiGraphic>();
}

// Drops a press in progress, so that a control disabled while held does not come back pressed.
void UiSelectable::OnDisable() { SetPressState(false, false); }

void UiSelectable::ApplyTint() {
  // interactable is tested first, so a control switched off while held shows disabledColor. Images
  // multiply the tint into their colour when drawn, which leaves the colour field itself alone.
  if (UiGraphic* g = targetGraphic.Get()) g->tint = !interactable ? disabledColor : IsPressed() ? pressedColor : normalColor;
}

// --- Button ---------------------------------------------------------------------------

void Button::Fields(FieldVisitor& v) {
  UiSelectable::Fields(v);
  v("pressedScale", pressedScale);
  v("onClick", onClick);
}

void Button::Methods(MethodVisitor& m) { m("Click", &Button::Click); }

void Button::Click() { InvokeBindings(onClick, nullptr, reported_); }

// Letting go outside the button cancels the press. The interactable test stands here and not in
// Click, so a direct call of Click runs the bindings regardless.
void Button::PointerUp(bool over) {
  if (over && interactable) Click();
}

// --- Slider ----------------------------------------------------------------------------

namespace {

bool Vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }

}  // namespace

void Slider::Fields(FieldVisitor& v) {
  UiSelectable::Fields(v);
  v("minValue", minValue);
  v("maxValue", maxValue);
  v("wholeNumbers", wholeNumbers);
  v("direction", direction);
  v("value", value_);
  v("fillRect", fillRect);
  v("handleRect", handleRect);
  v("onValueChanged", onValueChanged);
}

void Slider::Methods(MethodVisitor& m) { m("SetValue", &Slider::SetValue); }

void Slider::Awake() {
  UiSelectable::Awake();
  value_ = Constrain(value_);
  UpdateVisuals();
}

// Bounds may be given in either order; std::clamp needs them sorted. NaN would pass through the
// clamp, so it becomes the lower bound first. With whole numbers and bounds 0.4 to 2.6, 2.6 rounds
// to 3 and comes back to 2, while 0.4 rounds to 0 and goes up to 1.
float Slider::Constrain(float v) const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) {
    v = std::round(v);
    // Bounds that are not whole themselves: stay inside them.
    if (v < lo) v = std::ceil(lo);
    if (v > hi) v = std::floor(hi);
  }
  return v;
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Constrain(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  const float next = Constrain(v);
  // An unchanged value calls no bindings, which also ends a loop of bindings that set the same
  // value again. The visuals still update, since the bounds or direction may have changed.
  if (next == value_) {
    UpdateVisuals();
    return;
  }
  // Stored before the bindings run, so that a method reading the slider sees the new value.
  value_ = next;
  UpdateVisuals();
  MethodArgument argument;
  argument.floatValue = value_;
  argument.intValue = static_cast<int>(std::trunc(value_));
  // And as text, so that a label beside the slider can show it directly
  // (short enough to stay in the string's own storage: no allocation).
  char digits[16];
  // Four significant digits: 0.123456 becomes 0.1235, and 12346 becomes 1.235e+04.
  std::snprintf(digits, sizeof digits, "%.4g", static_cast<double>(value_));
  argument.stringValue = digits;
  InvokeBindings(onValueChanged, &argument, reported_);
}

// The range keeps its sign, so swapped bounds run backwards: from 10 to 0, a value of 7.5 gives
// -2.5 / -10 = 0.25. An empty or NaN range gives 0 instead of a division by zero.
float Slider::NormalizedValue() const {
  const float range = maxValue - minValue;
  if (!(std::fabs(range) > 1e-9f)) return 0.0f;
  return std::clamp((value_ - minValue) / range, 0.0f, 1.0f);
}

// Writes anchors along the slider's axis only; the other axis stays as the scene set it. Reversed
// at 0.25, the fill spans 0.75 to 1 and the handle sits at 0.75.
void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  const int axis = Vertical(direction) ? 1 : 0;
  const bool reversed = Reversed(direction);
  if (RectTransform* fill = fillRect.Get()) {
    fill->anchorMin[axis] = reversed ? 1.0f - n : 0.0f;
    fill->anchorMax[axis] = reversed ? 1.0f : n;
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin[axis] = reversed ? 1.0f - n : n;
    handle->anchorMax[axis] = handle->anchorMin[axis];
  }
}

void Slider::SetFromPointer(Vec2 screen) {
  // The track: what the handle (else the fill) moves in, else the slider.
  const Object* track = &GetObject();
  if (RectTransform* h = handleRect.Get(); h != nullptr && h->GetObject().Parent() != nullptr) {
    track = h->GetObject().Parent();
  } else if (RectTransform* f = fillRect.Get(); f != nullptr && f->GetObject().Parent() != nullptr) {
    track = f->GetObject().Parent();
  }
  ui_detail::Node node;
  ui_detail::NodeOf(*track, node);
  UiMatrix toLocal;
  // A track scaled to nothing has no inverse; the value then stays as it was.
  if (!node.toScreen.Invert(toLocal)) return;
  const Vec2 local = toLocal.Apply(screen);
  const int axis = Vertical(direction) ? 1 : 0;
  const float length = node.rect.max[axis] - node.rect.min[axis];
  if (!(length > 0.0f)) return;
  // Measured in the track's own units, so its turn and scale are already accounted for. On a track
  // from -100 to 100, a pointer at 50 gives 0.75, or 0.25 when reversed.
  float f = std::clamp((local[axis] - node.rect.min[axis]) / length, 0.0f, 1.0f);
  if (Reversed(direction)) f = 1.0f - f;
  SetNormalizedValue(f);
}

void Slider::PointerDown(Vec2 screen) { SetFromPointer(screen); }

// Whether the pointer is still over the slider does not matter: a drag past an end holds the value
// at that end.
void Slider::PointerDrag(Vec2 screen, bool /*over*/) { SetFromPointer(screen); }

}  // namespace pasture
