// One digit of a NumberController slot: the slot's animation states set
// `digit` through a field curve, and this writes it into the slot's text
// label. The digit's look (font, size, colour) is the label's own. List it
// after the slot's Animator: late updates run in component order, so the
// digit posed in a frame is written in the same frame.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UI.h"

namespace pasture {

class DigitLabel : public Component {
  PASTURE_COMPONENT(DigitLabel)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  /// The digit shown, 0..9; anything else shows nothing.
  int digit = -1;
  /// The label written; the one on this object when unset.
  Ref<TextLabel> label;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  /// Also after the animation has posed, so a new digit shows this frame.
  void LateUpdate() override;

 private:
  void Refresh();
  int shown_ = -2;
};

}  // namespace pasture
