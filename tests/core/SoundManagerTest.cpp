// The sound manager on a loopback output: cue and music arithmetic with and
// without the saved options, the music at scene start, one voice per cue,
// the random sheep cry, jingles, the title's end and empty channels, and the
// dogs' cues through their sink.
#include "core/SoundManager.h"
#include "core/GameStatus.h"
#include "core/GameStatusManager.h"
#include "core/SaveDataManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Random.h"

#include "Wav.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace pasture {
namespace {

constexpr int kRate = 44100;
// Cue slots run from 0 to 23, and the last four, 20 to 23, are the sheep cries that the random cry
// draws from.
constexpr std::size_t kChannels = 24;

// The process id keeps test processes that run side by side from sharing clips, or from deleting
// each other's when TearDown removes the whole directory.
std::filesystem::path FixtureDir() {
  return std::filesystem::temp_directory_path() / ("pasture-sound-test-" + std::to_string(::getpid()));
}

// Clips are mono at the same rate as the loopback output, so at pitch 1 one clip sample is one
// rendered frame. A failed write is reported but the path is still returned.
std::string Clip(const std::string& name, const std::vector<float>& samples) {
  const auto dir = FixtureDir();
  std::filesystem::create_directories(dir);
  const std::string path = (dir / (name + ".wav")).string();
  std::string error;
  EXPECT_TRUE(soundsynth::WriteWav(path, kRate, 1, samples, error)) << error;
  return path;
}

// The result is an index into the whole buffer, not an offset from `from`. It is -1 when nothing
// from there on exceeds the threshold.
int FirstSound(const std::vector<float>& out, int from) {
  for (std::size_t i = static_cast<std::size_t>(from); i < out.size(); ++i) {
    if (std::abs(out[i]) > 1e-3f) return static_cast<int>(i);
  }
  return -1;
}

/// Editor values of one channel; a missing entry leaves the slot empty.
struct ChannelSetup {
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
};

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.GetSystem<AudioSystem>()->SetOutput(AudioOutput::Loopback, kRate, 1));
    // A constant 0.25 makes a rendered sample read directly as the summed gain of the sounding
    // voices: one at full volume gives 0.25, two give 0.5. The clip lasts 20000 frames, under half
    // a second.
    level = Clip("level", std::vector<float>(20000, 0.25f));
    // Only the first sample sounds, so after the click the intro is silent and the next audible
    // sample must come from the loop.
    std::vector<float> impulse(1000, 0.0f);
    impulse[0] = 0.5f;
    click = Clip("click", impulse);
  }
  // Both instances may point at members of this fixture. They are cleared here because those
  // members are destroyed before the engine, which must not find them through a dead pointer. The
  // error code overload keeps a failed removal from throwing.
  void TearDown() override {
    GameStatusManager::Instance = nullptr;
    SaveDataManager::Instance = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(FixtureDir(), ec);
  }

  AudioSource* MakeChannel(Object* parent, const std::string& clip, ChannelSetup setup) {
    Object* o = engine.CreateObject("Channel", nullptr, parent);
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->SetVolume(setup.volume);
    s->SetPitch(setup.pitch);
    s->SetLoop(setup.loop);
    return s;
  }

  /// A scene's sound manager with every music channel and cue channels
  /// 0..23, woken as a scene load wakes it; `empty` slots get no channel.
  SoundManager* MakeManager(ChannelSetup se = {0.8f, 1.2f}, ChannelSetup bgm = {0.6f, 1.0f, true},
                            std::vector<std::size_t> empty = {}, bool withLoop = true) {
    SoundManager* m = nullptr;
    // The channels are wired inside the callback so that they are in place when the tree wakes.
    // Cases read the recorded base volumes straight after this function returns, without stepping
    // the engine.
    engine.CreateTree("SoundManager", [&](Object& o) {
      Object* root = &o;
      m = root->AddComponent<SoundManager>();
      // The intro's own 0.9 differs from the loop's 0.6 on purpose: the music case can then tell
      // which of the two bases the intro was given.
      m->sourcePreBGM = MakeChannel(root, click, {0.9f, 1.0f});
      if (withLoop) m->sourceBGM = MakeChannel(root, level, bgm);
      m->sourceTailBGM = MakeChannel(root, level, {0.5f, 1.0f});
      m->clearJingle = MakeChannel(root, level, {0.4f, 1.0f});
      m->failJingle = MakeChannel(root, level, {0.3f, 1.0f});
      m->sourceSE.resize(kChannels);
      for (std::size_t i = 0; i < kChannels; ++i) {
        if (std::find(empty.begin(), empty.end(), i) == empty.end()) m->sourceSE[i] = MakeChannel(root, level, se);
      }
    });
    return m;
  }

  // Each call carries on where the last one stopped, so rendering also moves playback forward, and
  // a discarded render is a way to let sounds run out.
  std::vector<float> Render(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    EXPECT_TRUE(engine.GetSystem<AudioSystem>()->RenderLoopback(out.data(), frames));
    return out;
  }

  testsupport::StandardEngine engine;
  std::string level, click;
  // Stand-ins for the boot scene's services, made the live ones by a case.
  GameStatusManager status;
  SaveDataManager volumes;
};

