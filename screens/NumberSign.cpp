/*
 * Runs after the regular updates and makes a sign object follow a number display from outside. It
 * counts digits from which of the display's slots are switched on, not from the number itself, and
 * that one count decides both whether the sign shows and how wide its backing is.
 */
#include "screens/NumberSign.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"
#include "screens/NumberController.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(NumberSign);

void NumberSign::Fields(FieldVisitor& v) {
  v("number", number);
  v("sign", sign);
  v("backing", backing);
  v("oneDigitWidth", oneDigitWidth);
  v("widthPerDigit", widthPerDigit);
}

int NumberSign::DigitsShown(const NumberController& _number) {
  const auto on = [](const ObjectRef& slot) {
    const Object* o = slot.Get();
    return o != nullptr && o->ActiveSelf();
  };
  if (on(_number.ScoreNumber000_3) || on(_number.ScoreNumber000_2) || on(_number.ScoreNumber000_1)) return 3;
  if (on(_number.ScoreNumber00_2) || on(_number.ScoreNumber00_1)) return 2;
  if (on(_number.ScoreNumber0_1)) return 1;
  return 0;
}

// Read before the first LateUpdate moves the backing, so every later position is worked out from
// the resting place and the shifts never add up.
void NumberSign::Start() {
  if (const RectTransform* rect = backing.Get()) restX_ = rect->anchoredPosition.x;
}

// After the display's owner has set it in its Update, so sign and digits
// change in the same frame.
void NumberSign::LateUpdate() {
  const NumberController* shown = number.Get();
  const int digits = shown != nullptr && shown->GetObject().ActiveInHierarchy() ? DigitsShown(*shown) : 0;
  Object* target = sign.Get();
  if (target == nullptr) return;
  if (target->ActiveSelf() != (digits > 0)) target->SetActive(digits > 0);
  if (RectTransform* rect = backing.Get(); rect != nullptr && digits > 0) {
    // With the default widths, three digits give an extra of 80: the backing is 200 wide and sits
    // 40 left of restX_.
    const float extra = widthPerDigit * static_cast<float>(digits - 1);
    rect->sizeDelta.x = oneDigitWidth + extra;
    rect->anchoredPosition.x = restX_ - extra * 0.5f;
  }
}

}  // namespace pasture
