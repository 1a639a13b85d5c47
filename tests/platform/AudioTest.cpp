// The audio layer on a loopback output: delayed starts to the sample, gain,
// restarts, play state, missing clips, and the choice of output on a machine
// without sound.
#include "platform/audio/Audio.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"

#include "Wav.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace pasture {
namespace {

// Plays generated WAV clips through the engine's audio system and checks the samples that come
// out. The fixture opens the system on a mono loopback output, so a channel's sound moves on as
// Render pulls frames, and the tests can reason in exact frame counts. Clip files go to a
// directory named after the process, which TearDown removes. The last two tests do without the
// fixture: one checks the output choice as a table, the other starts an engine in a process of its
// own.
constexpr int kRate = 44100;

// The process id keeps test runs going on at the same time out of each other's files. An existing
// directory is no error, so each helper calls this for the path.
std::string FixtureDir() {
  const auto d = std::filesystem::temp_directory_path() / ("pasture-audio-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(d);
  return d.string();
}

void RemoveFixtures() {
  std::error_code ec;
  std::filesystem::remove_all(FixtureDir(), ec);
}

/// Writes a mono clip and returns its path.
std::string MonoClip(const std::string& name, const std::vector<float>& samples) {
  const std::string path = FixtureDir() + "/" + name + ".wav";
  std::string error;
  EXPECT_TRUE(soundsynth::WriteWav(path, kRate, 1, samples, error)) << error;
  return path;
}

// Needs at least one frame, since the first sample is written without a check. That lone sample
// marks the exact frame where the clip began.
std::vector<float> Impulse(int frames) {
  std::vector<float> s(static_cast<std::size_t>(frames), 0.0f);
  s[0] = 0.5f;
  return s;
}

std::vector<float> Level(int frames, float value) { return std::vector<float>(static_cast<std::size_t>(frames), value); }

/// First frame at or after `from` whose sample is not silent, or -1.
int FirstSound(const std::vector<float>& out, int from) {
  for (std::size_t i = static_cast<std::size_t>(from); i < out.size(); ++i) {
    if (std::abs(out[i]) > 1e-3f) return static_cast<int>(i);
  }
  return -1;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = engine.GetSystem<AudioSystem>();
    ASSERT_NE(audio, nullptr);
    // The output is set before Open. With one channel a frame is one float, so an index into a
    // rendered buffer is a frame number.
    ASSERT_TRUE(audio->SetOutput(AudioOutput::Loopback, kRate, 1));
    ASSERT_TRUE(audio->Open());
  }
  void TearDown() override { RemoveFixtures(); }

  AudioSource* Channel(const std::string& clipPath, bool loop = false) {
    Object* o = engine.CreateObject("Channel");
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(clipPath);
    s->SetLoop(loop);
    return s;
  }

  std::vector<float> Render(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    EXPECT_TRUE(audio->RenderLoopback(out.data(), frames));
    return out;
  }

  testsupport::StandardEngine engine;
  AudioSystem* audio = nullptr;
};

TEST_F(AudioTest, ADelayedLoopStartsOnTheSampleItsDelayNamesAndLoopsWithoutAGap) {
  struct Case {
    float delay;
    float pitch;
  };
  // One silence buffer, several (longer than one second), and a faster voice.
  for (const Case c : {Case{0.88887f, 1.0f}, Case{2.5f, 1.0f}, Case{0.4f, 2.0f}}) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay << " pitch " << c.pitch);
    AudioSource* intro = Channel(MonoClip("impulse", Impulse(1000)));
    AudioSource* loop = Channel(MonoClip("level", Level(2000, 0.25f)), true);
    loop->SetPitch(c.pitch);
    intro->Play();
    loop->PlayDelayed(c.delay);
    EXPECT_TRUE(loop->IsPlaying()) << "a waiting start counts as playing";
    engine.Step(1.0f / 60.0f);

    // The delay counts in output frames whatever the pitch: 0.88887 s is frame 39199, and 0.4 s is
    // frame 17640 for the voice at double speed too.
    const int expected = static_cast<int>(std::lround(c.delay * kRate));
    const std::vector<float> out = Render(expected + 20000);
    const int introAt = FirstSound(out, 0);
    // Looks past the 1000 frames of the intro clip. The shortest delay is 17640 frames, so the
    // loop's own start is not skipped.
    const int loopAt = FirstSound(out, introAt + 1000);
    EXPECT_EQ(introAt, 0);
    EXPECT_NEAR(loopAt - introAt, expected, 1);
    // Past the queued copies, through the switch to looping, the level holds.
    for (std::size_t i = static_cast<std::size_t>(loopAt) + 1; i < out.size(); ++i) {
      ASSERT_NEAR(out[i], 0.25f, 1e-3f) << "gap at frame " << i;
    }
    // The playing time wraps with the loop: after some ten passes it is still below one clip
    // length, about 0.045 s.
    EXPECT_LT(loop->Time(), 2000.0f / kRate);
    intro->GetObject().Destroy();
    loop->GetObject().Destroy();
    engine.Step(1.0f / 60.0f);
    Render(kRate);  // let the voices go quiet before the next case
  }
}

