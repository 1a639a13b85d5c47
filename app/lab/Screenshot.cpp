#include "app/lab/Screenshot.h"

#include "app/lab/Autoplay.h"

#include "platform/Engine.h"
#include "platform/GraphicsLevel.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/SceneManager.h"
#include "platform/UI.h"

#include <stb_image_write.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace pasture::lab {
namespace {

bool ParseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && std::isfinite(out);
}

bool ParseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  double a = 0;
  double b = 0;
  if (!ParseNumber(s.substr(0, x), a) || !ParseNumber(s.substr(x + 1), b)) return false;
  if (a != std::floor(a) || b != std::floor(b) || a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

bool ParseShotArguments(const std::vector<std::string>& args, ShotOptions& out, std::string& error) {
  out = ShotOptions{};
  bool haveAt = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    double d = 0;
    if (a == "--at") {
      if (!value(v)) return false;
      if (!ParseNumber(v, d) || d < 0 || d > 3600) return error = "--at takes game seconds from 0 to 3600", false;
      out.at = d;
      haveAt = true;
    } else if (a == "--out") {
      if (!value(out.out)) return false;
    } else if (a == "--level") {
      if (!value(v)) return false;
      if (!ParseNumber(v, d) || d != std::floor(d) || d < 0 || d > 4) return error = "--level takes 0 to 4", false;
      out.level = static_cast<int>(d);
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!ParseSize(v, out.width, out.height)) return error = "--size takes WxH, each 16 to 8192", false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      const auto r = std::from_chars(v.data(), v.data() + v.size(), out.seed);
      if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return error = "--seed takes a whole number of 0 or more", false;
    } else if (a == "--autoplay") {
      out.autoplay = true;
    } else if (!a.empty() && a[0] == '-') {
      return error = "unknown option " + a, false;
    } else if (out.scene.empty()) {
      out.scene = a;
    } else {
      return error = "one scene only (got " + out.scene + " and " + a + ")", false;
    }
  }
  if (out.scene.empty()) return error = "shot needs a scene name", false;
  if (!haveAt) return error = "shot needs --at SECONDS", false;
  if (out.out.empty()) return error = "shot needs --out FILE.png", false;
  return true;
}

ShotResult TakeShot(const ShotOptions& o) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);

  ShotResult result;
  auto fail = [&](std::string why) {
    result.failed = true;
    if (result.error.empty()) result.error = std::move(why);
    return result;
  };
  log::Capture capture;
  random::Seed(o.seed);
  input::Reset();
  if (o.level) graphics::SetLevelOverride(*o.level);
  struct ClearLevel {
    ~ClearLevel() { graphics::ClearLevelOverride(); }
  } clearLevel;

  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  {
    Engine engine;
    std::string why;
    auto renderer = RenderSystem::CreateOffscreen(o.width, o.height, &why);
    if (!renderer) return fail("offscreen rendering is not available: " + why);
    // Only the asked-for moment is drawn; the frames before it are culled only.
    renderer->SetRenderEveryFrame(false);
    auto* render = static_cast<RenderSystem*>(engine.AddSystem(std::move(renderer)));
    ui::StartUp(engine);
    engine.Scenes().SetWaitForLoads(true);
    auto op = engine.Scenes().LoadAsync(o.scene, LoadMode::Single);
    const auto dt = static_cast<float>(o.dt);
    std::optional<Autoplay> autoplay;
    if (o.autoplay) autoplay.emplace(o.seed);
    // The load finishes at the start of the first frame; run at least that one.
    const auto frames = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::llround(o.at / o.dt)));
    for (std::uint64_t f = 0; f < frames; ++f) {
      // The last frame is drawn as part of its own step, with what the
      // frame queued for drawing.
      if (f + 1 == frames) render->SetRenderEveryFrame(true);
      input::NewFrame();
      if (autoplay) autoplay->Feed(dt);
      engine.Step(dt);
      if (op->IsDone() && !op->Succeeded()) break;
    }
    if (!op->IsDone() || !op->Succeeded()) return fail("scene " + o.scene + " did not load");
    if (!render->ReadPixels(pixels, width, height)) return fail("the picture could not be read back");
  }
  // The screen shows no transparency.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  if (stbi_write_png(o.out.c_str(), width, height, 4, pixels.data(), width * 4) == 0) {
    return fail("cannot write " + o.out);
  }
  const auto errors = capture.Errors();
  if (!errors.empty()) return fail(errors.front());
  return result;
}

}  // namespace pasture::lab
