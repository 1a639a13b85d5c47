// The Sandbox played with the mouse as the finger, headless on a 1920 x 1080
// screen: a click on the grass sends the active dog there with its cue, a
// long press makes it bark where it arrives, the dog button hands the
// commands to the other dog, and the music slider sets the music's level and
// its readout. The music plays from the start, and the dog's opening round
// runs unless the player touches the stage first.
#include "app/lab/sandbox/SandboxDemo.h"
#include "core/EffectManager.h"
#include "core/EffectType.h"
#include "core/FadeScreenController.h"
#include "core/SEName.h"
#include "core/SoundManager.h"
#include "core/SystemManager.h"
#include "herding/DogManager.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/render/Lighting.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UI.h"
#include "rendering/ResolutionManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pasture {
namespace {

constexpr float k60 = 1.0f / 60.0f;

class SandboxPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    input::Reset();
    engine.AddSystem(RenderSystem::CreateNull(1920, 1080));
    ASSERT_NE(engine.Scenes().LoadNow("Sandbox"), nullptr);
    // The opening round would command the dog by itself; the tests of it
    // put it back before it is due.
    demo = Find<SandboxDemo>("SandboxDirector");
    ASSERT_NE(demo, nullptr);
    openingRound = demo->commands;
    ASSERT_FALSE(openingRound.empty());
    demo->commands.clear();
    // The opening fade covers the stage and takes the pointer until it ends.
    for (int i = 0; i < 120 && !FadeScreenController::Instance->fadeCompleted; ++i) Frames(1);
    ASSERT_TRUE(FadeScreenController::Instance->fadeCompleted);
    dogs = DogManager::Instance;
    sound = SoundManager::Instance;
    effects = EffectManager::Instance;
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(dogs, nullptr);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(dogs->DogCount(), 2);
    ASSERT_EQ(dogs->ActiveIndex(), 0) << "the Sandbox's dogs take commands from the start";
    resolution = Find<ResolutionManager>("ResolutionManager");
    dogButton = Find<RectTransform>("DogButton");
    track = Find<RectTransform>("MusicSlider");
    slider = Find<Slider>("MusicSlider");
    readout = Find<TextLabel>("MusicValue");
    ASSERT_TRUE(resolution && dogButton && track && slider && readout);
  }
  template <class T>
  T* Find(const char* _object) const {
    const Object* o = engine.FindObject(_object);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
  }
  void TearDown() override {
    input::Reset();
    log::SetEchoEnabled(true);
  }

  void Frames(int _count) {
    for (int i = 0; i < _count; ++i) {
      engine.Step(k60);
      input::NewFrame();
    }
  }
  // The screen pixel that shows `_world`: the camera gives pixels of the 3D
  // image, which is drawn over the whole 16:9 screen.
  Vec2 ScreenOf(Vec3 _world) const {
    const Camera* camera = SystemManager::Instance->MainCamera3D();
    const Vec3 pixel = camera->WorldToScreenPoint(_world);
    return {pixel.x * 1920.0f / static_cast<float>(resolution->backBuffer3D_Width),
            pixel.y * 1080.0f / static_cast<float>(resolution->backBuffer3D_Height)};
  }
  static Vec2 CentreOf(const RectTransform& _rect) { return _rect.LocalToScreen().Apply(_rect.Rect().Center()); }
  // The left button down, held for `_heldFrames` frames, released.
  void Click(Vec2 _screen, int _heldFrames = 1) {
    input::FeedMouseMove(_screen);
    input::FeedMouseButton(input::MouseButton::Left, true, _screen);
    Frames(_heldFrames);
    input::FeedMouseButton(input::MouseButton::Left, false, _screen);
    Frames(1);
  }
  bool CueSounds(SEName _cue) const { return sound->sourceSE[static_cast<std::size_t>(_cue)]->IsPlaying(); }
  DogController& Dog(int _index) const { return *dogs->dogList[static_cast<std::size_t>(_index)]; }

  testsupport::StandardEngine engine;
  DogManager* dogs = nullptr;
  SoundManager* sound = nullptr;
  EffectManager* effects = nullptr;
  ResolutionManager* resolution = nullptr;
  RectTransform* dogButton = nullptr;
  RectTransform* track = nullptr;
  Slider* slider = nullptr;
  TextLabel* readout = nullptr;
  SandboxDemo* demo = nullptr;
  std::vector<SandboxDemo::Command> openingRound;
};

TEST_F(SandboxPlay, AClickOnTheGrassSendsTheActiveDogThereWithItsCue) {
  const Vec3 target{9.0f, 0.0f, -3.0f};
  Click(ScreenOf(target));
  EXPECT_EQ(Dog(0).dogStatus, DogController::DogStatus::MovingToPath);
  EXPECT_NE(Dog(1).dogStatus, DogController::DogStatus::MovingToPath) << "only the active dog obeys";
  EXPECT_TRUE(CueSounds(SEName::SetPath));
  Frames(6 * 60);
  EXPECT_LT(vec::Distance(vec::Flat(Dog(0).GetObject().Position()), vec::Flat(target)), 0.5f);
}

TEST_F(SandboxPlay, ALongPressMakesTheDogBarkWhereItArrives) {
  const Vec3 target{4.0f, 0.0f, -6.0f};
  bool barked = false;
  Click(ScreenOf(target), 90);
  for (int i = 0; i < 6 * 60 && !barked; ++i) {
    Frames(1);
    barked = CueSounds(SEName::DogBark);
  }
  EXPECT_TRUE(barked);
  EXPECT_LT(vec::Distance(vec::Flat(Dog(0).GetObject().Position()), vec::Flat(target)), 1.0f);
}