TEST_F(SoundManagerTest, CueVolumeIsTheOptionTimesTheBaseTimesTheFactorReadAtEachCall) {
  struct Case {
    std::optional<int> saved;  // none: no save-data manager
    float volume, pitch;
    float expectedGain;
  };
  const Case cases[] = {
      {std::nullopt, 1.0f, 1.0f, 1.0f}, {10, 1.0f, 1.0f, 1.0f}, {7, 1.0f, 1.0f, 0.7f}, {0, 1.0f, 1.0f, 0.0f},
      {7, 0.5f, 0.75f, 0.7f},           {15, 1.0f, 1.0f, 1.0f},  // beyond full gain: held at full
  };
  // One manager serves all the cases, so a changed option has to be picked up by the next call.
  // The case without a save comes first because it needs the initial gain of 1; later the previous
  // gain would remain.
  SoundManager* m = MakeManager({0.8f, 1.2f});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "saved " << c.saved.value_or(-1) << " factors " << c.volume << ", " << c.pitch);
    SaveDataManager::Instance = nullptr;
    if (c.saved) {
      volumes.savedata.volumeSE = *c.saved;
      SaveDataManager::Instance = &volumes;
    }
    m->PlaySE(SEName::DogStep, c.volume, c.pitch);
    const AudioSource& channel = *m->sourceSE[static_cast<std::size_t>(SEName::DogStep)];
    EXPECT_FLOAT_EQ(m->volumeSE, c.expectedGain);
    // For saved 7 with factors 0.5 and 0.75 the gain is 0.7, the volume 0.7 * (0.8 * 0.5) = 0.28
    // and the pitch 1.2 * 0.75 = 0.9.
    EXPECT_FLOAT_EQ(channel.Volume(), c.expectedGain * (0.8f * c.volume));
    EXPECT_FLOAT_EQ(channel.Pitch(), 1.2f * c.pitch);
  }
  // Without the save-data manager the last gain stays.
  volumes.savedata.volumeSE = 3;
  SaveDataManager::Instance = &volumes;
  // This call takes in the saved 3 as a gain of 0.3. The next one finds no manager and still uses
  // it: 0.3 * (0.8 * 0.5) = 0.12.
  m->PlaySE(SEName::Count);
  SaveDataManager::Instance = nullptr;
  m->PlaySE(SEName::Count, 0.5f);
  EXPECT_FLOAT_EQ(m->sourceSE[static_cast<std::size_t>(SEName::Count)]->Volume(), 0.3f * (0.8f * 0.5f));
}

