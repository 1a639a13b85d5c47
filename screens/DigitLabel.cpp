#include "screens/DigitLabel.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

#include <string>

namespace pasture {

PASTURE_REGISTER_COMPONENT(DigitLabel);

void DigitLabel::Fields(FieldVisitor& v) {
  v("digit", digit);
  v("label", label);
}

void DigitLabel::Awake() {
  if (label.Get() == nullptr) label = GetObject().GetComponent<TextLabel>();
  Refresh();
}

void DigitLabel::Update() { Refresh(); }
void DigitLabel::LateUpdate() { Refresh(); }

void DigitLabel::Refresh() {
  if (digit == shown_) return;
  TextLabel* l = label.Get();
  if (l == nullptr) return;
  shown_ = digit;
  // One character stays within the string's own buffer: no allocation when
  // a counter changes every frame.
  if (digit >= 0 && digit <= 9) {
    l->text.assign(1, static_cast<char>('0' + digit));
  } else {
    l->text.clear();
  }
}

}  // namespace pasture
