#include "app/lab/HeadlessRun.h"

#include "app/dev/DevOverlay.h"
#include "app/lab/Autoplay.h"
#include "app/lab/LabArguments.h"
#include "app/desktop/Replay.h"

#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/scene/Random.h"
#include "platform/render/Render.h"
#include "platform/scene/RunReport.h"
#include "platform/scene/Scene.h"
#include "platform/window/Screen.h"
#include "platform/scene/SceneManager.h"
#include "platform/files/Files.h"
#include "platform/files/Storage.h"
#include "platform/ui/UI.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace pasture::lab {
namespace {

Json NullSummary(const RunOptions& o) {
  // Every field is present from the start; systems that do not exist in the
  // scene leave theirs null.
  Json s = Json::object();
  s["scene"] = o.scene;
  s["seed"] = o.seed;
  s["frames"] = 0;
  s["seconds"] = 0.0;
  s["goalReached"] = nullptr;
  // The frame whose end made the stage's results due (a fixed time after
  // the goal), the last one of a run through the boot.
  s["resultsFrame"] = nullptr;
  s["finalSheepAmount"] = nullptr;
  s["sheepAmountForClear"] = nullptr;
  s["sheepAmountForPerfect"] = nullptr;
  s["sheep"] = Json{{"total", nullptr}, {"grouped", nullptr}, {"ungrouped", nullptr}, {"dead", nullptr}, {"eaten", nullptr},
                   {"blown", nullptr}, {"fell", nullptr}, {"goaled", nullptr}};
  s["enemies"] = nullptr;
  s["enemiesGone"] = nullptr;
  s["gameStatus"] = nullptr;
  s["languageIndex"] = nullptr;
  s["stage"] = nullptr;
  s["result"] = nullptr;
  s["tutorial"] = nullptr;
  s["errors"] = Json::array();
  s["watch"] = Json::object();
  return s;
}

void CollectReports(Engine& _engine, Json& _summary) {
  for (Object* obj : _engine.AllObjects()) {
    for (const auto& c : obj->Components()) {
      if (const auto* r = dynamic_cast<const RunReporter*>(c.get())) r->Report(_summary);
    }
  }
}

// The stage's figures as they stood when its results were due: a run that
// goes on to the menu has lost the stage's objects by the time it ends.
void TakeStageFigures(Engine& _engine, Json& _summary) {
  CollectReports(_engine, _summary);
  if (const Scene* active = _engine.Scenes().ActiveScene()) _summary["stage"] = active->Name();
  const Json& count = _summary["finalSheepAmount"];
  const Json& clear = _summary["sheepAmountForClear"];
  const Json& perfect = _summary["sheepAmountForPerfect"];
  if (!count.is_number() || !clear.is_number() || !perfect.is_number()) return;
  const int n = count.get<int>();
  _summary["result"] = n >= perfect.get<int>() ? "perfect" : n >= clear.get<int>() ? "clear" : "fail";
}

}  // namespace

bool ParseRunArguments(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
  out = RunOptions{};
  ArgumentReader r(args, error);
  // What a replay fixes itself, or would feed input of its own beside it.
  std::string besideReplay;
  while (r.Next()) {
    const std::string& a = r.Current();
    std::string v;
    double d = 0;
    bool known = false;
    if (a == "--seed" || a == "--dt" || a == "--autoplay" || a == "--boot" || a == "--tap" || a == "--escape" ||
        a == "--seconds" || a == "--data-dir") {
      besideReplay = a;
    }
    if (a == "--record") {
      if (!r.Value(out.record)) return false;
      continue;
    }
    if (a == "--replay") {
      if (!r.Value(out.replay)) return false;
      continue;
    }
    if (!ReadPlayOption(r, out, known)) return false;
    if (known) continue;
    if (a == "--seconds") {
      if (!r.Value(v)) return false;
      // No time at all would be a run with no frame and nothing to report.
      if (!ParseNumber(v, d) || d <= 0 || d > kLongestPlay) {
        return r.Refuse("--seconds takes game seconds above 0 and at most 3600");
      }
      out.seconds = d;
    } else if (a == "--dt") {
      if (!r.Value(v)) return false;
      if (!ParseNumber(v, d) || d < kShortestStep || d > 1) {
        return r.Refuse("--dt takes a step in seconds from 0.001 to 1");
      }
      out.dt = d;
    } else if (a == "--profile") {
      out.profile = true;
    } else if (a == "--watch") {
      if (!r.Value(v)) return false;
      out.watch.push_back(v);
    } else if (!r.SceneOrRefuse(out.scene)) {
      return false;
    }
  }
  if (!out.replay.empty() && !besideReplay.empty()) {
    return r.Refuse("--replay plays the recorded run as it was: " + besideReplay + " cannot go with it");
  }
  return CheckPlayOptions(r, out, "run");
}

