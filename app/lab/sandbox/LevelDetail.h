// Small decorations that only the richer graphics levels draw: the object
// switches itself off when the scene starts at a level above `maxLevel`.
// The cheap levels save the decorations' many small triangles and draw
// calls, which cost the same however small the 3D image is.
#pragma once

#include "platform/Component.h"

namespace pasture {

class LevelDetail : public Component {
  PASTURE_COMPONENT(LevelDetail)

 public:
  /// The cheapest graphics level (0 richest .. 4 cheapest) that still shows the object.
  int maxLevel = 2;

  void Fields(FieldVisitor& v) override;
  void Start() override;
};

}  // namespace pasture
