/*
 * Parses the `shot` options and plays a scene without a window to one moment, whose picture it
 * writes as a PNG. ParseShotArguments fills ShotOptions, trying the shared play options before its
 * own. TakeShot sets the process-wide state (seed, input, data folder, graphics level), builds an
 * engine with an offscreen renderer and steps it in fixed frames, drawing only the last ones
 * needed. The pixels outlive the engine and are encoded after it is gone; an error logged on the
 * way fails the shot.
 */
#include "app/lab/Screenshot.h"

#include "app/dev/DevOverlay.h"
#include "app/lab/Autoplay.h"
#include "app/lab/LabArguments.h"
#include "platform/files/Files.h"

#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/render/GraphicsLevel.h"
#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/scene/Random.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/files/Storage.h"
#include "platform/ui/UI.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pasture::lab {
namespace {

bool ParseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  double a = 0;
  double b = 0;
  if (!ParseNumber(s.substr(0, x), a) || !ParseNumber(s.substr(x + 1), b)) return false;
  // Comparing with floor refuses fractions. "1280x720" gives 1280 and 720, while "1280.5x720" and
  // "15x720" are refused with w and h unchanged.
  if (a != std::floor(a) || b != std::floor(b) || a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

bool ParseShotArguments(const std::vector<std::string>& args, ShotOptions& out, std::string& error) {
  out = ShotOptions{};
  bool haveAt = false;
  ArgumentReader r(args, error);
  while (r.Next()) {
    const std::string& a = r.Current();
    std::string v;
    double d = 0;
    bool known = false;
    // False means that the value was refused and the reason is already set, so `known` matters
    // only after a true result.
    if (!ReadPlayOption(r, out, known)) return false;
    if (known) continue;
    if (a == "--at") {
      if (!r.Value(v)) return false;
      if (!ParseNumber(v, d) || d < 0 || d > kLongestPlay) return r.Refuse("--at takes game seconds from 0 to 3600");
      out.at = d;
      haveAt = true;
    } else if (a == "--out") {
      if (!r.Value(out.out)) return false;
    } else if (a == "--level") {
      if (!r.Value(v)) return false;
      if (!ParseNumber(v, d) || d != std::floor(d) || d < 0 || d > 4) return r.Refuse("--level takes 0 to 4");
      out.level = static_cast<int>(d);
    } else if (a == "--size") {
      if (!r.Value(v)) return false;
      if (!ParseSize(v, out.width, out.height)) return r.Refuse("--size takes WxH, each 16 to 8192");
    } else if (a == "--inspect") {
      if (!r.Value(v)) return false;
      const std::size_t comma = v.find(',');
      double pitch = 0;
      double distance = 0;
      if (comma == std::string::npos || !ParseNumber(v.substr(0, comma), pitch) ||
          !ParseNumber(v.substr(comma + 1), distance) || pitch < -80 || pitch > 89 || distance < 1 || distance > 600) {
        return r.Refuse("--inspect takes PITCH,DISTANCE (degrees -80 to 89, units 1 to 600)");
      }
      // The vector is a plain pair here: x holds the pitch and y the distance, and TakeShot reads
      // them back that way.
      out.inspect = Vec2(static_cast<float>(pitch), static_cast<float>(distance));
    } else if (!r.SceneOrRefuse(out.scene)) {
      return false;
    }
  }
  if (!CheckPlayOptions(r, out, "shot")) return false;
  // A separate flag is needed because 0 is both the default of `at` and a moment one may ask for.
  if (!haveAt) return r.Refuse("shot needs --at SECONDS");
  if (out.out.empty()) return r.Refuse("shot needs --out FILE.png");
  return true;
}

ShotResult TakeShot(const ShotOptions& o) {
  UseHeadlessDrivers();

  ShotResult result;
  // Marks the result failed, keeps the first reason and returns a copy, so each early exit can be
  // a single `return fail(...)`.
  auto fail = [&](std::string why) {
    result.failed = true;
    if (result.error.empty()) result.error = std::move(why);
    return result;
  };
  log::Capture capture;
  random::Seed(o.seed);
  input::Reset();
  // Declared outside the engine's block so that the folder is removed only after the engine, which
  // may still use it, has been destroyed.
  std::optional<ScratchDataFolder> scratch;
  if (o.boot && o.dataDir.empty()) scratch.emplace();
  if (!o.dataDir.empty()) storage::SetPersistentDataPath(o.dataDir);
  if (scratch) storage::SetPersistentDataPath(scratch->Path());
  if (o.level) graphics::SetLevelOverride(*o.level);
  // Clears the override on each way out of the function, early failures included, so that a forced
  // level does not carry over into a later run in the same process.
  struct ClearLevel {
    ~ClearLevel() { graphics::ClearLevelOverride(); }
  } clearLevel;

  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  {
    // The block ends the engine's life before the picture is encoded. Errors it logs while
    // shutting down therefore still reach `capture` before the check at the end.
    Engine engine;
    AddStandardSystems(engine);
    std::string why;
    auto renderer = RenderSystem::CreateOffscreen(o.width, o.height, &why);
    if (!renderer) return fail("offscreen rendering is not available: " + why);
    // Only the asked-for moment is drawn; the frames before it are culled only.
    renderer->SetRenderEveryFrame(false);
    auto* render = static_cast<RenderSystem*>(engine.AddSystem(std::move(renderer)));
    ui::StartUp(engine);
    dev::DevOverlay* overlay = nullptr;
    if (o.debugViews.Any() || o.inspect) overlay = dev::InstallDevOverlay(engine, o.debugViews, false);
    engine.Scenes().SetWaitForLoads(true);
    const auto dt = static_cast<float>(o.dt);
    // Stays null for a start through the boot, where no load operation is handed back. Later tests
    // use that to choose between the operation's outcome and `reached`.
    std::shared_ptr<SceneOperation> op;
    if (o.boot) {
      std::string bootError;
      if (!StartThroughBoot(engine, o.scene, dt, bootError)) return fail(bootError);
    } else {
      op = engine.Scenes().LoadAsync(o.scene, LoadMode::Single);
    }
    TapScript taps(o);
    bool reached = false;
    std::optional<Autoplay> autoplay;
    if (o.autoplay) autoplay.emplace(o.seed, o.autoplayDogs);
    // The load finishes at the start of the first frame; run at least that one.
    const auto frames = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::llround(o.at / o.dt)));
    for (std::uint64_t f = 0; f < frames; ++f) {
      // The last frame is drawn as part of its own step, with what the
      // frame queued for drawing.
      if (f + 1 == frames) render->SetRenderEveryFrame(true);
      // A few frames ahead, so that the overlay's panels (measured on their
      // first frame) are up in the picture.
      if (f + std::min<std::uint64_t>(frames, 3) == frames && overlay != nullptr && o.inspect) {
        overlay->SetInspecting(true);
        dev::InspectionCamera& view = overlay->Inspection();
        // The camera takes mouse movements, so the wanted change is turned back into them: the
        // missing degrees divided by degrees per pixel.
        view.Orbit(Vec2(0.0f, (o.inspect->x - view.Pitch()) / dev::InspectionCamera::kOrbitDegreesPerPixel));
        // Each notch multiplies the distance, so the number of notches is a logarithm. If the
        // factor were 2, going from 10 to 80 units would take 3 notches; an unchanged distance
        // takes 0.
        view.Zoom(std::log(o.inspect->y / view.Distance()) / std::log(dev::InspectionCamera::kZoomPerNotch));
      }
      // NewFrame has to come before the autoplay and the taps feed their input, and Step after
      // them, so that the step sees this frame's touches.
      input::NewFrame();
      if (autoplay) autoplay->Feed(dt);
      taps.Feed(static_cast<double>(f) * o.dt, o.dt, static_cast<float>(o.height));
      engine.Step(dt);
      // Reached through the boot, the scene may be left again (the menu
      // button, a restart): it counts as loaded once it was there.
      reached = reached || (op == nullptr && SceneLoaded(engine, o.scene));
      // A failed load cannot recover, so the remaining frames are skipped and the check after the
      // loop reports it.
      if (op && op->IsDone() && !op->Succeeded()) break;
    }
    if (op ? (!op->IsDone() || !op->Succeeded()) : !reached) {
      return fail("scene " + o.scene + " did not load");
    }
    if (!render->ReadPixels(pixels, width, height)) return fail("the picture could not be read back");
  }
  // The screen shows no transparency.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // Encoded in memory and written by us: the library's own file writing
  // does not notice a full device and would report a short file as written.
  std::vector<std::uint8_t> png;
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (stbi_write_png_to_func(append, &png, width, height, 4, pixels.data(), width * 4) == 0 || png.empty()) {
    return fail("cannot encode the picture for " + o.out);
  }
  std::string why;
  const bool written = files::WriteBytes(o.out, png, &why);
  if (!written) return fail(why);
  // Checked last, after the file is written: a run that logged errors leaves its picture on disk
  // for inspection but still counts as failed.
  const auto errors = capture.Errors();
  if (!errors.empty()) return fail(errors.front());
  return result;
}

}  // namespace pasture::lab
