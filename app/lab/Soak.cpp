/*
 * Runs a scene headless under a random hand and turns what goes wrong into a JSON report.
 * ParseSoakArguments fills the options; RunSoak then goes frame by frame through input, engine
 * step, scene bookkeeping and checks. Problems are gathered in Findings, and a single one marks
 * the run as failed. Game time is counted in fixed steps, while the --minutes limit runs on the
 * wall clock. The log capture is drained each frame, so an error is filed under the frame and
 * scene it came from.
 */
#include "app/lab/Soak.h"

#include "app/lab/LabArguments.h"
#include "app/lab/MemoryWatch.h"
#include "app/lab/MenuDriving.h"
#include "app/lab/SheepAudit.h"
#include "app/lab/SoakHand.h"
#include "core/GameStatusManager.h"
#include "platform/files/Log.h"
#include "platform/files/Storage.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/Random.h"
#include "platform/scene/RunReport.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"
#include "platform/window/Input.h"
#include "screens/UIManager.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

namespace pasture::lab {
namespace {

// Game seconds per frame, whatever the wall clock says: 3600 frames make one minute of play.
constexpr double kStep = 1.0 / 60.0;
// Loads take a few frames headless; this long between scenes is a game that
// hangs, and nothing is left to play. [Units: s of game time]
constexpr double kLongestBetweenScenes = 20.0;

// Takes exactly Stage and two digits: Stage07 passes, Stage7 and Stage007 do not. The size test
// comes first and keeps the indexes in range; the cast is there because std::isdigit is undefined
// for a negative char.
bool IsStageName(const std::string& _name) {
  return _name.size() == 7 && _name.compare(0, 5, "Stage") == 0 && std::isdigit(static_cast<unsigned char>(_name[5])) &&
         std::isdigit(static_cast<unsigned char>(_name[6]));
}

// Holds the first kKeptFindings findings in full and only counts the rest, so an error repeated
// every frame cannot swell the report: the count may say 500 while the list holds 40.
class Findings {
 public:
  void Add(std::uint64_t _frame, const std::string& _scene, const char* _kind, const std::string& _what) {
    ++count_;
    if (kept_.size() >= static_cast<std::size_t>(kKeptFindings)) return;
    kept_.push_back(Json{{"frame", _frame}, {"gameSeconds", static_cast<double>(_frame) * kStep},
                         {"scene", _scene}, {"kind", _kind}, {"what", _what}});
  }
  std::uint64_t Count() const { return count_; }
  const Json& Kept() const { return kept_; }

