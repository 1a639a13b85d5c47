// The interface without a pointer: the arrow keys pick the nearest pressable
// control in their direction (never one that is switched off, or under a
// panel), Enter presses the picked one through its own bindings, Left and
// Right move a picked slider, and a pointer in use takes over again.
#include "platform/ui/UI.h"
#include "platform/files/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"
#include "platform/render/Render.h"
#include "platform/window/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pasture {
namespace {

constexpr float kFrame = 1.0f / 60;

// Stands at the receiving end of the scene's bindings: it records each call in order, so a test
// can compare both which control fired and how many times.
class KeySink : public Component {
  PASTURE_COMPONENT(KeySink)
 public:
  std::vector<int> picks;
  std::vector<int> values;
  void Pick(int n) { picks.push_back(n); }
  void Value(int v) { values.push_back(v); }
  // The names given here are what "method" in the scene text refers to. The button bindings carry
  // a fixed "int", so Pick gets the button's number; the slider's binding has none, and Value
  // receives the slider's new value.
  void Methods(MethodVisitor& m) override {
    m("Pick", &KeySink::Pick);
    m("Value", &KeySink::Value);
  }
};
PASTURE_REGISTER_COMPONENT(KeySink);

// Four buttons in a square, a switched-off one between the top two, a
// slider below them, and a panel (hidden at first) with a button of its own
// on a canvas above.
constexpr const char* kScene = R"({"objects": [
  {"id": "sink", "name": "Sink", "components": [{"type": "KeySink"}]},
  {"id": "ui", "name": "UI", "components": [{"type": "Canvas", "scaleMode": 3}], "children": [
    {"name": "A", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 200], "sizeDelta": [200, 100]},
      {"type": "Image"}, {"type": "Button", "onClick": [{"target": "sink", "method": "Pick", "int": 1}]}]},
    {"name": "Off", "components": [{"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [200, 100]},
      {"type": "Image"}, {"type": "Button", "interactable": false,
                          "onClick": [{"target": "sink", "method": "Pick", "int": 9}]}]},
    {"name": "B", "components": [{"type": "RectTransform", "anchoredPosition": [300, 200], "sizeDelta": [200, 100]},
      {"type": "Image"}, {"type": "Button", "onClick": [{"target": "sink", "method": "Pick", "int": 2}]}]},
    {"name": "C", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [200, 100]},
      {"type": "Image"}, {"type": "Button", "onClick": [{"target": "sink", "method": "Pick", "int": 3}]}]},
    {"name": "D", "components": [{"type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [200, 100]},
      {"type": "Image"}, {"type": "Button", "onClick": [{"target": "sink", "method": "Pick", "int": 4}]}]},
    {"name": "Slider", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [1000, 40]}, {"type": "Image"},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 7,
       "onValueChanged": [{"target": "sink", "method": "Value"}]}]}]},
  {"id": "top", "name": "Top", "active": false, "components": [{"type": "Canvas", "scaleMode": 3, "sortingOrder": 5}],
   "children": [
    {"name": "Cover", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                      "sizeDelta": [0, 0]}, {"type": "Image", "color": [0, 0, 0, 0.5]}]},
    {"name": "Close", "components": [{"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [200, 100]},
      {"type": "Image"}, {"type": "Button", "onClick": [{"target": "sink", "method": "Pick", "int": 5}]}]}]}
]})";

// Each test gets a fresh engine with the scene loaded, but the input state is global, so it is
// reset both before and after.
class KeyNavigation : public ::testing::Test {
 protected:
  void SetUp() override {
    input::Reset();
    log::SetEchoEnabled(false);
    // At 1920 x 1080 one canvas unit is one pixel, which lets a test work out pointer positions
    // from the scene's numbers.
    engine.AddSystem(RenderSystem::CreateNull(1920, 1080));
    engine.Scenes().SetWaitForLoads(true);
    // GoogleTest still calls TearDown when this assertion fails, so the log echo comes back on
    // either way.
    ASSERT_NE(engine.Scenes().LoadFromText("Keys", kScene), nullptr) << testing::PrintToString(capture.Errors());
    sink = engine.FindObject("Sink")->GetComponent<KeySink>();
    Frame({});
  }
  void TearDown() override {
    input::Reset();
    log::SetEchoEnabled(true);
  }
  // Keys go down after NewFrame and up again after the step, so the same key in the next call
  // counts as a new press.
  void Frame(std::vector<input::Key> keys) {
    input::NewFrame();
    for (input::Key k : keys) input::FeedKey(k, true);
    engine.Step(kFrame);
    for (input::Key k : keys) input::FeedKey(k, false);
  }
  // One key per frame, so each arrow starts from the pick the previous one left.
  void Keys(const std::vector<input::Key>& keys) {
    for (input::Key k : keys) Frame({k});
  }
  Button& ButtonNamed(const char* name) { return *engine.FindObject(name)->GetComponent<Button>(); }

