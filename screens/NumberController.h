// A number of up to three digits on screen, each digit a slot that plays one
// of thirty animation states: the digit shown still, or shown with one of two
// change animations. The sheep counter, the pause screen, the results and the
// stage information all show their figures through it.
#pragma once

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <array>
#include <string>

namespace pasture {

class NumberController : public Component {
  PASTURE_COMPONENT(NumberController)

 public:
  /// Digit states per kind: still, first change animation, second.
  static constexpr int kDigits = 10;
  static constexpr int kMotionCount = 3 * kDigits;
  /// Offsets into motionName.
  static constexpr int kStill = 0;
  static constexpr int kFirstChange = 10;
  static constexpr int kSecondChange = 20;
  /// The largest number shown; larger ones show 999.
  static constexpr int kMaxNumber = 999;

  // The six slots: hundreds, tens, ones of a three-digit number; tens and
  // ones of a two-digit number; a one-digit number.
  ObjectRef ScoreNumber000_3;
  ObjectRef ScoreNumber000_2;
  ObjectRef ScoreNumber000_1;
  ObjectRef ScoreNumber00_2;
  ObjectRef ScoreNumber00_1;
  ObjectRef ScoreNumber0_1;
  // Their animation controllers, in the same order.
  Ref<Animator> A_ScoreNumber000_3;
  Ref<Animator> A_ScoreNumber000_2;
  Ref<Animator> A_ScoreNumber000_1;
  Ref<Animator> A_ScoreNumber00_2;
  Ref<Animator> A_ScoreNumber00_1;
  Ref<Animator> A_ScoreNumber0_1;
  /// "Score0".."Score9", "A1_Score0".."A1_Score9", "A2_Score0".."A2_Score9";
  /// built when the component starts.
  std::array<std::string, kMotionCount> motionName;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  /// Builds the names (once loaded, so that the first frame allocates nothing).
  void OnLoaded() override;
  void Start() override;

  /// Shows a number still. Nothing while this object is inactive.
  void SetNumber(int _number);
  /// Shows a number with a change animation: type 0 the first, any other
  /// the second.
  void SetAnimationNumber(int _number, int _animationType);
  /// Switches every slot off.
  void Hide();

 private:
  void BuildMotionNames();
  void Show(int _number, int _offset);
  /// Finds each slot's controller on the slot when the scene left it unset.
  void FindAnimators();
  void PlayDigit(const ObjectRef& _slot, Ref<Animator>& _anim, int _state);
  bool shown_ = false;
};

}  // namespace pasture
