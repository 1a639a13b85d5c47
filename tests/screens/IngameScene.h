// A small stage for the in-stage screens: the interface prefab over a plain
// meadow with one or two dogs, the fade, the sound manager and, as a case
// asks, the status and save services. The flock is a flock manager that is
// told its count, and the camera's playability is one shot's flag.
#pragma once

#include "camera/CameraControllObject.h"
#include "camera/CameraManager.h"
#include "core/FadeScreenController.h"
#include "core/GameStatusManager.h"
#include "core/SaveDataManager.h"
#include "core/SEName.h"
#include "core/SoundManager.h"
#include "core/SystemManager.h"
#include "herding/AreaManager.h"
#include "herding/DogManager.h"
#include "herding/SheepManager.h"
#include "platform/audio/Audio.h"
#include "platform/scene/Engine.h"
#include "platform/files/Files.h"
#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/RunReport.h"
#include "platform/scene/SceneManager.h"
#include "platform/files/Storage.h"
#include "platform/ui/UI.h"
#include "screens/DogIconController.h"
#include "screens/GoalUIController.h"
#include "screens/IngameUIController.h"
#include "screens/NumberController.h"
#include "screens/PauseUIController.h"
#include "screens/UIManager.h"

#include "../support/SaveFileTools.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pasture::screens_test {

inline constexpr float kDt = 1.0f / 60.0f;
inline constexpr int kClear = 24;
inline constexpr int kPerfect = 30;

struct SceneOptions {
  int dogs = 1;
  /// A status manager in a stage (Stage01) and a save manager.
  bool services = false;
};

inline std::string IngameScene(const SceneOptions& _o) {
  std::string dogs;
  std::string list;
  for (int i = 0; i < _o.dogs; ++i) {
    const std::string id = "dog" + std::to_string(i);
    dogs += R"(  {"id": ")" + id + R"(", "name": "Dog)" + std::to_string(i) + R"(", "layer": 9, "position": [)" +
            std::to_string(-3 + 6 * i) + R"(, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.8},
     {"type": "NavMeshAgent", "updatePosition": false}, {"type": "DogController", "pathTemplete": "templete"}]},
)";
    list += (i > 0 ? ", \"" : "\"") + id + "\"";
  }
  std::string services;
  if (_o.services) {
    services = R"(  {"name": "Status", "components": [{"type": "GameStatusManager", "gameStatus": 3, "nextGameStatus": 3,
                                      "hasCompletedLoading": true}]},
  {"name": "Save", "components": [{"type": "SaveDataManager"}]},
)";
  }
  return R"({"objects": [
  {"name": "Ground", "layer": 15,
   "components": [{"type": "Geometry", "shape": "plane", "size": [40, 0, 40]}, {"type": "MeshCollider"}]},
  {"id": "cam", "name": "Camera", "position": [0, 30, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera"}, {"type": "CameraManager"}]},
  {"id": "folder", "name": "Folder"},
  {"name": "Clock", "components": [{"type": "SystemManager", "mainCamera3D": "cam", "pathFolder": "folder",
                                    "graphicLevel": 4}]},
)" + services + R"(  {"name": "Resolution", "components": [{"type": "ResolutionManager", "camera3D": "cam"}]},
  {"id": "templete", "name": "Templete", "active": false, "components": [{"type": "PathController"}]},
)" + dogs + R"(  {"name": "Dogs", "components": [{"type": "DogManager", "dogList": [)" + list + R"(]}]},
  {"name": "Flock", "components": [{"type": "SheepManager"}]},
  {"name": "Areas", "components": [{"type": "AreaManager", "sheepAmountForClear": 24, "sheepAmountForPerfect": 30}]},
  {"prefab": "SoundManager"},
  {"prefab": "EffectManager", "overrides": {"EffectManager": {"UIObject": "ingameUI"}}},
  {"prefab": "FadeScreen", "id": "fade"},
  {"prefab": "IngameUI", "id": "ingameUI"}
]})";
}

/// A cue as it was started: its channel's volume as a factor on the cue's
/// own, and the game time it started at.
struct Cue {
  SEName name;
  float volume;
  double at;
};

class IngameSceneTest : public ::testing::Test {
 protected:
  /// Loads the scene and runs its first frame.
  void Load(const SceneOptions& _o = {}) {
    log::SetEchoEnabled(false);
    run::Reset();
    input::Reset();
    storage::SetPersistentDataPath(folder.Path());
    files::SetBeforeRenameFault([this] {
      ++saves;
      return true;
    });
    shot = nullptr;
    manager = nullptr;
    counter = nullptr;
    fade = nullptr;
    sound = nullptr;
    cues.clear();
    time = 0.0;
    saves = 0;
    world.reset();
    world.emplace();
    world->AddSystem(RenderSystem::CreateNull(1920, 1080));
    world->Scenes().SetWaitForLoads(true);
    ASSERT_NE(world->Scenes().LoadFromText("Ingame", IngameScene(_o)), nullptr)
        << ::testing::PrintToString(capture.Errors());
    Frame();
    manager = UIManager::Instance;
    counter = IngameUIController::Instance;
    fade = FadeScreenController::Instance;
    sound = SoundManager::Instance;
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(sound, nullptr);
    // The flock is told its count from here on.
    SheepManager::Instance->SetEnabled(false);
    SetFlock(0);
    cues.clear();
  }
  void TearDown() override {
    EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
    world.reset();
    files::SetBeforeRenameFault({});
    storage::SetPersistentDataPath("");
    input::Reset();
    run::Reset();
    log::SetEchoEnabled(true);
  }

