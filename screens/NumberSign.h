// A sign beside a digit display ("+" before a pending gain, "-" before a
// loss): its object shows exactly while the display shows a number, and its
// backing grows with the number's digits, evenly to both sides as the digits
// do, so the sign keeps clear of the first one. The display itself only
// switches its digit slots, so the sign follows it from outside.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UI.h"

namespace pasture {

class NumberController;

class NumberSign : public Component {
  PASTURE_COMPONENT(NumberSign)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  /// The display followed.
  Ref<NumberController> number;
  /// Shown while the display shows a number: the sign and its backing.
  ObjectRef sign;
  /// The backing, widened per digit shown (optional).
  Ref<RectTransform> backing;
  /// The backing's width with one digit, and what each further digit adds.
  /// [Units: canvas units]
  float oneDigitWidth = 120.0f;
  float widthPerDigit = 40.0f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

  /// The number of digits the display shows now (0: none).
  static int DigitsShown(const NumberController& _number);

 private:
  float restX_ = 0.0f;  // the backing's place with one digit
};

}  // namespace pasture
