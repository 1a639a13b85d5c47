/*
 * Turns the lab's command-line options into a scripted run: it parses the play options that `run`
 * and `shot` share, starts a scene through Boot's services, and feeds taps and the back key frame
 * by frame. ReadPlayOption fills a PlayOptions one argument at a time and CheckPlayOptions judges
 * it once all are read. StartThroughBoot then asks for the scene, and a TapScript copies its taps
 * and key time from the options. Screen names are matched through GameStatusName, so the game's
 * own status list decides what a boot start can reach.
 */
#include "app/lab/MenuDriving.h"

#include "app/lab/LabArguments.h"
#include "core/BootManager.h"
#include "core/GameStatus.h"
#include "core/GameStatusManager.h"
#include "core/SaveDataManager.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pasture::lab {

// Splits at the first two colons and leaves `out` untouched unless all three numbers pass. For
// "12.5:640:360" the colons sit at 4 and 8, so the middle piece is the 3 characters from 5, and
// the tap is at 12.5 s on pixel (640, 360).
bool ParseTap(const std::string& text, ScriptedTap& out) {
  const auto first = text.find(':');
  const auto second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
  if (second == std::string::npos) return false;
  double t = 0;
  double x = 0;
  double y = 0;
  if (!ParseNumber(text.substr(0, first), t) || !ParseNumber(text.substr(first + 1, second - first - 1), x) ||
      !ParseNumber(text.substr(second + 1), y) || t < 0 || t > kLongestPlay || x < 0 || y < 0) {
    return false;
  }
  out.at = t;
  out.position = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

ScratchDataFolder::ScratchDataFolder() {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  std::string pattern = (base / "pasture-lab-XXXXXX").string();
  // mkdtemp fills in the X's inside `pattern` itself, so the string is the real folder's path only
  // after it succeeds. On failure path_ stays empty, which also tells the destructor that there is
  // nothing to remove.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDataFolder::~ScratchDataFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  // The error_code form reports a failed removal through `ec` instead of throwing a filesystem
  // error out of a destructor.
  std::filesystem::remove_all(path_, ec);
}

namespace {

// Gives the status number whose name equals `scene`, searching from Title up to but not including
// Max, or -1. "Loading" is accepted by BootReaches separately, so -1 alone does not mean the scene
// is refused.
int TargetStatus(const std::string& scene) {
  for (int s = static_cast<int>(GameStatus::Title); s < static_cast<int>(GameStatus::Max); ++s) {
    if (scene == GameStatusName(static_cast<GameStatus>(s))) return s;
  }
  return -1;
}

}  // namespace

bool BootReaches(const std::string& scene) {
  return scene == GameStatusManager::kLoadingScene || TargetStatus(scene) >= 0;
}

bool StartThroughBoot(Engine& engine, const std::string& scene, float dt, std::string& error) {
  const int target = TargetStatus(scene);
  if (!BootReaches(scene)) {
    error = "--boot takes one of the game's scenes (Title, MainMenu, Stage01..Stage12) or Loading, not " + scene;
    return false;
  }
  Scene* boot = engine.Scenes().LoadNow("Boot", LoadMode::Single);
  if (boot == nullptr) {
    error = "the Boot scene did not load";
    return false;
  }
  // The lab moves on itself, to the asked-for scene instead of the title.
  for (Object* o : engine.AllObjects()) {
    if (auto* b = o->GetComponent<BootManager>()) b->updateAtOnce = false;
  }
  input::NewFrame();
  // This one step comes after updateAtOnce is cleared and before the managers are looked up: their
  // Instance pointers are tested only once the scene's objects have had a frame to start in.
  engine.Step(dt);
  if (SaveDataManager::Instance == nullptr || GameStatusManager::Instance == nullptr) {
    error = "the Boot scene lacks its save or status manager";
    return false;
  }
  SaveDataManager::Instance->Load();
  // Past the BootReaches check a negative target can only be Loading, which has no status to move
  // to and is therefore loaded directly.
  if (target < 0) {
    // The boot object stays, with the save and the texts.
    engine.Scenes().LoadAsync(scene, LoadMode::Single);
    return true;
  }
  GameStatusManager::Instance->Transition(static_cast<GameStatus>(target));
  // True means that the move was asked for, not that the scene is there. The caller goes on
  // stepping frames and asks SceneLoaded.
  return true;
}

bool ReadPlayOption(ArgumentReader& reader, PlayOptions& out, bool& known) {
  // Set before any value is read, so a refused value returns false with `known` true. Only an
  // argument that matches none of the names ends with `known` false and a true result, which lets
  // the caller try its own options.
  known = true;
  const std::string& a = reader.Current();
  std::string v;
  double d = 0;
  if (a == "--seed") return reader.Seed(out.seed);
  if (a == "--autoplay") {
    out.autoplay = true;
    return true;
  }
  if (a == "--autoplay-dogs") {
    std::uint64_t dogs = 0;
    if (!reader.Value(v)) return false;
    if (!ParseWhole(v, dogs) || dogs < 1 || dogs > 2) return reader.Refuse("--autoplay-dogs takes 1 or 2");
    out.autoplayDogs = static_cast<int>(dogs);
    return true;
  }
  if (a == "--data-dir") return reader.Value(out.dataDir);
  if (a == "--boot") {
    out.boot = true;
    return true;
  }
  if (a == "--tap") {
    ScriptedTap tap;
    if (!reader.Value(v)) return false;
    if (!ParseTap(v, tap)) return reader.Refuse("--tap takes SECONDS:X:Y (picture pixels from the top-left)");
    out.taps.push_back(tap);
    return true;
  }
  if (a == "--escape") {
    if (!reader.Value(v)) return false;
    if (!ParseNumber(v, d) || d < 0 || d > kLongestPlay) return reader.Refuse("--escape takes game seconds from 0 to 3600");
    out.escapeAt = d;
    return true;
  }
  if (a == "--debug-views") {
    if (!reader.Value(v)) return false;
    std::string why;
    if (!dev::ParseViews(v, out.debugViews, why)) return reader.Refuse(why);
    return true;
  }
  known = false;
  return true;
}

bool CheckPlayOptions(ArgumentReader& reader, const PlayOptions& options, const char* command) {
  if (options.scene.empty()) return reader.Refuse(std::string(command) + " needs a scene name");
  if (options.boot && !BootReaches(options.scene)) {
    return reader.Refuse("--boot needs a scene the game moves to (Title, MainMenu, Stage01..., or Loading)");
  }
  return true;
}

bool SceneLoaded(Engine& engine, const std::string& scene) { return engine.Scenes().FindScene(scene) != nullptr; }

void TapScript::Feed(double time, double dt, float screenHeight) {
  // The key goes down in its frame and up in the next, as a quick press.
  if (escapeDown_) {
    input::FeedKey(input::Key::Escape, false);
    escapeDown_ = false;
  } else if (escapeAt_ && *escapeAt_ >= time && *escapeAt_ < time + dt) {
    input::FeedKey(input::Key::Escape, true);
    escapeDown_ = true;
  }
  if (releaseNext_ >= 0) {
    const Vec2 p = taps_[static_cast<std::size_t>(releaseNext_)].position;
    input::FeedMouseButton(input::MouseButton::Left, false, {p.x, screenHeight - p.y});
    releaseNext_ = -1;
    return;
  }
  for (std::size_t i = 0; i < taps_.size(); ++i) {
    const ScriptedTap& t = taps_[i];
    // The window includes the frame's start and excludes its end, so a moment on a boundary
    // belongs to the frame that begins there. With dt 0.25, a tap at 0.5 is passed over by the
    // frame at 0.25 and pressed by the one at 0.5.
    if (t.at >= time && t.at < time + dt) {
      // Picture rows count down from the top while input counts up from the bottom: on a screen
      // 720 high, row 100 becomes 620. The release in the next frame flips the same stored
      // position.
      const Vec2 p{t.position.x, screenHeight - t.position.y};
      input::FeedMouseMove(p);
      input::FeedMouseButton(input::MouseButton::Left, true, p);
      releaseNext_ = static_cast<int>(i);
      return;
    }
  }
}

}  // namespace pasture::lab
