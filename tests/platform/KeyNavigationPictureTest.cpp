// What the keys and the pad show on a real (offscreen) GL device: a warm glow
// round the control picked by keys, and the pad's pointer drawn over
// everything where A will touch.
#include "platform/ui/UI.h"
#include "platform/files/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/window/Input.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <memory>
#include <string>
#include <vector>

namespace pasture {
namespace {

constexpr Vec2i kSize{640, 360};

class KeyPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    input::Reset();
    log::SetEchoEnabled(false);
    std::string error;
    auto offscreen = RenderSystem::CreateOffscreen(kSize.x, kSize.y, &error);
    log::SetEchoEnabled(true);
    if (!offscreen) GTEST_SKIP() << "no offscreen GL: " << error;
    renderer = static_cast<RenderSystem*>(engine->AddSystem(std::move(offscreen)));
    auto* camera = engine->CreateObject("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = Rgba{0, 0, 0, 1};
    auto* canvas = engine->CreateObject("Canvas")->AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::Letterbox;
    // A dark button left of the middle, in canvas units of 1920 x 1080.
    Object* o = engine->CreateObject("Button", nullptr, &canvas->GetObject());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = {-400.0f, 0.0f};
    rt->sizeDelta = {400.0f, 200.0f};
    o->AddComponent<Image>()->color = Rgba{0.1f, 0.1f, 0.1f, 1.0f};
    o->AddComponent<Button>();
  }
  void TearDown() override { input::Reset(); }
  void Frame(std::vector<input::Key> keys = {}) {
    input::NewFrame();
    for (input::Key k : keys) input::FeedKey(k, true);
    input::StepPad(1.0f / 60.0f, kSize);
    engine->Step(1.0f / 60.0f);
    for (input::Key k : keys) input::FeedKey(k, false);
  }
  // The colour at a screen pixel (bottom-left origin) of the last frame.
  Rgba At(int x, int y) {
    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    EXPECT_TRUE(renderer->ReadPixels(rgba, w, h));
    const std::uint8_t* p = &rgba[static_cast<std::size_t>(((h - 1 - y) * w + x) * 4)];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
  }

#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler driverAllocations;
#endif
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  RenderSystem* renderer = nullptr;
};

TEST_F(KeyPicture, ThePickedControlGlowsWarmAroundItsEdge) {
  // Just outside the button's left edge: 960 - 400 - 200 canvas units, a
  // third of that in these pixels, less a few.
  const int x = (960 - 600) / 3 - 2;
  const int y = 180;
  Frame();
  const Rgba before = At(x, y);
  Frame({input::Key::Down});
  Frame();
  const Rgba glow = At(x, y);
  EXPECT_LT(before.r + before.g, 0.1f);
  EXPECT_GT(glow.r, 0.5f);
  EXPECT_GT(glow.g, 0.3f);
  EXPECT_LT(glow.b, glow.g * 0.6f) << "warm, not white";
}

TEST_F(KeyPicture, ThePadsPointerIsDrawnOnceTheStickMovesIt) {
  Frame();
  const Rgba hidden = At(kSize.x / 2, kSize.y / 2);
  input::FeedPadStick({1.0f, 0.0f});
  Frame();
  input::FeedPadStick({0.0f, 0.0f});
  Frame();
  const Vec2 at = input::PadPointerPosition();
  EXPECT_GT(at.x, kSize.x / 2.0f);
  const Rgba centre = At(static_cast<int>(at.x), static_cast<int>(at.y));
  EXPECT_LT(hidden.r, 0.1f);
  EXPECT_GT(centre.r, 0.8f);
  EXPECT_GT(centre.b, 0.8f);
  // A pointer over the button is drawn over it too.
  input::FeedPadStick({-1.0f, 0.0f});
  for (int i = 0; i < 30 && input::PadPointerPosition().x > kSize.x / 2.0f - 130.0f; ++i) Frame();
  input::FeedPadStick({0.0f, 0.0f});
  Frame();
  const Vec2 over = input::PadPointerPosition();
  EXPECT_GT(At(static_cast<int>(over.x), static_cast<int>(over.y)).r, 0.8f);
}

}  // namespace
}  // namespace pasture
