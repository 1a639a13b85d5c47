// Driving the interface without a pointer: the arrow keys (a pad's d-pad
// arrives as them) pick the nearest control in their direction, Enter
// presses it through its own bindings, and the pad's pointer is drawn as a
// ring of dots over everything.
#include "platform/window/Input.h"
#include "platform/ui/internal/UiInternal.h"

#include <cmath>
#include <limits>

namespace pasture {
namespace ui_detail {
namespace {

const Object* g_focusToDraw = nullptr;

// Where a control's middle is on the screen, as the walk lays it out.
bool MiddleOf(const Object& object, Vec2& out) {
  Node node;
  if (!NodeOf(object, node)) return false;
  out = node.toScreen.Apply(node.rect.Center());
  return true;
}

Vec2 ArrowPressed() {
  if (input::KeyDown(input::Key::Up)) return {0.0f, 1.0f};
  if (input::KeyDown(input::Key::Down)) return {0.0f, -1.0f};
  if (input::KeyDown(input::Key::Left)) return {-1.0f, 0.0f};
  if (input::KeyDown(input::Key::Right)) return {1.0f, 0.0f};
  return {0.0f, 0.0f};
}

}  // namespace

void SetFocusToDraw(const Object* object) { g_focusToDraw = object; }
const Object* FocusToDraw() { return g_focusToDraw; }

UiSelectable* UiSystem::KeyFocus() { return static_cast<UiSelectable*>(keyFocus_.Get()); }

bool UiSystem::IsNavigable(UiSelectable& control) {
  if (!control.IsActiveAndEnabled() || !control.interactable) return false;
  Vec2 middle{0.0f};
  if (!MiddleOf(control.GetObject(), middle)) return false;
  // Hidden, faded out, behind a panel or in a group that takes no presses:
  // then something else (or nothing) is hit at its middle.
  Node hit;
  if (!Raycast(middle, hit) || !hit.interactable || !(hit.alpha > 0.0f)) return false;
  return SelectableOf(*hit.object) == &control;
}

void UiSystem::NavigateWithKeys() {
  UiSelectable* focus = KeyFocus();
  // A pointer in use takes over from the keys.
  const Vec2 padPointer = input::PadPointerPosition();
  const bool padMoved = input::PadPointerShown() && padPointer != lastPadPointer_;
  lastPadPointer_ = padPointer;
  const Vec2 mouse = input::MouseDelta();
  if (input::PointerDown() || mouse.x != 0.0f || mouse.y != 0.0f || padMoved) focus = nullptr;
  if (focus != nullptr && !IsNavigable(*focus)) focus = nullptr;

  const Vec2 arrow = ArrowPressed();
  if (arrow.x != 0.0f || arrow.y != 0.0f) {
    auto* slider = dynamic_cast<Slider*>(focus);
    if (slider != nullptr && arrow.x != 0.0f) {
      const float step = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) * 0.1f;
      slider->SetValue(slider->Value() + arrow.x * step);
    } else {
      // Every control that can be picked now, in drawing order.
      candidates_.clear();
      for (Canvas* canvas : Sorted()) {
        Walk(*canvas, [&](const Node& node) {
          if (!(node.alpha > 0.0f)) return false;
          if (auto* s = node.object->GetComponent<UiSelectable>(); s != nullptr && IsNavigable(*s)) {
            candidates_.push_back(s);
          }
          return true;
        });
      }
      Vec2 from{0.0f};
      if (focus == nullptr || !MiddleOf(focus->GetObject(), from)) {
        // The first key press picks the topmost panel's first control.
        focus = candidates_.empty() ? nullptr : candidates_.back();
        for (auto it = candidates_.rbegin(); it != candidates_.rend(); ++it) {
          if (CanvasOf((*it)->GetObject()) == CanvasOf(candidates_.back()->GetObject())) focus = *it;
        }
      } else {
        // The nearest that way, a sideways step counting twice its length.
        UiSelectable* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (UiSelectable* c : candidates_) {
          Vec2 to{0.0f};
          if (c == focus || !MiddleOf(c->GetObject(), to)) continue;
          const Vec2 d = to - from;
          const float along = d.x * arrow.x + d.y * arrow.y;
          if (along < 1.0f) continue;
          const float aside = std::fabs(d.x * arrow.y - d.y * arrow.x);
          const float score = along + 2.0f * aside;
          if (score < bestScore) {
            bestScore = score;
            best = c;
          }
        }
        if (best != nullptr) focus = best;
      }
    }
  }
  keyFocus_ = focus;
  input::SetNavigationFocus(focus != nullptr);
  if (focus != nullptr && input::KeyDown(input::Key::Enter)) {
    if (auto* button = dynamic_cast<Button*>(focus)) button->Click();
  }
}

void UiSystem::SubmitPadPointer(RenderSystem& renderer) {
  if (!input::PadPointerShown()) return;
  if (!padPointerList_) padPointerList_ = std::make_unique<DrawList>();
  DrawList& list = *padPointerList_;
  list.Begin();
  const Vec2i screen = renderer.ScreenSize();
  const float unit = static_cast<float>(std::max(screen.y, 1)) / 1080.0f;
  const Vec2 at = input::PadPointerPosition();
  // A ring of dots with a dot in the middle: it reads on grass, water and
  // snow alike, dark rims under white dots.
  constexpr int kDots = 16;
  const float ring = 44.0f * unit;
  const auto dot = [&](Vec2 p, float r, Rgba c) {
    Shape s;
    s.rect = {p - Vec2(r), p + Vec2(r)};
    s.radius = r;
    s.color = c;
    list.AddShape(s, UiMatrix{});
  };
  for (int pass = 0; pass < 2; ++pass) {
    const float r = (pass == 0 ? 8.5f : 6.0f) * unit;
    const Rgba c = pass == 0 ? Rgba{0.1f, 0.12f, 0.1f, 0.75f} : Rgba{1.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < kDots; ++i) {
      const float a = static_cast<float>(i) * 6.2831853f / kDots;
      dot(at + Vec2(std::cos(a), std::sin(a)) * ring, r, c);
    }
    dot(at, r * 1.2f, c);
  }
  // Above every canvas.
  list.Submit(renderer, std::numeric_limits<int>::max() / 2);
}

}  // namespace ui_detail

namespace ui {

bool IsPressable(UiSelectable& control) {
  Engine* engine = Engine::CurrentOrNull();
  ui_detail::UiSystem* system = engine != nullptr ? ui_detail::UiSystem::Find(*engine) : nullptr;
  return system != nullptr && system->IsNavigable(control);
}

}  // namespace ui
}  // namespace pasture
