// The interface toolkit: canvas scaling, layout by anchors and pivots, sibling
// order in drawing and hits, bound button and slider events from scene data,
// slider values, hit testing through a letterboxed canvas, keyframe clips on
// elements, labels, and pictures on a real (offscreen) GL device.
#include "platform/ui/UI.h"

#include "core/TouchManager.h"
#include "platform/animation/Animation.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/text/Text.h"
#include "rendering/ResolutionManager.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace pasture {
namespace {

// Sixty steps make one second, so the animation test can count frames: 15 of them are a quarter of
// a second, half of its 0.5 s clip.
constexpr float kFrame = 1.0f / 60;

/// What bound buttons and sliders call.
class Receiver : public Component {
  PASTURE_COMPONENT(Receiver)
 public:
  int taps = 0;
  std::vector<int> picks;
  std::vector<float> volumes;
  // The same slider event reaches Volume as a float, WholeVolume as an int and Say as text, so
  // these lists show how one value is converted for each argument type.
  std::vector<int> wholeVolumes;
  std::vector<std::string> words;

  void Tap() { ++taps; }
  void Pick(int n) { picks.push_back(n); }
  void Volume(float v) { volumes.push_back(v); }
  void WholeVolume(int v) { wholeVolumes.push_back(v); }
  void Say(const std::string& s) { words.push_back(s); }
  // Scene data and clip events call methods by the names listed here. A name that is missing from
  // the list can't be called and ends as a logged error, as the "Bleat" test shows.
  void Methods(MethodVisitor& m) override {
    m("Tap", &Receiver::Tap);
    m("Pick", &Receiver::Pick);
    m("Volume", &Receiver::Volume);
    m("WholeVolume", &Receiver::WholeVolume);
    m("Say", &Receiver::Say);
  }
};
// Registration lets the scene text below create this component with "type": "Receiver".
PASTURE_REGISTER_COMPONENT(Receiver);

void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Runs against a renderer without a picture, 1920 x 1080 in size. A letterboxed canvas then has
// scale 1 and no bars, so canvas units and screen pixels are the same numbers unless a test
// changes the screen size.
class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Input state is global and outlives a fixture, so it is cleared before and after each test; a
    // button left down by one test would otherwise reach the next.
    input::Reset();
    // The engine owns the renderer; the pointer kept here is just a view of it and must not be
    // used after the engine is gone.
    renderer = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull(1920, 1080)));
  }
  void TearDown() override { input::Reset(); }

  Canvas* MakeCanvas(CanvasScaleMode mode = CanvasScaleMode::Letterbox, const char* name = "Canvas") {
    auto* c = engine.CreateObject(name)->AddComponent<Canvas>();
    c->scaleMode = mode;
    return c;
  }
  // Sets the whole layout of an object that has no RectTransform yet. With both anchors at one
  // point `size` is the element's size; with anchors apart it is added to the span between them,
  // so negative values are insets.
  static RectTransform* Place(Object* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
  }
  /// A centred image of `size` at `position` from the parent's centre.
  Image* Box(Object* parent, const char* name, Vec2 position, Vec2 size) {
    Object* o = engine.CreateObject(name, nullptr, parent);
    Place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return o->AddComponent<Image>();
  }
  /// Corners of an element's rectangle in canvas units.
  static UiRect CanvasRect(const RectTransform& rt) {
    // The two corners go from local to screen to canvas units, each on its own. For a turned
    // element they are the images of its local min and max, not a bounding box, so the returned
    // min can lie beyond max.
    const Canvas* canvas = rt.GetObject().GetComponentInParent<Canvas>();
    const UiMatrix m = rt.LocalToScreen();
    const UiRect r = rt.Rect();
    return {canvas->ScreenToCanvas(m.Apply(r.min)), canvas->ScreenToCanvas(m.Apply(r.max))};
  }

  /// One frame with the pointer (the mouse's left button) pressed or
  /// released at a screen position, or just held where it is.
  void Press(Vec2 at) { Frame([&] { input::FeedMouseButton(input::MouseButton::Left, true, at); }); }
  void Release(Vec2 at) { Frame([&] { input::FeedMouseButton(input::MouseButton::Left, false, at); }); }
  // Moves the pointer and leaves the button as it was, so after Press it is a drag and after
  // Release a plain move.
  void Drag(Vec2 to) { Frame([&] { input::FeedMouseMove(to); }); }
  // Press and release take a frame each, so the interface sees the button held for one step before
  // it goes up.
  void Tap(Vec2 at) {
    Press(at);
    Release(at);
  }
  // The order matters: NewFrame opens the frame, the events are then fed into it, and Step lets
  // the components read them. Feeding before NewFrame would put the events into the frame that is
  // being closed.
  template <class F>
  void Frame(F feed) {
    input::NewFrame();
    feed();
    engine.Step(kFrame);
  }

  Engine engine;
  RenderSystem* renderer = nullptr;
};

// --- canvas scaling and layout -------------------------------------------------------

