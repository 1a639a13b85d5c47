/*
 * Projects the dog's position into the picture each frame and, when it falls outside, sets the
 * badge near the rim, pointing at the dog. Update gathers the dog, the camera and the play state,
 * brings the seen point and the screen size into canvas units, then passes them through Place and
 * ClearOfCorners. Both work in one set of units, so the conversion has to come first. A failed
 * check on the way hides the body and ends the frame.
 */
#include "screens/DogEdgeMarker.h"

#include "camera/CameraManager.h"
#include "common/Quat.h"
#include "core/SystemManager.h"
#include "herding/DogManager.h"
#include "platform/render/Lighting.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"
#include "platform/ui/UI.h"
#include "platform/window/Screen.h"
#include "rendering/ResolutionManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace pasture {

PASTURE_REGISTER_COMPONENT(DogEdgeMarker);

namespace {
constexpr float kDegrees = 180.0f / 3.14159265f;
}  // namespace

void DogEdgeMarker::Fields(FieldVisitor& v) {
  v("index", index);
  v("body", body);
  v("pointer", pointer);
  v("margin", margin);
  v("inset", inset);
  v("clearBottomLeft", clearBottomLeft);
  v("clearTopLeft", clearTopLeft);
  v("clearTopRight", clearTopRight);
  v("restingScale", restingScale);
}

void DogEdgeMarker::Methods(MethodVisitor& m) { m("SelectDog", &DogEdgeMarker::SelectDog); }

void DogEdgeMarker::SelectDog() {
  if (DogManager* dogs = DogManager::Instance) dogs->SelectDog(index);
}

void DogEdgeMarker::Show(bool _show) {
  Object* shown = body.Get();
  // Update comes through here each frame, so SetActive is called only on a change.
  if (shown != nullptr && shown->ActiveSelf() != _show) shown->SetActive(_show);
}

bool DogEdgeMarker::Place(Vec2 _at, bool _behind, Vec2 _size, float _margin, float _inset, Vec2& _place,
                          float& _angle) {
  // The negated tests refuse a NaN size as well as an empty one, and a point that is not finite
  // never reaches the divisions below.
  if (!(_size.x > 0.0f) || !(_size.y > 0.0f) || !std::isfinite(_at.x) || !std::isfinite(_at.y)) return false;
  if (!_behind && _at.x >= _inset && _at.y >= _inset && _at.x <= _size.x - _inset && _at.y <= _size.y - _inset) {
    return false;
  }
  const Vec2 middle = _size * 0.5f;
  Vec2 way = _at - middle;
  // Behind the camera the picture shows the dog mirrored through its middle.
  if (_behind) way = way * -1.0f;
  // A dog directly behind the middle gives no direction to follow; its badge goes to the bottom
  // edge.
  if (!(vec::Length(way) > 1e-3f)) way = Vec2{0.0f, -1.0f};
  const float halfX = std::max(middle.x - _margin, 1.0f);
  const float halfY = std::max(middle.y - _margin, 1.0f);
  // The smaller factor belongs to the edge the ray meets first; 1e9 rules out an axis it does not
  // move along. On a 1920 by 1080 canvas with margin 70, a dog at (2400, 540) gives way (1440, 0)
  // and reach 890 / 1440, so the badge lands at (1850, 540) with angle 0.
  const float reach = std::min(std::abs(way.x) > 0.0f ? halfX / std::abs(way.x) : 1e9f,
                               std::abs(way.y) > 0.0f ? halfY / std::abs(way.y) : 1e9f);
  _place = middle + way * reach;
  _angle = std::atan2(way.y, way.x) * kDegrees;
  return true;
}

