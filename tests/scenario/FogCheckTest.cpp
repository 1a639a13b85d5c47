// FogCheck drawn offscreen as the shepherd walks through its fog volume: the
// far wood's contrast drops while he is inside the thick fog and comes back
// once he has left it, and nothing logs an error on the way.
#include "platform/files/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "rendering/GraphicManager.h"

#include "../support/StandardEngine.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace pasture {
namespace {

// Standard deviation of the luminance (0..255) over the band of the picture
// where the far wood stands, between 15% and 35% down from the top.
float FarFieldContrast(const std::vector<std::uint8_t>& _rgba, int _width, int _height) {
  double sum = 0.0;
  double squares = 0.0;
  int count = 0;
  for (int y = _height * 15 / 100; y < _height * 35 / 100; ++y) {
    for (int x = _width / 10; x < _width * 9 / 10; ++x) {
      const std::uint8_t* p = &_rgba[(static_cast<std::size_t>(y) * _width + x) * 4];
      const double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
      sum += l;
      squares += l * l;
      ++count;
    }
  }
  const double mean = sum / count;
  return static_cast<float>(std::sqrt(std::max(0.0, squares / count - mean * mean)));
}

TEST(FogCheck, TheFarFieldFadesInsideTheFogVolumeAndClearsAfterIt) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler driverAllocations;
#endif
  log::SetEchoEnabled(false);
  log::Capture capture;
  testsupport::StandardEngine engine;
  std::string why;
  auto device = RenderSystem::CreateOffscreen(480, 270, &why);
  if (device == nullptr) {
    log::SetEchoEnabled(true);
    GTEST_SKIP() << "no offscreen rendering: " << why;
  }
  device->SetRenderEveryFrame(false);
  auto* render = static_cast<RenderSystem*>(engine.AddSystem(std::move(device)));
  engine.Scenes().SetWaitForLoads(true);
  ASSERT_NE(engine.Scenes().LoadNow("FogCheck"), nullptr);

  struct Moment {
    const char* what;
    float seconds;
    bool inside;
  };
  // He enters the volume at about 4.6 s and leaves it at about 8.3 s.
  const Moment moments[] = {{"before the volume", 2.0f, false}, {"inside it", 6.5f, true},
                            {"past it", 11.0f, false}};
  std::vector<float> contrast;
  int frame = 0;
  for (const Moment& m : moments) {
    const int until = static_cast<int>(std::lround(m.seconds * 60.0f));
    for (; frame < until; ++frame) {
      render->SetRenderEveryFrame(frame == until - 1);
      engine.Step(1.0f / 60.0f);
    }
    const GraphicManager* g = GraphicManager::Instance;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Fog_DistanceEnd < 100.0f, m.inside) << m.what;
    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(render->ReadPixels(rgba, w, h));
    contrast.push_back(FarFieldContrast(rgba, w, h));
  }
  EXPECT_GT(contrast[0], 8.0f) << "the wood stands out of the light haze";
  EXPECT_LT(contrast[1], contrast[0] * 0.5f) << "the thick fog swallows it";
  EXPECT_GT(contrast[2], contrast[0] * 0.8f) << "the haze is back";
  EXPECT_TRUE(capture.Errors().empty()) << capture.Errors().front();
  log::SetEchoEnabled(true);
}

}  // namespace
}  // namespace pasture