TEST_F(UITest, CanvasScalesTheReferenceSizeToTheScreenByItsMode) {
  struct Case {
    const char* name;
    Vec2i screen;
    CanvasScaleMode mode;
    float match;
    float scale;
    Vec2 size;
    UiRect area;
  };
  using M = CanvasScaleMode;
  // With ratios of screen to reference of 1.25 and 1, letterbox takes the smaller: scale 1, and
  // (2400 - 1920) / 2 = 240 pixels of bar on each side. Halfway matching is a geometric mean:
  // ratios 2 and 1 give the root of 2, not 1.5. Expand takes the smaller ratio and lengthens the
  // other side, 1536 / (2048 / 1920) = 1440 units; shrink takes the larger and shortens it, 2048 /
  // (1536 / 1080) = 1440.
  const Case cases[] = {
      {"letterbox, wider", {2400, 1080}, M::Letterbox, 0, 1.0f, {1920, 1080}, {{240, 0}, {2160, 1080}}},
      {"letterbox, taller", {2048, 1536}, M::Letterbox, 0, 2048.0f / 1920, {1920, 1080}, {{0, 192}, {2048, 1344}}},
      {"by width", {2400, 1080}, M::MatchWidthOrHeight, 0, 1.25f, {1920, 864}, {{0, 0}, {2400, 1080}}},
      {"by height", {2400, 1080}, M::MatchWidthOrHeight, 1, 1.0f, {2400, 1080}, {{0, 0}, {2400, 1080}}},
      {"halfway", {3840, 1080}, M::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f), {3840 / std::sqrt(2.0f), 1080 / std::sqrt(2.0f)},
       {{0, 0}, {3840, 1080}}},
      {"expand", {2048, 1536}, M::Expand, 0, 2048.0f / 1920, {1920, 1440}, {{0, 0}, {2048, 1536}}},
      {"shrink", {2048, 1536}, M::Shrink, 0, 1536.0f / 1080, {2048 * 1080.0f / 1536, 1080}, {{0, 0}, {2048, 1536}}},
      {"constant", {1280, 720}, M::ConstantPixelSize, 0, 2.0f, {640, 360}, {{0, 0}, {1280, 720}}},
  };
  Canvas* canvas = MakeCanvas();
  // Set for all the cases, though it shows in the constant mode alone: 1280 / 2 = 640 units. The
  // other expected scales prove that their modes ignore it.
  canvas->scaleFactor = 2.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The canvas is asked straight after the change with no engine step between, so its scale has
    // to follow the current screen size at once.
    renderer->SetScreenSize(c.screen.x, c.screen.y);
    canvas->scaleMode = c.mode;
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->Scale(), c.scale, 1e-4f);
    ExpectNear(canvas->Size(), c.size, 0.05f);
    ExpectNear(canvas->ScreenArea().min, c.area.min);
    ExpectNear(canvas->ScreenArea().max, c.area.max);
    // Canvas units and screen pixels convert both ways.
    ExpectNear(canvas->ScreenToCanvas(canvas->CanvasToScreen({123, 45})), {123, 45});
  }
}

TEST_F(UITest, RectanglesFollowTheirAnchorsPivotsAndTransforms) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    UiRect expected;  ///< canvas units
  };
  // The pivot lands on the anchor point plus the position, and the size spreads around it. For the
  // top-right corner that is 1920 - 36 = 1884, and 1884 - 120 = 1764 on the left. For the
  // stretched one the width is 1920 - 40 = 1880, from 20 to 1900. The band's top is 1080 - 34 =
  // 1046 and its bottom 1046 - 120 = 926.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {{860, 490}, {1060, 590}}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {{10, 20}, {110, 70}}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-36, -36}, {120, 120}, {{1764, 924}, {1884, 1044}}},
      {"pivot on the left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {100, 100}, {{960, 490}, {1060, 590}}},
      {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {{20, 10}, {1900, 1070}}},
      {"a band along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -34}, {0, 120}, {{0, 926}, {1920, 1046}}},
  };
  Canvas* canvas = MakeCanvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* o = engine.CreateObject(c.name, nullptr, &canvas->GetObject());
    RectTransform* rt = Place(o, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    const UiRect r = CanvasRect(*rt);
    ExpectNear(r.min, c.expected.min);
    ExpectNear(r.max, c.expected.max);
    // The local rectangle has the size in canvas units too, before any matrix is applied.
    ExpectNear(rt->Rect().Size(), c.expected.Size());
  }

  // Nested: a child's anchors are fractions of its parent's rectangle; the
  // parent's own transform (offset, scale, turn about its pivot) carries it.
  Object* panel = engine.CreateObject("Panel", nullptr, &canvas->GetObject());
  // The panel's centre is at (1060, 540) and its top-right corner 200 and 100 further, at (1260,
  // 640), which is where the child anchored to that corner must end.
  Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 200});
  Object* corner = engine.CreateObject("Corner", nullptr, panel);
  RectTransform* cornerRt = Place(corner, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
  ExpectNear(CanvasRect(*cornerRt).max, {1260, 640});
  panel->SetLocalPosition({0, -40, 0});  // an animation's offset from the layout
  ExpectNear(CanvasRect(*cornerRt).max, {1260, 600});
  // The scale works about the pivot, which the offset has moved to (1060, 500), so the corner's
  // distance of (200, 100) doubles to (400, 200).
  panel->SetLocalScale({2, 2, 1});
  ExpectNear(CanvasRect(*cornerRt).max, {1060 + 400, 500 + 200});
  // The scale goes back to 1 but the offset of -40 stays, so the turn below is about (1060, 500).
  panel->SetLocalScale({1, 1, 1});
  panel->SetLocalEuler({0, 0, 90});
  const UiRect turned = CanvasRect(*cornerRt);
  // Turned a quarter about the pivot (1060, 500): the corner (+200, +100) goes to (-100, +200).
  ExpectNear(turned.max, {960, 700}, 1e-2f);

  // SetStretch keeps the insets whatever the pivot.
  Object* inset = engine.CreateObject("Inset", nullptr, &canvas->GetObject());
  // An uneven pivot and a zero size are chosen so that an error in the pivot's share of the
  // position would show. The insets are left and bottom, then right and top: 1920 - 30 = 1890 and
  // 1080 - 40 = 1040.
  RectTransform* insetRt = Place(inset, {0, 0}, {0, 0}, {0.2f, 0.7f}, {0, 0}, {0, 0});
  insetRt->SetStretch({10, 20}, {30, 40});
  ExpectNear(CanvasRect(*insetRt).min, {10, 20});
  ExpectNear(CanvasRect(*insetRt).max, {1890, 1040});
}

// --- order ---------------------------------------------------------------------------------

