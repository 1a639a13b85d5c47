// The digit display from its prefab: which slots show for one, two and three
// digits, the digit each slot's state writes into its label, the change
// animations, and nothing at all while the display is switched off.
#include "screens/NumberController.h"

#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"
#include "screens/DigitLabel.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr const char* kScene = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas", "scaleMode": 3}],
   "children": [{"id": "n", "prefab": "NumberDisplay", "name": "Figure"}]}]})";

class NumberControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.AddSystem(RenderSystem::CreateNull(1920, 1080));
    engine.Scenes().SetWaitForLoads(true);
    ASSERT_NE(engine.Scenes().LoadFromText("Digits", kScene), nullptr) << ::testing::PrintToString(capture.Errors());
    engine.Step(kFrame);
    Object* figure = engine.FindObject("Figure");
    ASSERT_NE(figure, nullptr);
    number = figure->GetComponent<NumberController>();
    ASSERT_NE(number, nullptr);
  }
  void TearDown() override { EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors()); }

  /// What the display reads: the shown slots' label texts in slot order,
  /// "-" for a slot that is off.
  std::string Shown() {
    std::string out;
    for (const ObjectRef* slot : {&number->ScoreNumber000_3, &number->ScoreNumber000_2, &number->ScoreNumber000_1,
                                  &number->ScoreNumber00_2, &number->ScoreNumber00_1, &number->ScoreNumber0_1}) {
      Object* o = slot->Get();
      if (o == nullptr || !o->ActiveSelf()) {
        out += '-';
        continue;
      }
      const TextLabel* label = o->GetComponent<TextLabel>();
      out += label != nullptr ? label->text : std::string("?");
    }
    return out;
  }
  std::string StateOf(const Ref<Animator>& a) { return a.Get() != nullptr ? a->CurrentStateName() : ""; }

  log::Capture capture;
  Engine engine;
  NumberController* number = nullptr;
};

TEST_F(NumberControllerTest, StartsHiddenAndShowsEachLengthOnItsOwnSlots) {
  EXPECT_EQ(Shown(), "------");
  struct Case {
    int number;
    const char* shown;
  };
  for (const Case& c : {Case{7, "-----7"}, Case{42, "---42-"}, Case{105, "105---"}, Case{0, "-----0"},
                        Case{999, "999---"}, Case{10, "---10-"}, Case{1500, "999---"}, Case{-3, "-----0"}}) {
    number->SetNumber(c.number);
    engine.Step(kFrame);
    EXPECT_EQ(Shown(), c.shown) << c.number;
  }
  number->Hide();
  EXPECT_EQ(Shown(), "------");
}

TEST_F(NumberControllerTest, ChangeAnimationsPlayTheirOwnStatesAndRepeatsContinue) {
  number->SetAnimationNumber(25, 0);
  engine.Step(kFrame);
  EXPECT_EQ(StateOf(number->A_ScoreNumber00_2), "A1_Score2");
  EXPECT_EQ(StateOf(number->A_ScoreNumber00_1), "A1_Score5");
  EXPECT_EQ(Shown(), "---25-");
  number->SetAnimationNumber(3, 1);
  engine.Step(kFrame);
  EXPECT_EQ(StateOf(number->A_ScoreNumber0_1), "A2_Score3");
  engine.Step(kFrame);
  const float before = number->A_ScoreNumber0_1->NormalizedTime();
  // Asked for every frame while a gain is pending: the drop-in must play on.
  number->SetAnimationNumber(3, 1);
  engine.Step(kFrame);
  EXPECT_GT(number->A_ScoreNumber0_1->NormalizedTime(), before);
  number->SetNumber(3);
  engine.Step(kFrame);
  EXPECT_EQ(StateOf(number->A_ScoreNumber0_1), "Score3");
}

TEST_F(NumberControllerTest, AnInactiveDisplayIgnoresNumbers) {
  number->GetObject().SetActive(false);
  number->SetNumber(42);
  number->GetObject().SetActive(true);
  engine.Step(kFrame);
  EXPECT_EQ(Shown(), "------");
}

}  // namespace
}  // namespace pasture