namespace {

// Where each watched object stands at the end (null for one that is gone).
void ReportWatched(Engine& engine, const std::vector<std::string>& names, Json& summary) {
  for (const std::string& name : names) {
    const Object* w = engine.FindObject(name);
    if (w == nullptr) {
      summary["watch"][name] = nullptr;
      continue;
    }
    const Vec3 p = w->Position();
    summary["watch"][name] = Json::array({p.x, p.y, p.z});
  }
}

Json CostJson(const FrameProfile::Figures& f) { return Json{{"meanMs", f.meanMs}, {"maxMs", f.maxMs}}; }

// The whole frame and each system's share, for every frame the run stepped
// (the scene's loading frames included).
Json ProfileSummary(const FrameProfile& profile) {
  Json p = Json::object();
  p["frames"] = profile.Frames();
  p["frame"] = CostJson(profile.Frame());
  Json systems = Json::object();
  for (int i = 0; i < FrameProfile::SlotCount(); ++i) {
    const ProfileSlot slot{static_cast<std::uint8_t>(i)};
    systems[std::string(FrameProfile::Name(slot))] = CostJson(profile.Of(slot));
  }
  p["systems"] = std::move(systems);
  return p;
}

}  // namespace

namespace {

// The replay's figures take the place of the options': the same seed, steps
// and start as the recorded run.
bool TakeReplay(const RunOptions& given, RunOptions& o, desktop::Replay& tape, std::string& error) {
  if (!desktop::ReadReplay(given.replay, tape, error)) return false;
  if (tape.scene != given.scene) {
    error = "replay " + given.replay + ": recorded at " + tape.scene + ", not " + given.scene;
    return false;
  }
  o.seed = tape.seed;
  o.boot = tape.boot;
  o.dt = tape.dt;
  return true;
}

}  // namespace