TEST_F(SoundManagerTest, MusicVolumeIsTheOptionTimesTheLoopsBaseTimesTheDucking) {
  struct Case {
    std::optional<int> saved;
    float ducking;
    float expectedGain;
  };
  const Case cases[] = {{std::nullopt, 1.0f, 1.0f}, {7, 1.0f, 0.7f}, {7, 0.3f, 0.7f}, {10, 0.3f, 1.0f}, {0, 1.0f, 0.0f}};
  // The empty braces give the cues the defaults of ChannelSetup, volume and pitch 1, and not this
  // function's default argument of 0.8 and 1.2.
  SoundManager* m = MakeManager({}, {0.6f, 1.0f, true});
  EXPECT_FLOAT_EQ(m->originalBGMVolume, 0.6f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "saved " << c.saved.value_or(-1) << " ducking " << c.ducking);
    SaveDataManager::Instance = nullptr;
    if (c.saved) {
      volumes.savedata.volumeBGM = *c.saved;
      SaveDataManager::Instance = &volumes;
    }
    // Ducking starts from the recorded base every time and does not compound. Saved 7 with 0.3
    // gives 0.7 * (0.6 * 0.3) = 0.126, and the next case, saved 10 with 0.3, gives 0.18 whatever
    // the channel held before.
    m->SetBGMVolume(c.ducking);
    const float expected = c.expectedGain * (0.6f * c.ducking);
    EXPECT_FLOAT_EQ(m->sourceBGM->Volume(), expected);
    EXPECT_FLOAT_EQ(m->sourcePreBGM->Volume(), expected) << "the intro takes the loop's base";
    // Tail and jingles keep their editor volumes whatever the option and ducking.
    EXPECT_FLOAT_EQ(m->sourceTailBGM->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(m->clearJingle->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(m->failJingle->Volume(), 0.3f);
  }
}

TEST_F(SoundManagerTest, WithoutALoopChannelTheMusicVolumeIsLeftAlone) {
  volumes.savedata.volumeBGM = 2;
  SaveDataManager::Instance = &volumes;
  // With no loop there is no base to scale, so the saved 2 is not even read into the gain: it
  // stays 1 and the intro keeps its editor volume.
  SoundManager* m = MakeManager({}, {}, {}, false);
  m->SetBGMVolume(0.3f);
  EXPECT_FLOAT_EQ(m->volumeBGM, 1.0f);
  EXPECT_FLOAT_EQ(m->sourcePreBGM->Volume(), 0.9f);
}

TEST_F(SoundManagerTest, StagesStartTheIntroAndTheLoopOnTheIntrosEndTitleAndMenuTheLoopAtOnce) {
  struct Case {
    std::optional<GameStatus> status;  // none: no game status manager
    bool intro;
  };
  const Case cases[] = {{std::nullopt, true},
                        {GameStatus::Stage01, true},
                        {GameStatus::Stage12, true},
                        {GameStatus::Title, false},
                        {GameStatus::MainMenu, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status ? GameStatusName(*c.status) : "no status manager");
    GameStatusManager::Instance = nullptr;
    if (c.status) {
      status.gameStatus = *c.status;
      GameStatusManager::Instance = &status;
    }
    SoundManager* m = MakeManager();
    // The music starts on this step, so the playing flags and the rendered output mean nothing
    // before it.
    engine.Step(1.0f / 60.0f);  // the scene's first frame
    EXPECT_EQ(m->sourcePreBGM->IsPlaying(), c.intro);
    // In the intro cases the loop counts as playing although it is still silent, because its start
    // is already scheduled for the intro's end.
    EXPECT_TRUE(m->sourceBGM->IsPlaying());
    // One and a half seconds is 66150 frames. The loop's delayed entry has to fall inside them, or
    // FirstSound would return -1.
    const std::vector<float> out = Render(kRate * 3 / 2);
    if (c.intro) {
      EXPECT_EQ(FirstSound(out, 0), 0) << "the intro at once";
      // The search starts at frame 1000, past the click's only sample, and so finds the loop's
      // first frame. One frame of tolerance covers rounding of the intro length.
      EXPECT_NEAR(FirstSound(out, 1000), std::lround(SoundManager::kIntroLength * kRate), 1);
    } else {
      EXPECT_EQ(FirstSound(out, 0), 0);
      // Without a save the gain is 1, which leaves the clip's 0.25 times the loop's base of 0.6,
      // or 0.15.
      EXPECT_NEAR(out[100], 0.25f * 0.6f, 2e-3f) << "the loop at once, alone";
    }
    // Each case builds its own manager, so the old one must go before the next is made. The step
    // lets the destruction take effect.
    m->GetObject().Destroy();
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(SoundManager::Instance, nullptr);
  }
}

TEST_F(SoundManagerTest, ACueHasOneVoiceAndDifferentCuesSoundTogether) {
  SoundManager* m = MakeManager({1.0f, 1.0f});
  // The music has to start before it can be stopped. Without this step it would begin inside
  // levelAfter and add to the measured level.
  engine.Step(1.0f / 60.0f);
  m->sourcePreBGM->Stop();  // the music would sound under the cues
  m->sourceBGM->Stop();
  // Measures the level 300 frames after the cues begin, then renders a full second, longer than
  // the 20000 frame clip, so that nothing leaks into the next measurement.
  const auto levelAfter = [&] {
    engine.Step(1.0f / 60.0f);
    const float v = Render(400)[300];
    Render(kRate);  // until every cue has ended
    return v;
  };
  m->PlaySE(SEName::Count);
  EXPECT_NEAR(levelAfter(), 0.25f, 2e-3f);
  m->PlaySE(SEName::Count);
  m->PlaySE(SEName::Count);
  // Two voices of the same cue would add up to 0.5, so a level of 0.25 proves that only one is
  // sounding.
  EXPECT_NEAR(levelAfter(), 0.25f, 2e-3f) << "the second call restarts the first";
  m->PlaySE(SEName::Count);
  m->PlaySE(SEName::Decide);
  EXPECT_NEAR(levelAfter(), 0.5f, 2e-3f);
}

TEST_F(SoundManagerTest, TheRandomSheepCryDrawsChannelVolumeAndPitchInThatOrder) {
  SoundManager* m = MakeManager({0.8f, 1.2f});
  std::array<int, 4> picks{};
  for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
    // Silencing the four cries first exposes the one that was played: its volume is at least 0.5 *
    // 0.8 = 0.4, while an untouched channel stays at exactly 0.
    for (std::size_t i = 20; i < 24; ++i) m->sourceSE[i]->SetVolume(0.0f);
    random::Seed(seed);
    m->PlaySERandomSheep();
    // Seeding again with the same value replays the same random numbers. The three draws below
    // must keep the manager's order and ranges, since swapping two of them would give each a
    // different number.
    random::Seed(seed);
    const int index = random::Range(0, 4) + 20;
    const float volume = random::Range(0.5f, 1.0f);
    const float pitch = random::Range(0.9f, 1.1f);
    const AudioSource& cry = *m->sourceSE[static_cast<std::size_t>(index)];
    ASSERT_FLOAT_EQ(cry.Volume(), 1.0f * (volume * 0.8f)) << "seed " << seed;
    ASSERT_FLOAT_EQ(cry.Pitch(), pitch * 1.2f) << "seed " << seed;
    for (std::size_t i = 20; i < 24; ++i) {
      if (static_cast<int>(i) != index) {
        ASSERT_EQ(m->sourceSE[i]->Volume(), 0.0f) << "one cry per call";
      }
    }
    ++picks[static_cast<std::size_t>(index - 20)];
  }
  // 2000 draws over four cries average 500 each, with a standard deviation of about 19, so 80 is a
  // wide margin. The seeds are fixed, so the counts repeat from run to run.
  for (const int n : picks) EXPECT_NEAR(n, 500, 80) << "each cry about a quarter of the time";
}