TEST_F(UITest, LaterSiblingsAreOnTopForThePointerAndCanvasesByTheirOrder) {
  Canvas* canvas = MakeCanvas();
  Image* under = Box(&canvas->GetObject(), "Under", {0, 0}, {200, 200});
  Image* over = Box(&canvas->GetObject(), "Over", {50, 0}, {200, 200});
  // Under spans x from 860 to 1060 and Over from 910 to 1110, so x = 985 lies in both. The Cover
  // made later spans 910 to 1010 and contains it as well.
  const Vec2 overlap{960 + 25, 540};
  EXPECT_EQ(ui::Raycast(overlap), &over->GetObject());
  // Index 0 is drawn first and so lies underneath; the hit order has to follow the drawing order.
  over->GetObject().SetSiblingIndex(0);
  EXPECT_EQ(ui::Raycast(overlap), &under->GetObject()) << "moved below its sibling";
  under->raycastTarget = false;
  EXPECT_EQ(ui::Raycast(overlap), &over->GetObject()) << "not a raycast target: the pointer passes";

  // Both canvases have the same sorting order here, and the one made later wins.
  Canvas* top = MakeCanvas(CanvasScaleMode::Letterbox, "Top");
  Image* cover = Box(&top->GetObject(), "Cover", {0, 0}, {100, 100});
  EXPECT_EQ(ui::Raycast(overlap), &cover->GetObject());
  top->sortingOrder = -1;
  EXPECT_EQ(ui::Raycast(overlap), &over->GetObject()) << "a lower sorting order is underneath";
  top->GetObject().SetActive(false);
  // The order is raised above the other canvas's as well, so that being switched off is the one
  // thing left that can keep Cover from taking the hit.
  top->sortingOrder = 5;
  EXPECT_EQ(ui::Raycast(overlap), &over->GetObject()) << "a switched-off canvas takes nothing";
}

// --- bindings ------------------------------------------------------------------------------

constexpr const char* kBoundScene = R"({"objects": [
  {"id": "sink", "name": "Sink", "components": [{"type": "Receiver"}]},
  {"id": "ui", "name": "UI", "components": [{"type": "Canvas", "scaleMode": 3}], "children": [
    {"id": "button", "name": "Button", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 100]},
      {"type": "Image"},
      {"type": "Button", "onClick": [
        {"target": "sink", "method": "Tap"},
        {"target": "sink", "method": "Pick", "int": 7},
        {"target": "sink", "component": "Receiver", "method": "Say", "string": "baa"}]}],
     "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "TextLabel", "text": "Go", "raycastTarget": true}]}]},
    {"id": "slider", "name": "Slider", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [1000, 40]},
      {"type": "Image"},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 7,
       "fillRect": "fill", "handleRect": "handle",
       "onValueChanged": [{"target": "sink", "method": "Volume"}, {"target": "sink", "method": "WholeVolume"},
                          {"target": "sink", "method": "Say"}]}],
     "children": [
      {"id": "fill", "name": "Fill", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "raycastTarget": false}]},
      {"name": "HandleArea", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, 0]}],
       "children": [
        {"id": "handle", "name": "Handle", "components": [
          {"type": "RectTransform", "sizeDelta": [40, 40]}, {"type": "Image"}]}]}]}]}
]})";

// Loads the bound scene for each test and keeps pointers to its receiver, button and slider. The
// button covers x 860 to 1060 and y 490 to 590 on the screen; the slider is centred at (960, 240).
class UIBindingTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // Some tests provoke errors on purpose. They are kept out of the test output and still
    // collected by the capture. The switch is global, so TearDown turns it back on.
    log::SetEchoEnabled(false);
    // Loading is waited for, since the objects are looked up directly after the load call.
    engine.Scenes().SetWaitForLoads(true);
    // A fatal failure here leaves SetUp, and the test framework then skips the test body, so the
    // null pointers below are not used. TearDown still runs.
    ASSERT_NE(engine.Scenes().LoadFromText("Bound", kBoundScene), nullptr)
        << ::testing::PrintToString(capture.Errors());
    sink = engine.FindObject("Sink")->GetComponent<Receiver>();
    button = engine.FindObject("Button")->GetComponent<Button>();
    slider = engine.FindObject("Slider")->GetComponent<Slider>();
    // The scene has run one frame before a test begins. The slider's value of 7 from the scene
    // raises no event: the lists of the slider tests start with the first change made there.
    engine.Step(kFrame);
  }
  void TearDown() override {
    log::SetEchoEnabled(true);
    UITest::TearDown();
  }
  // A member, so it exists before SetUp runs and also collects what loading the scene reports.
  log::Capture capture;
  Receiver* sink = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
  // The press lands on the label, which is the topmost target, and has to find its way up to the
  // button that is its parent.
  const Vec2 kOnButton{960 + 60, 540 - 20};  // over its label, which is a raycast target too
  // 60 pixels beyond the button's right edge at 1060, and over no other element.
  const Vec2 kOffButton{960 + 160, 540};
};

