// A dog button of the stage: it comes in and goes out with the counter, is
// highlighted while its dog is the active one, and makes its dog the active
// one when pressed.
#pragma once

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pasture {

class DogIconController : public Component {
  PASTURE_COMPONENT(DogIconController)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  /// The dog's place in the dog list, 0 or 1.
  int index = 0;
  /// The button's animation controller; the one on this object when unset.
  Ref<Animator> anim;
  /// The active dog's index as last seen.
  int preActiveIndex = 0;

  /// Comes in, highlighted or not.
  void Show();
  /// Goes out, highlighted or not.
  void Hide();
  void Select();
  void NotSelect();
  /// The press: its dog becomes the active one (again, if it already was).
  void SelectDog();

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Update() override;

 private:
  bool IsActiveDog() const;
  void Play(const char* _state);
  /// True when the button was still sliding in and now slides on as `_selected`.
  bool RestyleSlideIn(bool _selected);
};

}  // namespace pasture