TEST_F(SandboxPlay, TheDogButtonHandsTheCommandsToTheOtherDogAndClicksOnItCommandNoDog) {
  Click(CentreOf(*dogButton));
  EXPECT_EQ(dogs->ActiveIndex(), 1);
  EXPECT_EQ(Dog(1).dogStatus, DogController::DogStatus::Selected);
  EXPECT_TRUE(CueSounds(SEName::Decide));
  EXPECT_FALSE(CueSounds(SEName::SetPath)) << "a click on the interface is no command";
  Click(CentreOf(*dogButton));
  EXPECT_EQ(dogs->ActiveIndex(), 0) << "and round again";
}

TEST_F(SandboxPlay, TheMusicSliderSetsTheMusicLevelAndItsReadout) {
  const float full = sound->sourceBGM->Volume();
  ASSERT_GT(full, 0.0f);
  const UiRect r = track->Rect();
  // A quarter of the way along the track (its handle area is inset by the
  // handle's half width on each side, so aim in the middle of it).
  const Vec2 quarter = track->LocalToScreen().Apply({r.min.x + 20.0f + (r.Size().x - 40.0f) * 0.25f, 0.0f});
  Click(quarter);
  const float level = slider->Value();
  EXPECT_NEAR(level, 0.25f, 0.03f);
  EXPECT_NEAR(sound->sourceBGM->Volume(), full * level, 1e-4f);
  EXPECT_EQ(readout->text, std::to_string(static_cast<int>(std::lround(level * 100.0f))) + "%");
  EXPECT_EQ(Dog(0).dogStatus, DogController::DogStatus::Staying) << "the slider is no command either";
}

TEST_F(SandboxPlay, EveryLabelIsDrawnWithAllItsGlyphs) {
  struct Case {
    const char* object;
    int glyphs;
  };
  const Case cases[] = {
      {"Title", 7},      {"English", 16},          {"Japanese", 9},           {"Vietnamese", 12},
      {"ChineseSimplified", 4}, {"ChineseTraditional", 4}, {"MusicLabel", 5}, {"MusicValue", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    const TextLabel* label = Find<TextLabel>(c.object);
    ASSERT_NE(label, nullptr);
    const TextLabel::Drawn drawn = label->LastDrawn();
    EXPECT_EQ(drawn.missingGlyphs, 0);
    EXPECT_EQ(drawn.glyphs, c.glyphs);
    EXPECT_GE(drawn.fontSize, label->minFontSize) << "fits its line";
  }
}

TEST_F(SandboxPlay, EveryTapShowsATapRingUnderTheFinger) {
  // Screen pixels and where the ring sits under the canvas (from its centre).
  struct Case {
    const char* where;
    Vec2 screen;
  };
  const Case cases[] = {{"on the grass", ScreenOf({9.0f, 0.0f, -3.0f})}, {"on the dog button", CentreOf(*dogButton)}};
  int slot = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Click(c.screen);
    const ParticleSystem* ring = effects->EffectAt(EffectType::TapScreeen, slot++);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->IsPlaying());
    const Vec3 at = ring->GetObject().LocalPosition();
    EXPECT_NEAR(at.x, c.screen.x - 960.0f, 1.0f);
    EXPECT_NEAR(at.y, c.screen.y - 540.0f, 1.0f);
  }
}

TEST_F(SandboxPlay, TheSpentFadeCoverIsPutAway) {
  Frames(1);
  const Image* cover = FadeScreenController::Instance->image.Get();
  ASSERT_NE(cover, nullptr);
  EXPECT_FALSE(cover->Enabled());
}

TEST_F(SandboxPlay, TheMusicPlaysItsIntroThenItsLoop) {
  EXPECT_TRUE(sound->sourcePreBGM->IsPlaying());
  Frames(60);
  EXPECT_TRUE(sound->sourceBGM->IsPlaying());
  EXPECT_TRUE(sound->sourceBGM->Loop());
}

TEST_F(SandboxPlay, TheOpeningRoundRunsWhenNobodyTouchesAndBarksOnTheWay) {
  demo->commands = openingRound;
  for (int i = 0; i < 2 * 60 && !demo->Given(); ++i) Frames(1);
  ASSERT_TRUE(demo->Given());
  EXPECT_EQ(Dog(0).dogStatus, DogController::DogStatus::MovingToPath);
  EXPECT_EQ(Dog(1).dogStatus, DogController::DogStatus::Staying) << "the round is the active dog's";
  EXPECT_TRUE(CueSounds(SEName::SetPath));
  bool barked = false;
  for (int i = 0; i < 10 * 60 && !barked; ++i) {
    Frames(1);
    barked = CueSounds(SEName::DogBark);
  }
  EXPECT_TRUE(barked);
  Frames(10 * 60);
  EXPECT_LT(vec::Distance(vec::Flat(Dog(0).GetObject().Position()), vec::Flat(openingRound.back().position)), 1.0f)
      << "the round ends at its last point";
}

TEST_F(SandboxPlay, ATouchOnTheStageBeforeTheOpeningRoundCallsItOff) {
  demo->commands = openingRound;
  const Vec3 target{9.0f, 0.0f, -3.0f};
  Click(ScreenOf(target));
  Frames(60);
  EXPECT_TRUE(demo->CalledOff());
  EXPECT_FALSE(demo->Given());
  Frames(6 * 60);
  EXPECT_LT(vec::Distance(vec::Flat(Dog(0).GetObject().Position()), vec::Flat(target)), 0.5f)
      << "the dog went where it was sent and stayed";
}

}  // namespace
}  // namespace pasture