TEST_F(UIBindingTest, AButtonCallsItsBindingsWhenReleasedOverIt) {
  struct Case {
    const char* name;
    Vec2 down;
    Vec2 up;
    int clicks;
  };
  // A click needs both ends of the press on the button. Either one alone must call nothing.
  const Case cases[] = {
      {"press and release over it", kOnButton, kOnButton, 1},
      {"slide off before release", kOnButton, kOffButton, 0},
      {"press beside it, release over it", kOffButton, kOnButton, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The receiver lives through all the cases, so its records are emptied before each one.
    sink->taps = 0;
    sink->picks.clear();
    sink->words.clear();
    Press(c.down);
    Drag(c.up);
    Release(c.up);
    EXPECT_EQ(sink->taps, c.clicks);
    if (c.clicks == 1) {
      EXPECT_EQ(sink->picks, std::vector<int>{7});
      EXPECT_EQ(sink->words, std::vector<std::string>{"baa"});
    }
  }
  // The first two bindings name no component and are still resolved by method name alone, without
  // an error.
  EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
}

// One press must go either to the interface or to the stage. TouchManager stands for the stage and
// has to stay silent over a raycast target, whether that is a button or a slider.
TEST_F(UIBindingTest, AMousePressOnAButtonIsNoTapOnTheStage) {
  auto* touch = engine.CreateObject("Touch")->AddComponent<TouchManager>();
  // TouchManager gets a frame of its own before the first press.
  engine.Step(kFrame);
  struct Case {
    const char* name;
    Vec2 at;
    int clicks;
    bool stage;
  };
  const Case cases[] = {
      {"on the button", kOnButton, 1, false},
      {"on the slider's track", {960, 240}, 0, false},
      {"on open ground", {100, 1000}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink->taps = 0;
    Press(c.at);
    // Read right after the frame of the press, because it reports the moment of going down and not
    // the state of being held.
    EXPECT_EQ(touch->TouchDown(), c.stage);
    Release(c.at);
    EXPECT_EQ(touch->TouchUp(), c.stage);
    EXPECT_EQ(sink->taps, c.clicks);
    // An empty frame parts the cases, so that the release of one is not in the same or the next
    // frame as the press of another.
    Frame([] {});
  }
}

// Both edges arrive before one step, and the button is already up when the components look.
// Reading just the held state would lose such a quick tap, so the edges themselves have to count.
TEST_F(UIBindingTest, APressAndReleaseInOneFrameClicks) {
  Frame([&] {
    input::FeedMouseButton(input::MouseButton::Left, true, kOnButton);
    input::FeedMouseButton(input::MouseButton::Left, false, kOnButton);
  });
  EXPECT_EQ(sink->taps, 1);
}

TEST_F(UIBindingTest, AHeldButtonIsTintedAndShrunk) {
  auto* image = button->GetObject().GetComponent<Image>();
  Press(kOnButton);
  EXPECT_TRUE(button->IsPressed());
  // A frame is drawn before the tint is compared, since the tint is looked at as the drawing
  // leaves it.
  renderer->RenderFrame();
  EXPECT_EQ(image->tint, button->pressedColor);
  Drag(kOffButton);
  EXPECT_FALSE(button->IsPressed()) << "pressed, but the pointer has left it";
  Release(kOffButton);
  // The pointer has been released outside by now, so the disabled colour is tested without a press
  // mixed in.
  button->interactable = false;
  renderer->RenderFrame();
  EXPECT_EQ(image->tint, button->disabledColor);
}

TEST_F(UIBindingTest, PressesDoNotReachAButtonThatCannotTakeThem) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  // Each case changes the scene in one way that must stop the click. The blocker works by being
  // the last child of the canvas and so on top; SetStretch without arguments spreads it over the
  // whole parent.
  const Case cases[] = {
      {"not interactable", [this] { button->interactable = false; }},
      {"in a group that takes no presses",
       [this] { button->GetObject().AddComponent<CanvasGroup>()->interactable = false; }},
      {"covered by a later image",
       [this] {
         Object* blocker = engine.CreateObject("Blocker", nullptr, engine.FindObject("UI"));
         blocker->AddComponent<RectTransform>()->SetStretch();
         blocker->AddComponent<Image>();
       }},
      {"switched off", [this] { button->GetObject().SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    Tap(kOnButton);
    EXPECT_EQ(sink->taps, 0);
    // Put the scene back for the next case.
    button->interactable = true;
    button->GetObject().SetActive(true);
    // The group added by its case stays on the button for the rest of the test and is just made
    // interactable again.
    if (auto* group = button->GetObject().GetComponent<CanvasGroup>()) group->interactable = true;
    if (Object* blocker = engine.FindObject("Blocker")) blocker->Destroy();
    // A frame runs between the repair and the next case, so that the next tap meets the restored
    // scene.
    engine.Step(kFrame);
  }
  // Without this tap the zeros above would also pass if the point missed the button or the
  // bindings were broken.
  Tap(kOnButton);
  EXPECT_EQ(sink->taps, 1) << "and with everything put back, it clicks";
}

TEST_F(UIBindingTest, AGroupThatBlocksNoRaycastsLetsTheButtonBelowTakeThePress) {
  Object* overlay = engine.CreateObject("Overlay", nullptr, engine.FindObject("UI"));
  overlay->AddComponent<RectTransform>()->SetStretch();
  overlay->AddComponent<Image>();
  // The overlay covers the button just as the blocker in the test above does, but its group lets
  // the pointer through, so the hit search goes on to the button.
  overlay->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Tap(kOnButton);
  EXPECT_EQ(sink->taps, 1);
}

TEST_F(UIBindingTest, ABindingToAMethodNobodyListsIsReportedOnce) {
  // The empty component name leaves the search to the method name. The target exists and has a
  // Receiver, so the unlisted name is the one reason for the failure.
  button->onClick.push_back({engine.FindObject("Sink"), "", "Bleat", {}});
  Tap(kOnButton);
  Tap(kOnButton);
  EXPECT_EQ(sink->taps, 2) << "the other bindings still run";
  // Two taps give one error: a broken binding is remembered, so that a button pressed often does
  // not flood the log.
  EXPECT_EQ(capture.Errors().size(), 1u);
  EXPECT_TRUE(capture.Contains("Bleat", log::Level::Error));
}

TEST_F(UIBindingTest, SliderValuesAreClampedAndWholeWithAnEventPerChange) {
  struct Case {
    float set;
    float expected;
  };
  // Values are rounded to the nearest whole number, with 9.5 going up to 10, and held between 0
  // and 10. NaN ends at the minimum, where a plain comparison with the limits would let it
  // through. The order matters, as each result must differ from the one before to raise an event.
  const Case whole[] = {{3.4f, 3}, {3.6f, 4}, {-2, 0}, {12, 10}, {NAN, 0}, {9.5f, 10}};
  for (const Case& c : whole) {
    slider->SetValue(c.set);
    EXPECT_EQ(slider->Value(), c.expected) << c.set;
  }
  // 7 (from the scene) -> 3 -> 4 -> 0 -> 10 -> 0 -> 10: an event for each change.
  EXPECT_EQ(sink->volumes, (std::vector<float>{3, 4, 0, 10, 0, 10}));
  EXPECT_EQ(sink->wholeVolumes, (std::vector<int>{3, 4, 0, 10, 0, 10}));
  EXPECT_EQ(sink->words, (std::vector<std::string>{"3", "4", "0", "10", "0", "10"})) << "as text for a label";
  slider->SetValue(10);
  EXPECT_EQ(sink->volumes.size(), 6u) << "no change, no event";
  // Changes the value from 10 to 2 silently, so the count of events stays at 6.
  slider->SetValueWithoutNotify(2);
  EXPECT_EQ(sink->volumes.size(), 6u);
  EXPECT_EQ(slider->Value(), 2.0f);

  // With whole numbers off the value keeps its fraction, and the three bindings get it in their
  // own way: 3.4 as float, 3 as int, "3.4" as text.
  slider->wholeNumbers = false;
  slider->SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider->Value(), 3.4f);
  EXPECT_EQ(sink->wholeVolumes.back(), 3) << "the int argument is the value cut to a whole number";
  EXPECT_EQ(sink->words.back(), "3.4");
  // The normalised value is the share of the range: (3.4 - 0) / (10 - 0) = 0.34.
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.34f);
}

TEST_F(UIBindingTest, DraggingASliderSetsItsValueAlongTheTrackAndMovesFillAndHandle) {
  // The handle's track is the slider's 1000 units less the handle's 40,
  // from x = 480 to 1440 on the screen.
  const float y = 540 - 300;
  // Turns a share of the track into a screen point, for example 0.25 into x = 480 + 240 = 720.
  auto at = [&](float fraction) { return Vec2(480 + 960 * fraction, y); };
  // The press alone sets the value, before any movement.
  Press(at(0.25f));
  EXPECT_EQ(slider->Value(), 3.0f) << "2.5 rounds to 3";
  Drag(at(0.61f));
  EXPECT_EQ(slider->Value(), 6.0f);
  // x = 2000 is (2000 - 480) / 960, about 1.58 of the track, and is held at the end. The slider
  // keeps the pointer from press to release, wherever it goes.
  Drag({2000, y + 400});  // far off the slider: still dragging, clamped
  EXPECT_EQ(slider->Value(), 10.0f);
  Release({2000, y + 400});
  Drag(at(0.1f));  // released: a moving pointer does nothing
  EXPECT_EQ(slider->Value(), 10.0f);
  // Three changes, three events: neither the release nor the move after it adds one.
  EXPECT_EQ(sink->volumes, (std::vector<float>{3, 6, 10}));

  // At 4 of 10 the fill ends at 0.4 of its parent and the handle's anchor stands at 0.4 of the
  // track, which is x = 480 + 384 = 864 on the screen.
  slider->SetValue(4);
  auto* fill = engine.FindObject("Fill")->GetComponent<RectTransform>();
  auto* handle = engine.FindObject("Handle")->GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.4f);
  EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.4f);
  ExpectNear(handle->CanvasPosition(), {480 + 960 * 0.4f, y});

  slider->direction = SliderDirection::RightToLeft;
  // The direction is a plain field, and writing it moves nothing by itself; this call lays out the
  // fill and handle again for the unchanged value 4, now from 1 - 0.4 = 0.6 to 1.
  slider->UpdateVisuals();
  EXPECT_FLOAT_EQ(fill->anchorMin.x, 0.6f);
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 1.0f);
  // The share is turned round to 1 - 0.25 = 0.75, which is 7.5 of the range and rounds to 8.
  Press(at(0.25f));
  EXPECT_EQ(slider->Value(), 8.0f) << "reversed: a quarter from the left is three quarters of the range";
  Release(at(0.25f));
}