Vec2 DogEdgeMarker::ClearOfCorners(Vec2 _place, Vec2 _size) const {
  struct Box {
    Vec2 low, high;
  };
  const Box boxes[3] = {{{0.0f, 0.0f}, clearBottomLeft},
                        {{0.0f, _size.y - clearTopLeft.y}, {clearTopLeft.x, _size.y}},
                        {{_size.x - clearTopRight.x, _size.y - clearTopRight.y}, _size}};
  Vec2 p = _place;
  for (const Box& b : boxes) {
    if (!(p.x > b.low.x && p.x < b.high.x && p.y > b.low.y && p.y < b.high.y)) continue;
    // Out the way along the edge the badge sits on: a badge on a side edge
    // moves up or down, one on the top or bottom edge moves across.
    const bool onSide = std::min(p.x, _size.x - p.x) <= std::min(p.y, _size.y - p.y);
    if (onSide) {
      // Moves to the box side away from the screen's edge. With the default boxes on 1920 by 1080,
      // a badge at (70, 200) goes to (70, 300), which the strict tests above count as outside.
      p.y = b.low.y <= 0.0f ? b.high.y : b.low.y;
    } else {
      p.x = b.low.x <= 0.0f ? b.high.x : b.low.x;
    }
  }
  return p;
}

void DogEdgeMarker::Update() {
  const DogManager* dogs = DogManager::Instance;
  const SystemManager* system = SystemManager::Instance;
  const Camera* camera = system != nullptr ? system->MainCamera3D() : nullptr;
  const ResolutionManager* resolution = ResolutionManager::Instance;
  const CameraManager* shots = CameraManager::Instance;
  const DogController* dog = dogs != nullptr && index >= 0 && index < dogs->DogCount()
                                 ? dogs->dogList[static_cast<std::size_t>(index)].Get()
                                 : nullptr;
  // A missing CameraManager counts as playable; a missing SystemManager or DogManager hides the
  // badge.
  const bool playing = system != nullptr && !system->pauseIngame && dogs != nullptr && !dogs->hasGoaled &&
                       (shots == nullptr || shots->IsPlayable());
  if (dog == nullptr || camera == nullptr || !playing || !dog->GetObject().ActiveInHierarchy()) {
    Show(false);
    return;
  }
  // The camera sees render-target pixels; the badge lives on the canvas.
  const Vec3 seen = camera->WorldToScreenPoint(dog->Position() + Vec3{0.0f, 0.4f, 0.0f});
  Vec2 at{seen.x, seen.y};
  const Vec2i pixels = screen::Size();
  Vec2 size{static_cast<float>(pixels.x), static_cast<float>(pixels.y)};
  if (resolution != nullptr) {
    const std::optional<Vec2> onCanvas = resolution->Convert3DToUI(seen);
    if (!onCanvas) {
      Show(false);
      return;
    }
    at = *onCanvas;
    const Vec3 corner = resolution->ConvertScreenToUI(Vec3{size.x, size.y, 0.0f});
    size = {corner.x, corner.y};
  }
  Vec2 place;
  float angle = 0.0f;
  if (!Place(at, !(seen.z > 0.0f), size, margin, inset, place, angle)) {
    Show(false);
    return;
  }
  place = ClearOfCorners(place, size);
  // Sliding out of a corner changes the line to the dog, so the angle is taken again from the
  // final place. Behind the camera the seen point is mirrored, and the angle from Place stands.
  if (seen.z > 0.0f) angle = std::atan2(at.y - place.y, at.x - place.x) * kDegrees;
  if (RectTransform* rect = GetObject().GetComponent<RectTransform>()) rect->anchoredPosition = place;
  if (Object* turn = pointer.Get()) turn->SetLocalRotation(quat::Euler(Vec3{0.0f, 0.0f, angle}));
  if (Object* shown = body.Get()) {
    // The clamp keeps the resting badge from vanishing or outgrowing the active one.
    const float k = dogs->ActiveIndex() == index ? 1.0f : std::clamp(restingScale, 0.1f, 1.0f);
    shown->SetLocalScale(Vec3{k, k, 1.0f});
  }
  Show(true);
}

}  // namespace pasture
