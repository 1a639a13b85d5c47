// The development panel: panels drawn where they are pinned, over the
// picture, on the offscreen device; and nothing is drawn for no panel.
#include "platform/devui/DevUi.h"

#include "platform/render/Render.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pasture {
namespace {

constexpr int kW = 320;
constexpr int kH = 180;

class DevUiTest : public ::testing::Test {
 protected:
  void TearDown() override { devui::Shutdown(); }
};

TEST_F(DevUiTest, APanelIsDrawnInItsCornerAndLabelsWhereTheyArePut) {
  std::string why;
  auto rs = RenderSystem::CreateOffscreen(kW, kH, &why);
  if (!rs) GTEST_SKIP() << "EGL cannot start an offscreen OpenGL ES 3.0 context here: " << why;
  rs->SetRenderEveryFrame(false);
  Engine engine;
  auto* render = static_cast<RenderSystem*>(engine.AddSystem(std::move(rs)));

  // A panel measures itself on its first frame and shows from its second.
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_TRUE(devui::NewFrame(kW, kH, 13.0f, 1.0f / 60.0f));
    devui::BeginPanel("corner", devui::Corner::TopRight, 4.0f);
    devui::Text(Rgba{1, 1, 1, 1}, "WWWWWWWWWW");
    devui::Text(Rgba{1, 1, 1, 1}, "WWWWWWWWWW");
    devui::EndPanel();
    devui::Label(Vec2(40.0f, 40.0f), Rgba{1, 1, 0, 1}, "HHHH");
    devui::Render(*render);
  }
  EXPECT_GT(devui::LastVertexCount(), 0u);
  render->RenderFrame();  // no camera: the screen is cleared to black under the overlay
  std::vector<std::uint8_t> px;
  int w = 0;
  int h = 0;
  ASSERT_TRUE(render->ReadPixels(px, w, h));
  // Rows top to bottom; count lit pixels in a region.
  auto lit = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        if (px[i] > 40 || px[i + 1] > 40 || px[i + 2] > 40) ++n;
      }
    }
    return n;
  };
  EXPECT_GT(lit(kW - 60, 4, kW - 4, 30), 50) << "text in the top-right panel";
  EXPECT_EQ(lit(0, 0, 120, 100), 0) << "nothing in the top-left";
  // The label at (40, 40) from the bottom-left: yellow text rows near y = 140 from the top.
  int yellow = 0;
  for (int y = 125; y < 155; ++y) {
    for (int x = 20; x < 60; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
      if (px[i] > 150 && px[i + 1] > 150 && px[i + 2] < 80) ++yellow;
    }
  }
  EXPECT_GT(yellow, 10) << "the label";
}

TEST_F(DevUiTest, NoScreenNoFrameAndAnEmptyFrameDrawsNothing) {
  Engine engine;
  auto* render = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull(kW, kH)));
  EXPECT_FALSE(devui::NewFrame(0, kH, 13.0f, 0.016f));
  ASSERT_TRUE(devui::NewFrame(kW, kH, 13.0f, 0.016f));
  devui::Render(*render);
  EXPECT_EQ(devui::LastVertexCount(), 0u);
  // A text size change restarts the library with the new font.
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_TRUE(devui::NewFrame(kW, kH, 30.0f, 0.016f));
    devui::BeginPanel("p", devui::Corner::BottomLeft);
    devui::Text(Rgba{1, 1, 1, 1}, "text");
    devui::EndPanel();
    devui::Render(*render);
  }
  EXPECT_GT(devui::LastVertexCount(), 0u);
}

}  // namespace
}  // namespace pasture