// --- hit testing through the letterboxed canvas ----------------------------------------

TEST_F(UITest, TouchesHitThroughTheLetterboxedCanvasAndStayOffTheStage) {
  struct Case {
    const char* name;
    Vec2i screen;
    Vec2 point;  ///< screen pixels
    bool overUi;
  };
  // A 100 x 100 button in the canvas's bottom-left corner and a bar along its top.
  Canvas* canvas = MakeCanvas();
  Object* corner = engine.CreateObject("Corner", nullptr, &canvas->GetObject());
  Place(corner, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
  corner->AddComponent<Image>();
  Object* top = engine.CreateObject("Top", nullptr, &canvas->GetObject());
  Place(top, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 50});
  top->AddComponent<Image>();
  auto* touch = engine.CreateObject("Touch")->AddComponent<TouchManager>();
  auto* resolution = engine.CreateObject("Resolution")->AddComponent<ResolutionManager>();
  resolution->draw3DImage = false;

  // On the wide screen the canvas covers x 240 to 2160, so the corner button spans 240 to 340. On
  // the tall one it covers y 192 to 1344 at scale 1.067, and the 50 unit strip is about 53 pixels
  // high, from 1291 to 1344. Points in the bars would hit if the canvas were stretched over the
  // whole screen.
  const Case cases[] = {
      {"wider: the corner, right of the bar", {2400, 1080}, {240 + 50, 50}, true},
      {"wider: in the left bar", {2400, 1080}, {200, 50}, false},
      {"wider: beside the corner", {2400, 1080}, {240 + 150, 50}, false},
      {"wider: the top strip", {2400, 1080}, {1200, 1060}, true},
      {"wider: in the right bar at the top", {2400, 1080}, {2200, 1060}, false},
      {"taller: the corner, above the bar", {2048, 1536}, {50, 192 + 50}, true},
      {"taller: in the bottom bar", {2048, 1536}, {50, 150}, false},
      {"taller: the top strip", {2048, 1536}, {1000, 1344 - 20}, true},
      {"taller: above the canvas", {2048, 1536}, {1000, 1344 + 20}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renderer->SetScreenSize(c.screen.x, c.screen.y);
    // One frame runs at the new size before positions are compared.
    engine.Step(kFrame);
    EXPECT_EQ(ui::IsOverUi(c.point), c.overUi);
    // The canvas's units are the UI pixels that the render resolution converts to.
    const Vec3 ui = resolution->ConvertScreenToUI({c.point.x, c.point.y, 0});
    ExpectNear(canvas->ScreenToCanvas(c.point), {ui.x, ui.y}, 0.05f);
    // A finger there belongs to the interface or to the stage.
    Frame([&] { input::FeedTouchDown(1, c.point); });
    // The finger is fed under id 1 and asked about as pointer 0, so the two numbers are not
    // interchangeable.
    EXPECT_EQ(input::IsPointerOverUi(0), c.overUi);
    EXPECT_EQ(touch->TouchDown(), !c.overUi);
    Frame([&] { input::FeedTouchUp(1, c.point); });
    Frame([] {});  // a frame without fingers, as between any two real taps
  }
}

TEST_F(UITest, AnImageWhosePictureIsMissingSaysWhichAndDrawsItsColour) {
  log::SetEchoEnabled(false);
  log::Capture capture;
  Canvas* canvas = MakeCanvas();
  Image* image = Box(&canvas->GetObject(), "Picture", {0, 0}, {200, 200});
  image->texture = "NoSuchPicture";
  renderer->RenderFrame();
  renderer->RenderFrame();
  // Put back before the first ASSERT, which would leave the test early and keep the log silent for
  // the tests that follow.
  log::SetEchoEnabled(true);
  ASSERT_EQ(capture.Errors().size(), 1u) << "once, not every frame";
  EXPECT_TRUE(capture.Contains("textures/NoSuchPicture.png", log::Level::Error));
  // The element is still counted as drawn, with its plain colour and no texture.
  EXPECT_EQ(canvas->LastDrawStats().elements, 1);
  EXPECT_EQ(image->GetTexture(), nullptr);
}

// --- animation -----------------------------------------------------------------------------

TEST_F(UITest, KeyframeClipsSlideFadeAndCallBackElements) {
  Canvas* canvas = MakeCanvas();
  Image* panel = Box(&canvas->GetObject(), "Panel", {0, 0}, {400, 300});
  Image* tag = Box(&panel->GetObject(), "Tag", {0, 100}, {100, 40});
  // The clip's event calls Pick by name, and the receiver sits on the same object as the Animator.
  auto* sink = panel->GetObject().AddComponent<Receiver>();
  std::string error;
  // An empty path means the Animator's own object, and "Tag" names a child of it. Keys are pairs
  // of time and value. The event stands on the clip's last moment, 0.5 s, where it could easily be
  // missed or fired twice.
  auto controller = ParseAnimatorController("Panel", R"({"layers": [{"name": "Base", "defaultState": "Hidden",
    "states": [
      {"name": "Hidden", "clip": {"length": 1, "curves": [{"path": "", "property": "alpha", "keys": [[0, 0]]}]}},
      {"name": "In", "clip": {"length": 0.5, "loop": false, "curves": [
        {"path": "", "property": "alpha", "keys": [[0, 0], [0.5, 1]]},
        {"path": "", "property": "localPosition", "keys": [[0, [0, -200, 0]], [0.5, [0, 0, 0]]]},
        {"path": "Tag", "property": "color", "keys": [[0, "#ff000000"], [0.5, "#ff0000ff"]]}],
       "events": [{"time": 0.5, "method": "Pick", "int": 1}]}}]}]})",
                                            &error);
  ASSERT_NE(controller, nullptr) << error;
  auto* anim = panel->GetObject().AddComponent<Animator>();
  anim->SetControllerAsset(controller);
  // One step enters the default state, whose single key holds the alpha at 0.
  engine.Step(kFrame);
  EXPECT_EQ(panel->color.a, 0.0f);

  anim->Play("In");
  // 15 frames are 0.25 s, half of the clip: the offset is then -100 of -200 and the alpha 0.5. At
  // an even pace one frame moves the panel 200 / 30, about 6.7 units, so the tolerance of 8
  // forgives being one frame off.
  for (int i = 0; i < 15; ++i) engine.Step(kFrame);
  auto* rt = panel->GetObject().GetComponent<RectTransform>();
  EXPECT_NEAR(rt->CanvasPosition().y, 540 - 100, 8.0f) << "half way up from 200 below its place";
  EXPECT_NEAR(panel->color.a, 0.5f, 0.05f);
  // These frames go well past the end of the clip. It does not loop, so the last keys must hold
  // and the event must not come again.
  for (int i = 0; i < 30; ++i) engine.Step(kFrame);
  ExpectNear(rt->CanvasPosition(), {960, 540});
  EXPECT_EQ(panel->color.a, 1.0f);
  EXPECT_EQ(tag->color, (Rgba{1, 0, 0, 1}));
  EXPECT_EQ(sink->picks, std::vector<int>{1});
}