  /// One frame of input and engine, `_dt` long; the cues it started are
  /// collected and their channels stopped, so that the next start shows.
  void Frame(float _dt = kDt) {
    input::NewFrame();
    world->Step(_dt);
    time += _dt;
    if (sound == nullptr) return;
    for (std::size_t i = 0; i < sound->sourceSE.size(); ++i) {
      AudioSource* channel = sound->sourceSE[i].Get();
      if (channel == nullptr || !channel->IsPlaying()) continue;
      const float base = sound->originalSEVolume[i] * sound->volumeSE;
      cues.push_back({static_cast<SEName>(i), base > 0.0f ? channel->Volume() / base : 0.0f, time});
      channel->Stop();
    }
  }
  void Seconds(float _seconds, float _dt = kDt) {
    const int frames = static_cast<int>(_seconds / _dt + 0.5f);
    for (int i = 0; i < frames; ++i) Frame(_dt);
  }
  /// Frames until `_done` holds, at most `_seconds`; whether it came.
  template <class F>
  bool Until(F _done, float _seconds = 20.0f) {
    for (int i = 0; i < static_cast<int>(_seconds / kDt); ++i) {
      if (_done()) return true;
      Frame();
    }
    return _done();
  }
  void SetFlock(int _sheep) { SheepManager::Instance->groupedSheepCount = _sheep + 1; }  // the shepherd counts too
  int CuesOf(SEName _name) const {
    int n = 0;
    for (const Cue& c : cues) n += c.name == _name ? 1 : 0;
    return n;
  }
  /// A click of the primary pointer at a screen position, this frame.
  void Tap(Vec2 _at = {960.0f, 200.0f}) {
    input::NewFrame();
    input::FeedMouseButton(input::MouseButton::Left, true, _at);
    input::FeedMouseButton(input::MouseButton::Left, false, _at);
    world->Step(kDt);
    time += kDt;
  }
  Object* Find(const char* _name) const { return world->FindObject(_name); }
  /// A part below a named object, by its path there.
  Object* Find(const char* _name, const char* _path) const {
    Object* o = Find(_name);
    return o != nullptr ? o->Find(_path) : nullptr;
  }
  bool Active(const char* _name) const {
    const Object* o = Find(_name);
    return o != nullptr && o->ActiveInHierarchy();
  }
  /// Whether a part below a named object is switched on itself.
  bool ActiveAt(const char* _name, const char* _path) const {
    const Object* o = Find(_name, _path);
    return o != nullptr && o->ActiveSelf();
  }
  template <class T>
  T* On(const char* _name) const {
    Object* o = Find(_name);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
  }
  std::string StateOf(const char* _name, int _layer = 0) const {
    const Animator* a = On<Animator>(_name);
    return a != nullptr ? a->CurrentStateName(_layer) : "?";
  }
  std::string FadeState() const { return fade->anim->CurrentStateName(0); }
  /// What a digit display shows: its slots' digits, "" when none is on.
  static std::string Shown(const NumberController* _number) {
    std::string out;
    if (_number == nullptr) return "?";
    for (const ObjectRef* slot : {&_number->ScoreNumber000_3, &_number->ScoreNumber000_2, &_number->ScoreNumber000_1,
                                  &_number->ScoreNumber00_2, &_number->ScoreNumber00_1, &_number->ScoreNumber0_1}) {
      const Object* o = slot->Get();
      if (o == nullptr || !o->ActiveSelf()) continue;
      const TextLabel* label = o->GetComponent<TextLabel>();
      out += label != nullptr ? label->text : "?";
    }
    return out;
  }
  /// The only shot, as playable as asked.
  void SetPlayable(bool _playable) {
    if (shot == nullptr) {
      shot = world->CreateObject("Shot")->AddComponent<CameraControllObject>();
      CameraManager::Instance->currentCamera = shot;
    }
    shot->playable = _playable;
  }

  testsupport::TempFolder folder;
  log::Capture capture;
  std::optional<testsupport::StandardEngine> world;
  UIManager* manager = nullptr;
  IngameUIController* counter = nullptr;
  FadeScreenController* fade = nullptr;
  SoundManager* sound = nullptr;
  CameraControllObject* shot = nullptr;
  std::vector<Cue> cues;
  double time = 0.0;
  int saves = 0;
};

}  // namespace pasture::screens_test
