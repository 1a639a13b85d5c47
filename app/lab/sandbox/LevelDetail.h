// Drawing kept to some graphics levels: the object switches itself off when
// the scene starts at a level outside `minLevel` to `maxLevel`. The cheap
// levels skip small decorations and draw a coarser ground, saving triangles
// and draw calls, which cost the same however small the 3D image is.
#pragma once

#include "platform/scene/Component.h"

namespace pasture {

class LevelDetail : public Component {
  PASTURE_COMPONENT(LevelDetail)

 public:
  /// The richest graphics level (0 richest .. 4 cheapest) that shows the object.
  int minLevel = 0;
  /// The cheapest graphics level that shows the object.
  int maxLevel = 4;

  void Fields(FieldVisitor& v) override;
  void Start() override;
};

}  // namespace pasture
