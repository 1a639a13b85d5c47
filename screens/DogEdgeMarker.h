// A dog out of the picture is never lost: while a stage's dog stands beyond
// the edges of the picture, a badge in its coat sits on the nearest edge of
// the screen with a point towards it, larger for the dog that takes the
// commands. Pressing the badge picks that dog.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pasture {

class DogEdgeMarker : public Component {
  PASTURE_COMPONENT(DogEdgeMarker)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  /// The dog's place in the dog list, 0 or 1.
  int index = 0;
  /// What shows while the dog is out of the picture; hidden otherwise.
  ObjectRef body;
  /// Turned to point from the badge towards the dog.
  ObjectRef pointer;
  /// The badge keeps this far inside the screen's edge. [Units: canvas units]
  float margin = 70.0f;
  /// A dog this far inside the picture's edge counts as out of it already:
  /// a dog at the very edge is as good as lost. [Units: canvas units]
  float inset = 30.0f;
  /// The screen's corners the badge keeps out of, as the size of the box
  /// each takes from its corner (the dog buttons, the counter, the pause
  /// button): a badge that falls in one slides along its edge out of it.
  /// [Units: canvas units]
  Vec2 clearBottomLeft{600.0f, 300.0f};
  Vec2 clearTopLeft{640.0f, 300.0f};
  Vec2 clearTopRight{220.0f, 220.0f};
  /// Size of the badge of the dog that does not take the commands.
  float restingScale = 0.75f;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Update() override;
  /// Makes the badge's dog the active one.
  void SelectDog();

  /// Where a badge goes for a dog seen at `_at` (canvas units, origin at the
  /// bottom-left; `_behind` when the dog is behind the camera) on a canvas
  /// of `_size`: false when the dog is in the picture, else `_place` on the
  /// edge, kept `_margin` inside, and `_angle` the way it points (degrees,
  /// anticlockwise from the right).
  static bool Place(Vec2 _at, bool _behind, Vec2 _size, float _margin, float _inset, Vec2& _place, float& _angle);
  /// Slides `_place`, on the edge of a canvas of `_size`, out of the corner
  /// boxes given.
  Vec2 ClearOfCorners(Vec2 _place, Vec2 _size) const;

 private:
  void Show(bool _show);
};

}  // namespace pasture