// --- labels ----------------------------------------------------------------------------------

TEST_F(UITest, LabelsTakeLocalisedTextAndDrawItsGlyphsInTheirBox) {
  Canvas* canvas = MakeCanvas();
  Object* o = engine.CreateObject("Label", nullptr, &canvas->GetObject());
  Place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
  auto* label = o->AddComponent<TextLabel>();
  // The text comes in through the TextTarget interface, which carries the text, font index, size
  // and font path together.
  TextTarget* target = label;
  target->SetText("読み込み中…", 1, 52, "fonts/NotoSansCJK-JP.otf");
  EXPECT_EQ(label->text, "読み込み中…");
  EXPECT_EQ(label->fontSize, 52.0f);
  EXPECT_EQ(label->fontIndex, 1);

  renderer->RenderFrame();
  ASSERT_NE(text::TextSystem::Current(), nullptr) << "labels make a text system when there is none";
  EXPECT_EQ(text::TextSystem::Current()->FindFont(label->font), 1);
  const Canvas::DrawStats drawn = canvas->LastDrawStats();
  EXPECT_EQ(drawn.elements, 1);
  // The text has six characters, and each becomes one glyph of four vertices.
  EXPECT_EQ(drawn.vertices, 6 * 4) << "one quad per glyph";
  const Vec2 size = label->Measure();
  // Six wide characters at size 52 must take more than the width of four and still fit the box of
  // 600.
  EXPECT_GT(size.x, 52.0f * 4);
  EXPECT_LT(size.x, 600.0f);

  // The label may shrink its text down to this size. Wrapping is turned off below, so the long
  // line has to get smaller instead of breaking.
  label->minFontSize = 10;
  label->fontSize = 40;
  label->text = "A long line of text that is far too wide for its little box";
  label->wrap = false;
  renderer->RenderFrame();
  // What was drawn is kept apart from the settings: fontSize stays 40 on the label while the drawn
  // size lies between 10 and 40.
  const TextLabel::Drawn fitted = label->LastDrawn();
  EXPECT_LE(fitted.size.x, 600.0f) << "shrunk into its box";
  EXPECT_LT(fitted.fontSize, 40.0f);
  EXPECT_GE(fitted.fontSize, 10.0f);
}