 private:
  std::uint64_t count_ = 0;
  Json kept_ = Json::array();
};

// What the player looks at: the stage's screen state, or the scene.
const char* ScreenOf(const std::string& _scene) {
  if (const UIManager* screens = UIManager::Instance; screens != nullptr && !screens->isTitleScene) {
    switch (screens->ingameUIStatus) {
      case IngameUIStatus::Ingame: return "playing";
      case IngameUIStatus::Paused: return "paused";
      case IngameUIStatus::Goaled: return "goaled";
      case IngameUIStatus::Restart: return "restarting";
      case IngameUIStatus::ReturnToMenu: return "leaving";
    }
  }
  if (_scene == "Title") return "title";
  if (_scene == "MainMenu") return "menu";
  return "loading";
}

// Every error logged since the last call becomes a finding; what was read
// goes, or a long soak would hold every line it ever logged.
void TakeErrors(log::Capture& _capture, Findings& _findings, std::uint64_t _frame, const std::string& _scene) {
  for (const log::Line& line : _capture.Lines()) {
    if (line.level == log::Level::Error) _findings.Add(_frame, _scene, "error", line.text);
  }
  _capture.Clear();
}

}  // namespace

// Options may come in any order, and a word that is none of them is offered to SceneOrRefuse as
// the scene. out is reset first and filled along the way, so after a failure it can be partly
// filled.
bool ParseSoakArguments(const std::vector<std::string>& args, SoakOptions& out, std::string& error) {
  out = SoakOptions{};
  ArgumentReader r(args, error);
  while (r.Next()) {
    const std::string& a = r.Current();
    std::string v;
    double d = 0;
    std::uint64_t n = 0;
    if (a == "--minutes") {
      if (!r.Value(v)) return false;
      if (!ParseNumber(v, d) || d <= 0 || d > kLongestSoakMinutes) {
        return r.Refuse("--minutes takes wall minutes above 0 and at most 1440 (0.05 is three seconds)");
      }
      out.minutes = d;
    } else if (a == "--frames") {
      if (!r.Value(v)) return false;
      // A day at 60 frames a second: 1440 * 60 * 60 = 5184000 frames.
      if (!ParseWhole(v, n) || n == 0 || n > static_cast<std::uint64_t>(kLongestSoakMinutes * 60.0 / kStep)) {
        return r.Refuse("--frames takes a whole number of frames above 0 and at most a day's");
      }
      out.frames = n;
    } else if (a == "--seed") {
      if (!r.Seed(out.seed)) return false;
    } else if (a == "--data-dir") {
      if (!r.Value(out.dataDir)) return false;
    } else if (!r.SceneOrRefuse(out.scene)) {
      return false;
    }
  }
  if (out.scene.empty()) return r.Refuse("soak needs a scene name");
  // One limit is enough; given both, RunSoak stops by the frames and the minutes have no effect.
  if (!out.minutes && !out.frames) return r.Refuse("soak needs --minutes M or --frames N");
  return true;
}

SoakResult RunSoak(const SoakOptions& o) {
  UseHeadlessDrivers();
  log::Capture capture;
  // A long soak logs far too much to echo; its errors are in the report.
  log::SetEchoLevel(log::Level::Error);
  SoakResult result;
  Findings findings;
  // Sets the shared state before the engine starts, so that a run depends on its seed and not on
  // what ran earlier in the process.
  random::Seed(o.seed);
  run::Reset();
  input::Reset();
  // Declared outside the engine's block, so the folder object outlives the engine that uses it.
  std::optional<ScratchDataFolder> scratch;
  if (o.dataDir.empty()) {
    scratch.emplace();
    storage::SetPersistentDataPath(scratch->Path());
  } else {
    storage::SetPersistentDataPath(o.dataDir);
  }

  Json& report = result.report;
  report = Json::object();
  report["scene"] = o.scene;
  report["seed"] = o.seed;
  const auto started = std::chrono::steady_clock::now();
  const auto wallSeconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  std::uint64_t frame = 0;
  std::map<std::string, std::uint64_t> entered;
  std::map<std::string, double> screenSeconds;
  std::uint64_t stagesPlayed = 0;
  std::uint64_t resultsShown = 0;
  SoakHand hand(o.seed);
  MemoryWatch memory;
  {
    // The engine has a block of its own so that it is destroyed before the last TakeErrors, which
    // files what the shutdown logs.
    Engine engine;
    AddStandardSystems(engine);
    engine.AddSystem(RenderSystem::CreateNull());
    ui::StartUp(engine);
    engine.Scenes().SetWaitForLoads(true);
    const auto dt = static_cast<float>(kStep);
    std::shared_ptr<SceneOperation> op;
    // The screens around the stages need the boot's services (the save,
    // the texts, the status manager that the results' buttons call).
    std::string why;
    if (BootReaches(o.scene)) {
      if (!StartThroughBoot(engine, o.scene, dt, why)) findings.Add(0, o.scene, "start", why);
    } else {
      // The load is only begun here; the loop watches op to learn whether it failed. After a start
      // through the boot, op stays null.
      op = engine.Scenes().LoadAsync(o.scene, LoadMode::Single);
    }
    SheepAudit audit;
    int sceneHandle = -1;
    std::string sceneName = "none";
    double betweenScenes = 0.0;
    const double wallLimit = o.minutes ? *o.minutes * 60.0 : 0.0;
    // A failed boot is already a finding: the loop is skipped, but the report is still written.
    const bool begun = findings.Count() == 0;
    while (begun && (o.frames ? frame < *o.frames : wallSeconds() < wallLimit)) {
      input::NewFrame();
      hand.Feed(engine, dt);
      engine.Step(dt);
      ++frame;
      if (op && op->IsDone() && !op->Succeeded()) {
        findings.Add(frame, o.scene, "start", o.scene + " did not load");
        TakeErrors(capture, findings, frame, o.scene);
        break;
      }
      const Scene* active = engine.Scenes().ActiveScene();
      const int handle = active != nullptr ? active->Handle() : -1;
      // Handles are compared, not names, so a stage loaded again under a new handle counts as
      // played again.
      if (handle != sceneHandle) {
        sceneHandle = handle;
        sceneName = active != nullptr ? active->Name() : "none";
        if (++entered[sceneName] == 1) memory.FirstVisit(wallSeconds());
        if (IsStageName(sceneName)) ++stagesPlayed;
      }
      // Reset clears the due results, so one showing is counted once and not on each frame it
      // lasts.
      if (run::ResultsDue()) {
        ++resultsShown;
        run::Reset();
      }
      screenSeconds[ScreenOf(sceneName)] += kStep;
      // A scene other than none or the loading scene sets the clock back to zero, so only an
      // unbroken wait counts: about 1200 frames reach the 20 seconds.
      betweenScenes = sceneName == "none" || sceneName == GameStatusManager::kLoadingScene ? betweenScenes + kStep : 0.0;
      if (betweenScenes > kLongestBetweenScenes) {
        // The break skips the TakeErrors below; without this one, errors logged in this frame
        // would be filed under shutdown.
        TakeErrors(capture, findings, frame, sceneName);
        findings.Add(frame, sceneName, "stuck",
                     "no scene to play came for " + std::to_string(static_cast<int>(kLongestBetweenScenes)) +
                         " s; the soak ends here");
        break;
      }
      if (!audit.Check(engine, why)) findings.Add(frame, sceneName, "sheep", why);
      TakeErrors(capture, findings, frame, sceneName);
      if (memory.Sample(wallSeconds())) {
        findings.Add(frame, sceneName, "memory",
                     "resident memory grew past the tolerance: " + DumpJson(memory.Report()));
      }
    }
  }
  // The scenes going down may log too.
  TakeErrors(capture, findings, frame, "shutdown");
  const SoakHand::Tally& t = hand.Counts();
  report["frames"] = frame;
  report["gameSeconds"] = static_cast<double>(frame) * kStep;
  report["wallSeconds"] = wallSeconds();
  report["input"] = Json{{"taps", t.taps},
                         {"holds", t.holds},
                         {"swipes", t.swipes},
                         {"buttonPresses", t.buttonPresses},
                         {"secondFingers", t.secondFingers},
                         {"backKeys", t.backKeys},
                         {"focusLosses", t.focusLosses}};
  report["stagesPlayed"] = stagesPlayed;
  report["resultsShown"] = resultsShown;
  Json scenes = Json::object();
  for (const auto& [name, times] : entered) scenes[name] = times;
  report["scenesEntered"] = std::move(scenes);
  Json screens = Json::object();
  for (const auto& [name, seconds] : screenSeconds) screens[name] = seconds;
  report["screenSeconds"] = std::move(screens);
  report["memory"] = memory.Report();
  report["findingCount"] = findings.Count();
  report["findings"] = findings.Kept();
  result.failed = findings.Count() > 0;
  log::SetEchoLevel(log::Level::Info);
  return result;
}

}  // namespace pasture::lab
