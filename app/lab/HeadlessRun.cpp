#include "app/lab/HeadlessRun.h"

#include "app/lab/Autoplay.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/RunReport.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Storage.h"
#include "platform/UI.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace pasture::lab {
namespace {

bool ParseDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && std::isfinite(out);
}

bool ParseUint(const std::string& s, std::uint64_t& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

Json NullSummary(const RunOptions& o) {
  // Every field is present from the start; systems that do not exist in the
  // scene leave theirs null.
  Json s = Json::object();
  s["scene"] = o.scene;
  s["seed"] = o.seed;
  s["frames"] = 0;
  s["seconds"] = 0.0;
  s["goalReached"] = nullptr;
  s["finalSheepAmount"] = nullptr;
  s["sheepAmountForClear"] = nullptr;
  s["sheepAmountForPerfect"] = nullptr;
  s["sheep"] = Json{{"total", nullptr}, {"grouped", nullptr}, {"dead", nullptr}, {"goaled", nullptr}};
  s["enemies"] = nullptr;
  s["gameStatus"] = nullptr;
  s["languageIndex"] = nullptr;
  s["errors"] = Json::array();
  s["watch"] = Json::object();
  return s;
}

}  // namespace

bool ParseRunArguments(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
  out = RunOptions{};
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
    if (a == "--seconds") {
      double d;
      if (!value(v)) return false;
      if (!ParseDouble(v, d) || d < 0) return error = "--seconds takes a number of 0 or more", false;
      out.seconds = d;
    } else if (a == "--dt") {
      double d;
      if (!value(v)) return false;
      if (!ParseDouble(v, d) || d <= 0 || d > 1) return error = "--dt takes a step in seconds, above 0 and at most 1", false;
      out.dt = d;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!ParseUint(v, out.seed)) return error = "--seed takes a whole number of 0 or more", false;
    } else if (a == "--autoplay") {
      out.autoplay = true;
    } else if (a == "--data-dir") {
      if (!value(out.dataDir)) return false;
    } else if (a == "--watch") {
      if (!value(v)) return false;
      out.watch.push_back(v);
    } else if (!a.empty() && a[0] == '-') {
      return error = "unknown option " + a, false;
    } else if (out.scene.empty()) {
      out.scene = a;
    } else {
      return error = "one scene only (got " + out.scene + " and " + a + ")", false;
    }
  }
  if (out.scene.empty()) return error = "run needs a scene name", false;
  return true;
}

RunResult RunHeadless(const RunOptions& o) {
  // Headless: no window, no sound card. Our own null backends need none of
  // these, but the libraries behind them read them.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);

  log::Capture capture;
  RunResult result;
  result.summary = NullSummary(o);
  random::Seed(o.seed);
  run::Reset();
  input::Reset();
  if (!o.dataDir.empty()) storage::SetPersistentDataPath(o.dataDir);

  {
    Engine engine;
    // No GPU here, but cameras still cull, so that what asks whether a camera
    // sees it gets the same answer as on a screen.
    engine.AddSystem(RenderSystem::CreateNull());
    ui::StartUp(engine);
    engine.Scenes().SetWaitForLoads(true);
    auto op = engine.Scenes().LoadAsync(o.scene, LoadMode::Single);
    std::optional<Autoplay> autoplay;
    if (o.autoplay) autoplay.emplace(o.seed);

    const double limit = o.seconds.value_or(kMaxRunSeconds);
    const auto dt = static_cast<float>(o.dt);
    const auto frames = static_cast<std::uint64_t>(std::llround(limit / o.dt));
    std::uint64_t frame = 0;
    while (frame < frames) {
      // Frames of input as in the game, so that scripted touches (the
      // autoplay) begin, move and end like real ones.
      input::NewFrame();
      if (autoplay) autoplay->Feed(dt);
      engine.Step(dt);
      ++frame;
      if (op->IsDone() && !op->Succeeded()) break;
      if (!o.seconds && run::ResultsDue()) break;
    }
    if (!op->IsDone() || !op->Succeeded()) result.failed = true;

    result.summary["frames"] = frame;
    result.summary["seconds"] = static_cast<double>(frame) * o.dt;
    for (Object* obj : engine.AllObjects()) {
      for (const auto& c : obj->Components()) {
        if (const auto* r = dynamic_cast<const RunReporter*>(c.get())) r->Report(result.summary);
      }
    }
    for (const std::string& name : o.watch) {
      const Object* w = engine.FindObject(name);
      if (w == nullptr) {
        result.summary["watch"][name] = nullptr;
        continue;
      }
      const Vec3 p = w->Position();
      result.summary["watch"][name] = Json::array({p.x, p.y, p.z});
    }
  }

  for (const std::string& e : capture.Errors()) result.summary["errors"].push_back(e);
  if (!result.summary["errors"].empty()) result.failed = true;
  return result;
}

}  // namespace pasture::lab