  Engine engine;
  log::Capture capture;
  // Not owned: the object belongs to the engine's scene.
  KeySink* sink = nullptr;
};

using K = input::Key;

TEST_F(KeyNavigation, ArrowsPickTheNearestPressableControlThatWayAndEnterPressesIt) {
  struct Case {
    const char* name;
    std::vector<input::Key> keys;
    std::vector<int> picks;
  };
  // Traced for "round the square": Down picks A, Right B, Down D, Left C, and Enter then records
  // 3.
  const std::vector<Case> cases = {
      {"Enter with nothing picked presses nothing", {K::Enter}, {}},
      {"the first arrow picks the first control", {K::Down, K::Enter}, {1}},
      {"right skips the switched-off button", {K::Down, K::Right, K::Enter}, {2}},
      {"down from the top left", {K::Down, K::Down, K::Enter}, {3}},
      {"round the square", {K::Down, K::Right, K::Down, K::Left, K::Enter}, {3}},
      {"nothing that way keeps the pick", {K::Down, K::Left, K::Up, K::Enter}, {1}},
      {"each Enter presses once", {K::Down, K::Right, K::Down, K::Enter, K::Enter}, {4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mouse moving drops any pick left from the case before.
    input::NewFrame();
    // Two different positions make sure the pointer has moved, wherever it was before. Both are in
    // a corner of the screen, clear of every control.
    input::FeedMouseMove({5.0f, 5.0f});
    engine.Step(kFrame);
    input::FeedMouseMove({6.0f, 5.0f});
    Frame({});
    EXPECT_FALSE(input::NavigationFocus());
    // The cases share one scene and one sink, so presses from the case before must go.
    sink->picks.clear();
    Keys(c.keys);
    EXPECT_EQ(sink->picks, c.picks);
  }
  // The last case ends with D picked, and pressing Enter does not drop the pick.
  EXPECT_TRUE(input::NavigationFocus());
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

TEST_F(KeyNavigation, APickedSliderMovesByWholeStepsWithLeftAndRight) {
  Keys({K::Down, K::Down, K::Down});  // A, C, the slider
  // From the starting value 7: left to 6, left to 5, right to 6.
  Keys({K::Left, K::Left, K::Right});
  EXPECT_EQ(sink->values, (std::vector<int>{6, 5, 6}));
  Keys({K::Up, K::Enter});  // up leaves the slider for the buttons again
  // C and D are equally far from the slider, so only the number of presses is checked, not which
  // button got it.
  EXPECT_EQ(sink->picks.size(), 1u);
}

TEST_F(KeyNavigation, APanelOnTopTakesTheKeysAndWhatItCoversCannotBePressed) {
  EXPECT_TRUE(ui::IsPressable(ButtonNamed("A")));
  EXPECT_FALSE(ui::IsPressable(ButtonNamed("Off")));
  Keys({K::Down});  // A picked
  engine.FindObject("Top")->SetActive(true);
  // The pick is dropped during a step, so a frame has to run before the checks.
  Frame({});
  EXPECT_FALSE(ui::IsPressable(ButtonNamed("A")));
  EXPECT_FALSE(input::NavigationFocus()) << "the pick under the panel is dropped";
  // With the pick gone, Up picks afresh and finds Close, the one pressable control; Right has
  // nowhere to go, and Enter records 5.
  Keys({K::Up, K::Right, K::Enter});
  EXPECT_EQ(sink->picks, (std::vector<int>{5}));
  engine.FindObject("Top")->SetActive(false);
  Frame({});
  EXPECT_TRUE(ui::IsPressable(ButtonNamed("A")));
}

TEST_F(KeyNavigation, APointerPressTakesOverFromTheKeys) {
  Keys({K::Down, K::Right});  // B picked
  input::NewFrame();
  // C sits 300 units left of the centre (960, 540), at x = 660.
  input::FeedMouseButton(input::MouseButton::Left, true, {960.0f - 300.0f, 540.0f});  // on C
  engine.Step(kFrame);
  EXPECT_FALSE(input::NavigationFocus());
  input::NewFrame();
  input::FeedMouseButton(input::MouseButton::Left, false, {960.0f - 300.0f, 540.0f});
  // Enter arrives in the same frame as the release. Had the pick on B survived the press, a 2
  // would be recorded beside the click's 3.
  input::FeedKey(K::Enter, true);
  engine.Step(kFrame);
  EXPECT_EQ(sink->picks, (std::vector<int>{3})) << "the click, and no Enter on the old pick";
}

}  // namespace
}  // namespace pasture
