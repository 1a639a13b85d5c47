// The Sandbox drawn offscreen at each graphics level: the 3D image has the
// level's render size, the sun casts shadows, the flowers and grass tufts
// show and the ground is painted finely at the three richest levels only, nothing logs an error, and the picture is the sunny meadow (mostly
// green in the middle), not a blank screen.
#include "core/SystemManager.h"
#include "platform/scene/Engine.h"
#include "platform/render/GraphicsLevel.h"
#include "platform/render/Lighting.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/SceneManager.h"
#include "rendering/ResolutionManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pasture {
namespace {

TEST(SandboxLevels, EachLevelDrawsTheMeadowAtItsSizeWithShadowsAndFlowersOnlyWhereRich) {
  struct Case {
    int level;
    int width;
    int height;
    bool shadowsAndFlowers;
  };
  const Case cases[] = {
      {0, 1920, 1080, true}, {1, 1280, 720, true}, {2, 960, 540, true}, {3, 640, 360, false}, {4, 427, 240, false},
  };
  log::SetEchoEnabled(false);
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    graphics::SetLevelOverride(c.level);
    log::Capture capture;
    testsupport::StandardEngine engine;
    std::string why;
    auto device = RenderSystem::CreateOffscreen(480, 270, &why);
    if (device == nullptr) {
      graphics::ClearLevelOverride();
      GTEST_SKIP() << "no offscreen rendering: " << why;
    }
    // Only the last frame is drawn, as pasture-lab shot does.
    device->SetRenderEveryFrame(false);
    auto* render = static_cast<RenderSystem*>(engine.AddSystem(std::move(device)));
    ASSERT_NE(engine.Scenes().LoadNow("Sandbox"), nullptr);
    for (int i = 0; i < 60; ++i) {
      if (i == 59) render->SetRenderEveryFrame(true);
      engine.Step(1.0f / 60.0f);
    }

    const ResolutionManager* resolution = ResolutionManager::Instance;
    ASSERT_NE(resolution, nullptr);
    ASSERT_NE(resolution->FinalRenderTexture3D(), nullptr);
    EXPECT_EQ(resolution->FinalRenderTexture3D()->Width(), c.width);
    EXPECT_EQ(resolution->FinalRenderTexture3D()->Height(), c.height);
    const Light* sun = SystemManager::Instance->directionalLight.Get();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->shadows != ShadowMode::None, c.shadowsAndFlowers);
    // The fine ground painting with the flowers, the coarse one without.
    for (const char* rich : {"Daisies_1", "PinkFlowers_2", "GrassTuft_0", "Paint", "PaintCoarse"}) {
      const Object* o = engine.FindObject(rich);
      ASSERT_NE(o, nullptr) << rich;
      const bool shown = std::string(rich) == "PaintCoarse" ? !c.shadowsAndFlowers : c.shadowsAndFlowers;
      EXPECT_EQ(o->ActiveSelf(), shown) << rich;
    }

    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(render->ReadPixels(rgba, w, h));
    ASSERT_EQ(w, 480);
    // The middle third of the screen: grass under sheep and dogs.
    int green = 0;
    int total = 0;
    for (int y = h / 3; y < 2 * h / 3; ++y) {
      for (int x = w / 3; x < 2 * w / 3; ++x) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        green += p[1] > p[0] && p[1] > p[2] && p[1] > 80 ? 1 : 0;
        ++total;
      }
    }
    EXPECT_GT(green, total / 2);
    EXPECT_TRUE(capture.Errors().empty()) << capture.Errors().front();
  }
  graphics::ClearLevelOverride();
  log::SetEchoEnabled(true);
}

}  // namespace
}  // namespace pasture