TEST_F(AudioTest, VolumeScalesTheChannelAndStaysWithinFullGain) {
  AudioSource* s = Channel(MonoClip("level", Level(4000, 0.5f)));
  for (const float volume : {1.0f, 0.5f, 0.25f, 0.0f, 1.5f, -1.0f}) {
    SCOPED_TRACE(volume);
    s->SetVolume(volume);
    const float expected = std::min(std::max(volume, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(s->Volume(), expected);
    // Each Play starts the clip over, so six renders of 1000 frames do not run off the end of its
    // 4000.
    s->Play();
    const std::vector<float> out = Render(1000);
    EXPECT_NEAR(out[500], 0.5f * expected, 2e-3f);
  }
}

TEST_F(AudioTest, PlayOnASoundingChannelRestartsItsOneVoice) {
  std::vector<float> ramp(8000);
  // The value tells the position in the clip: frame 50 holds 0.003125. Without a restart the last
  // render would read about 0.253 there, and two voices restarted together 0.00625, both outside
  // the tolerance of 0.002.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.5f * static_cast<float>(i) / 8000.0f;
  AudioSource* s = Channel(MonoClip("ramp", ramp));
  s->Play();
  s->Play();  // twice in one frame: one sound
  Render(4000);
  s->Play();
  const std::vector<float> out = Render(100);
  // Started over from the ramp's foot, and alone: two voices would sum.
  EXPECT_NEAR(out[50], ramp[50], 2e-3f);
}

TEST_F(AudioTest, PlayStateAndTimeFollowTheClipUntilItEndsOrStops) {
  AudioSource* s = Channel(MonoClip("level", Level(4410, 0.5f)));
  EXPECT_FALSE(s->IsPlaying());
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  Render(2205);
  EXPECT_NEAR(s->Time(), 0.05f, 1e-3f);
  Render(4410);
  EXPECT_FALSE(s->IsPlaying()) << "a one-shot clip ends by itself";
  EXPECT_EQ(s->Time(), 0.0f);

  s->SetLoop(true);
  s->Play();
  Render(10000);
  EXPECT_TRUE(s->IsPlaying());
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(Render(10)[5], 0.0f);

  s->PlayDelayed(1.0f);
  s->GetObject().SetActive(false);
  EXPECT_FALSE(s->IsPlaying()) << "switching a channel off stops it, a waiting start too";
  s->Play();
  EXPECT_FALSE(s->IsPlaying()) << "a channel that is off does not start";
}

TEST_F(AudioTest, AMissingClipIsReportedOnceByFileAndLeavesItsChannelsSilent) {
  log::Capture capture;
  const std::string missing = FixtureDir() + "/nowhere.wav";
  AudioSource* a = Channel(missing);
  AudioSource* b = Channel(missing);
  a->Play();
  b->Play();
  engine.Step(1.0f / 60.0f);
  // Two channels share the bad path, but one error is expected. The check is fatal because the
  // next line indexes the list.
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_NE(capture.Errors()[0].find(missing), std::string::npos) << capture.Errors()[0];
  EXPECT_EQ(a->Clip(), nullptr);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_EQ(FirstSound(Render(1000), 0), -1);
}

TEST(AudioOutputChoice, OnlyAMachineWithNothingToPlayOnTakesTheNullOutput) {
  struct Case {
    AudioMachine machine;
    bool null;
  };
  const Case cases[] = {
      {{false, false, false}, true},  {{true, false, false}, false}, {{false, true, false}, false},
      {{false, false, true}, false},  {{false, true, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.machine.driversChosen << c.machine.soundCard << c.machine.soundServer);
    EXPECT_EQ(NeedsNullOutput(c.machine), c.null);
  }
}

// The game's own start on this machine: no output was chosen, nothing set the
// drivers. Run in a fresh process, since the mixer library takes its drivers
// once per process.
TEST(AudioOutputChoiceDeathTest, TheGameStartsWithSoundOrTheNullOutputAndReportsNoError) {
  // This style runs the test binary again for the child instead of going on from a fork of this
  // process, which may have opened the mixer already.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code names the failure: 1 for a logged error or audio warning, 2 for an output that
  // does not match the probe, 3 for a clip that did not load. The inner block ends the engine
  // before the files are removed, and they are removed by hand because no TearDown runs here.
  EXPECT_EXIT(
      {
        unsetenv("ALSOFT_DRIVERS");
        const std::string clip = MonoClip("start", Level(100, 0.1f));
        const bool nothingToPlayOn = NeedsNullOutput(ProbeAudioMachine());
        int code = 0;
        {
          log::Capture capture;
          testsupport::StandardEngine engine;
          Object* o = engine.CreateObject("Channel");
          auto* s = o->AddComponent<AudioSource>();
          s->SetVolume(0.0f);
          s->SetClip(clip);
          s->Play();
          engine.Step(1.0f / 60.0f);
          const AudioOutput output = engine.GetSystem<AudioSystem>()->Output();
          if (!capture.Errors().empty() || capture.Contains("audio", log::Level::Warning)) code = 1;
          else if (output != (nothingToPlayOn ? AudioOutput::Null : AudioOutput::Device)) code = 2;
          else if (s->Clip() == nullptr) code = 3;
        }
        RemoveFixtures();
        _exit(code);  // no leak check: the mixer library keeps its globals to the end
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pasture