TEST_F(SoundManagerTest, JinglesAndTheTitlesEndPlayTheirOwnChannels) {
  SoundManager* m = MakeManager();
  m->PlayJingle(true);
  EXPECT_TRUE(m->clearJingle->IsPlaying());
  EXPECT_FALSE(m->failJingle->IsPlaying());
  // Stopped so that the check after the second jingle shows that the fail jingle did not start
  // this channel too.
  m->clearJingle->Stop();
  m->PlayJingle(false);
  EXPECT_TRUE(m->failJingle->IsPlaying());
  EXPECT_FALSE(m->clearJingle->IsPlaying());

  // No frame has been stepped here, so the loop is started by hand to give EndTitleBGM something
  // to stop.
  m->sourceBGM->Play();
  m->EndTitleBGM();
  EXPECT_FALSE(m->sourceBGM->IsPlaying());
  EXPECT_TRUE(m->sourceTailBGM->IsPlaying());
}

TEST_F(SoundManagerTest, EmptySlotsAndCuesBeyondTheChannelsAreSilent) {
  SoundManager* m = MakeManager({}, {}, {static_cast<std::size_t>(SEName::Catch), 21});
  // An empty slot still takes an entry of zero in both base lists, which keeps their indices in
  // line with the channels.
  EXPECT_EQ(m->originalSEVolume.size(), kChannels);
  EXPECT_EQ(m->originalSEVolume[static_cast<std::size_t>(SEName::Catch)], 0.0f);
  EXPECT_EQ(m->originalSEPitch[21], 0.0f);
  m->PlaySE(SEName::Catch);
  m->PlaySE(static_cast<SEName>(40));
  // The draw is random, so many seeds are tried to make it land on the empty slot 21 as well as on
  // its neighbours.
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    random::Seed(seed);
    m->PlaySERandomSheep();
  }
  // Every cry index from 20 to 23 now lies past the end of the list, whichever one is drawn.
  m->sourceSE.resize(20);  // a scene with fewer channels than cries
  m->PlaySERandomSheep();
  engine.Step(1.0f / 60.0f);
  for (std::size_t i = 0; i < 20; ++i) {
    if (m->sourceSE[i]) {
      EXPECT_FALSE(m->sourceSE[i]->IsPlaying()) << i;
    }
  }
}

}  // namespace
}  // namespace pasture
