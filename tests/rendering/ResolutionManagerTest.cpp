// Render size by graphics level, the visible area on wider and taller
// screens, and the screen, UI and 3D pixel conversions.
#include "rendering/ResolutionManager.h"

#include "core/GraphicLevelSource.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Screen.h"

#include <gtest/gtest.h>

namespace pasture {
namespace {

class FixedLevel : public GraphicLevelSource {
 public:
  int level = 0;
  int GraphicLevel() const override { return level; }
};

class ResolutionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { GraphicLevelSource::Instance = &clock; }
  void TearDown() override {
    GraphicLevelSource::Instance = nullptr;
    screen::SetOffscreenSize({0, 0});
  }

  /// A manager started at `level` on a `screen`-sized picture.
  ResolutionManager* Start(int level, Vec2i screenSize) {
    clock.level = level;
    screen::SetOffscreenSize(screenSize);
    auto* r = engine.CreateObject("Resolution")->AddComponent<ResolutionManager>();
    engine.Step(1.0f / 60);
    return r;
  }

  Engine engine;
  FixedLevel clock;
};

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_EQ(actual.z, 0.0f);
}

TEST_F(ResolutionManagerTest, TargetSizeFollowsTheGraphicsLevel) {
  struct Case {
    int level;
    Vec2i size;
  };
  const Case cases[] = {{0, {1920, 1080}}, {1, {1280, 720}}, {2, {960, 540}}, {3, {640, 360}},
                        {4, {427, 240}},   {-1, {1920, 1080}}, {7, {427, 240}}};  // outside 0..4: clamped
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    ResolutionManager* r = Start(c.level, {1920, 1080});
    EXPECT_EQ(ResolutionManager::Instance, r);
    EXPECT_EQ(Vec2i(r->backBuffer3D_Width, r->backBuffer3D_Height), c.size);
    EXPECT_FLOAT_EQ(r->renderAspectRatio, static_cast<float>(c.size.x) / static_cast<float>(c.size.y));
    r->DestroyObject();
    engine.Step(1.0f / 60);
    EXPECT_EQ(ResolutionManager::Instance, nullptr);
  }
}

TEST_F(ResolutionManagerTest, WithoutAClockTheRichestLevelApplies) {
  GraphicLevelSource::Instance = nullptr;
  ResolutionManager* r = Start(4, {1920, 1080});
  EXPECT_EQ(r->backBuffer3D_Width, 1920);
}

TEST_F(ResolutionManagerTest, ConversionsOnWiderAndTallerScreens) {
  struct Case {
    const char* name;
    int level;
    Vec2i screen;
    Vec2 visible;
    Vec3 screenPos;
    Vec3 in3D;
    Vec3 inUI;
  };
  const Case cases[] = {
      // 2400x1080: bars of 240 at left and right.
      {"wide, left edge of the image", 2, {2400, 1080}, {1920, 1080}, {240, 0, 5}, {0, 0, 0}, {0, 0, 0}},
      {"wide, top right of the image", 2, {2400, 1080}, {1920, 1080}, {2160, 1080, 0}, {960, 540, 0}, {1920, 1080, 0}},
      {"wide, in the left bar", 2, {2400, 1080}, {1920, 1080}, {120, 540, 0}, {-60, 270, 0}, {-120, 540, 0}},
      // 2048x1536: bars of 192 at top and bottom.
      {"tall, bottom of the image", 0, {2048, 1536}, {2048, 1152}, {0, 192, 0}, {0, 0, 0}, {0, 0, 0}},
      {"tall, top right", 0, {2048, 1536}, {2048, 1152}, {2048, 1344, 0}, {1920, 1080, 0}, {1920, 1080, 0}},
      {"tall, in the bottom bar", 0, {2048, 1536}, {2048, 1152}, {1024, 0, 0}, {960, -180, 0}, {960, -180, 0}},
      // 16:9 at level 4, whose 427x240 is a hair wider than 16:9.
      {"level 4, centre", 4, {1920, 1080}, {1920, 1920 * 240.0f / 427}, {960, 540, 0}, {213.5f, 120, 0}, {960, 540, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResolutionManager* r = Start(c.level, c.screen);
    EXPECT_NEAR(r->actualRenderUISize.x, c.visible.x, 1e-2f);
    EXPECT_NEAR(r->actualRenderUISize.y, c.visible.y, 1e-2f);
    EXPECT_FLOAT_EQ(r->screenAspectRatio, static_cast<float>(c.screen.x) / static_cast<float>(c.screen.y));
    ExpectNear(r->ConvertScreenTo3D(c.screenPos), c.in3D);
    ExpectNear(r->ConvertScreenToUI(c.screenPos), c.inUI);
    r->DestroyObject();
    engine.Step(1.0f / 60);
  }
}

TEST_F(ResolutionManagerTest, UIPixelsTo3DPixels) {
  ResolutionManager* r = Start(2, {2400, 1080});
  ExpectNear(r->ConvertUITo3D({1920, 1080, 3}), {960, 540, 0});
  ExpectNear(r->ConvertUITo3D({960, 270, 0}), {480, 135, 0});
  ExpectNear(r->ConvertUITo3D({-100, 0, 0}), {-50, 0, 0});
}

TEST_F(ResolutionManagerTest, VisibleAreaFollowsTheScreenFromTheNextFrame) {
  ResolutionManager* r = Start(1, {1920, 1080});
  EXPECT_EQ(r->actualRenderUISize, Vec2(1920, 1080));
  screen::SetOffscreenSize({1080, 1920});  // turned upright
  EXPECT_EQ(r->actualRenderUISize, Vec2(1920, 1080));
  engine.Step(1.0f / 60);
  EXPECT_EQ(r->actualRenderUISize, Vec2(1080, 607.5f));
}

TEST(ScreenSizeTest, OffscreenSizeElseTheDefault) {
  EXPECT_EQ(screen::Size(), screen::kDefaultSize);
  screen::SetOffscreenSize({640, 480});
  EXPECT_EQ(screen::Size(), Vec2i(640, 480));
  screen::SetOffscreenSize({0, 480});
  EXPECT_EQ(screen::Size(), screen::kDefaultSize);
}

}  // namespace
}  // namespace pasture