// Both labels start out hidden, the digit by itself and the caption through its inactive panel.
// The digit's text is empty, so its glyphs can only be prepared from "readyCharacters".
constexpr const char* kCounterScene = R"({"objects": [
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas", "scaleMode": 3}], "children": [
    {"id": "digit", "name": "Digit", "active": false, "components": [
      {"type": "RectTransform", "sizeDelta": [60, 100]},
      {"type": "TextLabel", "text": "", "fontSize": 84, "wrap": false, "readyCharacters": "0123456789"}]},
    {"id": "panel", "name": "Panel", "active": false, "components": [
      {"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image", "radius": 20}], "children": [
      {"id": "caption", "name": "Caption", "components": [
        {"type": "RectTransform", "sizeDelta": [400, 80]},
        {"type": "TextLabel", "text": "Sheep brought home", "fontSize": 40, "minFontSize": 18}]}]}]}
]})";

// A label shown late in a stage (a counter's digit, a results panel) finds
// its shaping and glyphs ready from its loading, at its own size and scaled
// about it, so that showing it rasterises and shapes nothing then.
TEST_F(UITest, LabelsReadyTheirTextAndDeclaredCharactersWhenLoaded) {
  engine.Scenes().SetWaitForLoads(true);
  ASSERT_NE(engine.Scenes().LoadFromText("Counter", kCounterScene), nullptr);
  engine.Step(kFrame);
  text::TextSystem& texts = *text::TextSystem::Current();
  // A copy of the counters taken before anything is shown; the checks at the end compare the live
  // counters with it.
  const text::TextStats loaded = texts.Stats();
  EXPECT_GT(loaded.glyphsRasterised, 0u) << "readied while loading, though nothing is shown";

  Object* digit = engine.FindObject("Digit");
  auto* label = digit->GetComponent<TextLabel>();
  digit->SetActive(true);
  engine.FindObject("Panel")->SetActive(true);
  // Scales below, at and above 1 are tried with each digit, since a label that rasterised anew for
  // its size on the screen would raise the counter here.
  for (const float scale : {0.3f, 1.0f, 1.2f}) {
    digit->SetLocalScale(Vec3(scale));
    for (char c = '0'; c <= '9'; ++c) {
      label->text.assign(1, c);
      engine.Step(kFrame);
      EXPECT_EQ(label->LastDrawn().glyphs, 1) << c;
    }
  }
  // The caption has been visible through all the frames above, so this proves that it found its
  // glyphs too, and not that it was left undrawn without a complaint.
  EXPECT_EQ(engine.FindObject("Caption")->GetComponent<TextLabel>()->LastDrawn().missingGlyphs, 0);
  EXPECT_EQ(texts.Stats().glyphsRasterised, loaded.glyphsRasterised) << "no glyph was made while shown";
  EXPECT_EQ(texts.Stats().shapeMisses, loaded.shapeMisses) << "no text was shaped while shown";
}

TEST_F(UITest, LabelsShapeVietnameseAndJapaneseWithEveryGlyph) {
  struct Case {
    const char* name;
    const char* text;
    int fontIndex;
    int language;
    int glyphs;  ///< at least
  };
  // Language -1 leaves the label to work the language out from its text. The counts are lower
  // bounds without the spaces: 5 + 3 + 3 + 2 + 2 + 3 = 18 letters in the first text, 4 + 6 = 10 in
  // the Japanese one.
  const Case cases[] = {
      {"Vietnamese, told so", "Những chú cừu đã về nhà", 0, 2, 18},
      {"Vietnamese, known by its letters", "Những chú cừu đã về nhà", 0, -1, 18},
      {"Vietnamese, letters and marks apart", "Nhu\xCC\x9B\xCC\x83ng chu\xCC\x81 cu\xCC\x9B\xCC\x80u", 0, -1, 10},
      {"Japanese", "ひつじを 追いかけよう", 1, -1, 10},
  };
  Canvas* canvas = MakeCanvas();
  Object* o = engine.CreateObject("Label", nullptr, &canvas->GetObject());
  Place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1200, 100});
  auto* label = o->AddComponent<TextLabel>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One label serves all the cases, so a change of text, font or language has to be noticed at
    // the next drawn frame.
    label->text = c.text;
    label->fontIndex = c.fontIndex;
    label->language = c.language;
    renderer->RenderFrame();
    const TextLabel::Drawn drawn = label->LastDrawn();
    EXPECT_EQ(drawn.missingGlyphs, 0);
    EXPECT_GE(drawn.glyphs, c.glyphs);
    EXPECT_GT(drawn.size.x, 0.0f);
  }
}

TEST(UIStartUp, TheTextSystemIsReadyBeforeAnySceneAndGoesWithTheEngine) {
  // The current text system is global and another may exist already, so the test compares with
  // this pointer instead of expecting null.
  text::TextSystem* const before = text::TextSystem::Current();
  log::Capture capture;
  {
    // The inner scope ends the engine's life before the last checks, which then see what it leaves
    // behind.
    Engine engine;
    ui::StartUp(engine);
    text::TextSystem* texts = text::TextSystem::Current();
    ASSERT_NE(texts, nullptr);
    ASSERT_NE(texts, before);
    // Without this an empty font list would pass the loop below unchecked.
    ASSERT_FALSE(texts->Fonts().fonts.empty());
    for (int font = 0; font < static_cast<int>(texts->Fonts().fonts.size()); ++font) {
      EXPECT_TRUE(texts->FontAvailable(font)) << texts->Fonts().fonts[static_cast<std::size_t>(font)].name;
    }
    ui::StartUp(engine);
    EXPECT_EQ(text::TextSystem::Current(), texts) << "once per engine";
  }
  // The engine's text system goes with it, and the one that was current before is current again.
  EXPECT_EQ(text::TextSystem::Current(), before);
  EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
}