RunResult RunHeadless(const RunOptions& given) {
  UseHeadlessDrivers();

  log::Capture capture;
  RunResult result;
  RunOptions o = given;
  std::optional<desktop::Replay> replay;
  if (!given.replay.empty()) {
    replay.emplace();
    if (!TakeReplay(given, o, *replay, result.error)) {
      result.failed = true;
      return result;
    }
  }
  result.summary = NullSummary(o);
  random::Seed(o.seed);
  run::Reset();
  input::Reset();
  std::optional<ScratchDataFolder> scratch;
  // A replay never touches the player's own data: its save goes to a
  // folder of its own.
  if ((o.boot && o.dataDir.empty()) || replay) scratch.emplace();
  if (!o.dataDir.empty()) storage::SetPersistentDataPath(o.dataDir);
  if (scratch) storage::SetPersistentDataPath(scratch->Path());
  if (replay && !desktop::RestoreSave(*replay, storage::PersistentDataPath(), result.error)) {
    result.error = "replay " + given.replay + ": cannot lay out its save: " + result.error;
    result.failed = true;
    return result;
  }
  std::optional<desktop::Replay> tape;
  std::optional<desktop::ReplayRecorder> recorder;
  if (!o.record.empty()) {
    tape.emplace();
    tape->scene = o.scene;
    tape->boot = o.boot;
    tape->seed = o.seed;
    tape->dt = o.dt;
    // The save the run starts from goes with it, for the replay to start from.
    desktop::KeepSave(storage::PersistentDataPath(), *tape);
    recorder.emplace(*tape, replay && !replay->steps.empty());
  }
  std::optional<desktop::ReplayPlayer> player;
  if (replay) player.emplace(*replay);

  {
    Engine engine;
    AddStandardSystems(engine);
    // No GPU here, but cameras still cull, so that what asks whether a camera
    // sees it gets the same answer as on a screen.
    auto* renderer = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull()));
    ui::StartUp(engine);
    if (o.debugViews.Any()) dev::InstallDevOverlay(engine, o.debugViews, false);
    engine.Scenes().SetWaitForLoads(true);
    engine.Profile().SetEnabled(o.profile);
    std::shared_ptr<SceneOperation> op;
    if (o.boot) {
      std::string why;
      if (!StartThroughBoot(engine, o.scene, static_cast<float>(o.dt), why)) {
        result.summary["errors"].push_back(why);
        result.failed = true;
        return result;
      }
    } else {
      op = engine.Scenes().LoadAsync(o.scene, LoadMode::Single);
    }
    TapScript taps(o);
    bool reached = false;
    std::optional<Autoplay> autoplay;
    if (o.autoplay) autoplay.emplace(o.seed, o.autoplayDogs);

    const double limit = o.seconds.value_or(kMaxRunSeconds);
    const auto frames = replay ? replay->frames : static_cast<std::uint64_t>(std::llround(limit / o.dt));
    std::uint64_t frame = 0;
    double elapsed = 0.0;  // a replay of the game's own clock has steps of their own
    while (frame < frames) {
      const auto dt = static_cast<float>(replay ? replay->StepOf(frame) : o.dt);
      elapsed += replay ? replay->StepOf(frame) : o.dt;
      if (recorder) recorder->BeginFrame(frame, dt, screen::Size());
      // Frames of input as in the game, so that scripted touches (the
      // autoplay) begin, move and end like real ones.
      input::NewFrame();
      if (player) {
        std::optional<Vec2i> size;
        player->Feed(frame, size);
        if (size) renderer->SetScreenSize(size->x, size->y);
      }
      if (autoplay) autoplay->Feed(dt);
      taps.Feed(static_cast<double>(frame) * o.dt, o.dt, static_cast<float>(screen::Size().y));
      engine.Step(dt);
      // Reached through the boot, the scene may be left again (the menu
      // button, a restart): it counts as loaded once it was there.
      reached = reached || (op == nullptr && SceneLoaded(engine, o.scene));
      ++frame;
      if (op && op->IsDone() && !op->Succeeded()) break;
      if (run::ResultsDue()) {
        TakeStageFigures(engine, result.summary);
        result.summary["resultsFrame"] = frame;
        // A stage started on its own is over with its results; a run from
        // the boot goes on through the results to the menu (a restarted
        // stage signals again and its figures replace these).
        const Scene* active = engine.Scenes().ActiveScene();
        const bool startedHere = active != nullptr && active->Name() == o.scene;
        // A replay ends where its recording did, which the frame count says.
        if (replay ? frame == frames : !o.seconds && startedHere) break;
        run::Reset();
      }
      if (!o.seconds && autoplay && autoplay->Finished()) break;
    }
    if (op ? (!op->IsDone() || !op->Succeeded()) : !reached) result.failed = true;

    if (recorder) {
      recorder->Finish(frame);
      recorder.reset();
      std::string why;
      if (!desktop::WriteReplay(o.record, *tape, why)) log::Error(why);
    }
    result.summary["frames"] = frame;
    result.summary["seconds"] = replay && !replay->steps.empty() ? elapsed : static_cast<double>(frame) * o.dt;
    CollectReports(engine, result.summary);
    ReportWatched(engine, o.watch, result.summary);
    if (o.profile) result.summary["profile"] = ProfileSummary(engine.Profile());
    if (o.debugViews.Any()) result.summary["debugViews"] = dev::ViewNames(o.debugViews);
  }

  for (const std::string& e : capture.Errors()) result.summary["errors"].push_back(e);
  if (!result.summary["errors"].empty()) result.failed = true;
  return result;
}

}  // namespace pasture::lab