// --- pictures ----------------------------------------------------------------------------------

class UIPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input::Reset();
    // A machine without GL logs errors while the attempt is made. They are not failures here, as
    // the test is skipped with the reason instead.
    log::SetEchoEnabled(false);
    std::string error;
    // The picture is a tenth of the canvas in each direction, so one pixel stands for 10 canvas
    // units.
    auto offscreen = RenderSystem::CreateOffscreen(192, 108, &error);
    log::SetEchoEnabled(true);
    // Skipping returns from SetUp with renderer and canvas still null; the test body does not run
    // then, while TearDown does.
    if (!offscreen) GTEST_SKIP() << "no offscreen GL: " << error;
    renderer = static_cast<RenderSystem*>(engine->AddSystem(std::move(offscreen)));
    canvas = engine->CreateObject("Canvas")->AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::Letterbox;
  }
  void TearDown() override { input::Reset(); }

  // Anchors and pivot keep their defaults, which centre the box, so `position` counts from the
  // middle of the canvas.
  Image* Box(const char* name, Vec2 position, Vec2 size, Rgba color) {
    Object* o = engine->CreateObject(name, nullptr, &canvas->GetObject());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    auto* image = o->AddComponent<Image>();
    image->color = color;
    return image;
  }
  /// The picture's colour at canvas units (x, y), bottom-left origin.
  Rgba At(Vec2 canvasPoint) {
    // Draws a new frame on each call, so whatever a test changed just before is in the picture.
    // Canvas point (960, 540) becomes pixel (96, 54) and row 108 - 1 - 54 = 53. The point must lie
    // inside the canvas and below its upper limits: y = 1080 would give row -1.
    renderer->RenderFrame();
    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    EXPECT_TRUE(renderer->ReadPixels(rgba, w, h));
    const Vec2 px = canvas->CanvasToScreen(canvasPoint);
    const int x = static_cast<int>(px.x);
    const int y = h - 1 - static_cast<int>(px.y);  // rows run top to bottom
    const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }

#if defined(__SANITIZE_ADDRESS__)
  // Mesa's driver keeps allocations past its unloading, which the leak
  // checker would report against these tests.
  __lsan::ScopedDisabler driverAllocations;
#endif
  // Members are destroyed in reverse order, so the engine, and the driver with it, goes while the
  // leak checker's guard above is still in force.
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  RenderSystem* renderer = nullptr;
  Canvas* canvas = nullptr;
};

// Alpha is not compared. The tolerance of 0.04 is about 10 of 255 steps, which leaves room for
// rounding in the driver.
void ExpectColor(Rgba actual, Rgba expected, float tolerance = 0.04f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST_F(UIPictureTest, SiblingsDrawInOrderWithRoundedCornersOverTheCamerasPicture) {
  auto* camera = engine->CreateObject("Camera")->AddComponent<Camera>();
  camera->clearFlags = CameraClear::SolidColor;
  // Black behind the boxes tells "nothing drawn here" from both red and blue.
  camera->backgroundColor = Rgba{0, 0, 0, 1};
  // Red covers x 360 to 1560 and y 140 to 940; blue covers x 1060 to 1660 and y 240 to 840. So
  // (1400, 540) lies in both and (960, 540) in red alone.
  Image* red = Box("Red", {0, 0}, {1200, 800}, {1, 0, 0, 1});
  red->radius = 300;
  Image* blue = Box("Blue", {400, 0}, {600, 600}, {0, 0, 1, 1});
  ExpectColor(At({960, 540}), {1, 0, 0, 1});
  {
    SCOPED_TRACE("the later sibling on top");
    ExpectColor(At({1400, 540}), {0, 0, 1, 1});
  }
  blue->GetObject().SetSiblingIndex(0);
  {
    SCOPED_TRACE("moved under the red one");
    ExpectColor(At({1400, 540}), {1, 0, 0, 1});
  }
  {
    SCOPED_TRACE("outside the rounded corner");
    // The point is 10 units inside both edges of the box's corner, but about 410 from the centre
    // of the rounding at (660, 640), well beyond the radius of 300.
    ExpectColor(At({960 - 590, 540 + 390}), {0, 0, 0, 1});
  }
  {
    SCOPED_TRACE("the straight edge reaches further");
    // The same distance from the left edge, but at mid height, where the rounding has no effect.
    ExpectColor(At({960 - 590, 540}), {1, 0, 0, 1});
  }

  auto* group = red->GetObject().AddComponent<CanvasGroup>();
  // The group's alpha multiplies the image's own. Blue does not reach this point, so half of the
  // red over black gives 0.5.
  group->alpha = 0.5f;
  ExpectColor(At({960, 540}), {0.5f, 0, 0, 1}, 0.06f);
}

TEST_F(UIPictureTest, AnImageShowsARenderTargetThroughItsMaterial) {
  RenderTextureDesc desc;
  desc.width = 16;
  desc.height = 16;
  auto target = RenderTexture::Create(desc, "Picture");
  render::ClearRenderTarget(target, true, false, Rgba{0, 1, 0, 1});
  // A clone is changed, because the loaded "UI" material may be shared and would carry this
  // texture into other images.
  MaterialPtr material = Material::Load("UI")->Clone();
  material->SetTexture("_MainTex", target);
  // White leaves the texture's colours as they are, so the green of the cleared target must come
  // through unchanged.
  Image* image = Box("Picture", {0, 0}, {1920, 1080}, {1, 1, 1, 1});
  image->SetMaterial(material);
  ExpectColor(At({500, 500}), {0, 1, 0, 1});
  // Colours multiply by channel: green (0, 1, 0) times magenta (1, 0, 1) is 0 in each, so black
  // proves that both took part.
  image->color = {1, 0, 1, 1};  // the vertex colour tints it
  ExpectColor(At({500, 500}), {0, 0, 0, 1});
}

}  // namespace
}  // namespace pasture
