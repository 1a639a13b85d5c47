// The clips the build synthesised, checked by numbers: every recipe made its
// clip, none clips or is silent, one-shots start and end at rest, loops have
// no step at their seam, clips of a set length have it to the frame, the
// four sheep cries are told apart, and the sound manager's prefab names only
// clips that exist, each cue on its own channel.
#include "core/SoundManager.h"
#include "platform/files/Assets.h"
#include "platform/files/Json.h"

#include "Wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace pasture {
namespace {

namespace fs = std::filesystem;

// The name is the file name without its extension, and Load takes the same name to find the clip
// made from it.
struct Recipe {
  std::string name;
  Json json;
};

// Looks only directly inside the two folders, in whatever order the system lists them, so no test
// may rely on the order. A recipe that cannot be read or parsed fails the running test but still
// joins the list, since EXPECT does not stop.
std::vector<Recipe> Recipes() {
  std::vector<Recipe> out;
  for (const char* folder : {"sounds/se", "sounds/music"}) {
    for (const auto& entry : fs::directory_iterator(assets::Path(folder))) {
      if (entry.path().extension() != ".json") continue;
      std::string text, error;
      Recipe r{entry.path().stem().string(), Json()};
      EXPECT_TRUE(assets::ReadFile(entry.path().string(), text, &error)) << error;
      EXPECT_TRUE(ParseJson(text, r.json, &error)) << r.name << ": " << error;
      out.push_back(std::move(r));
    }
  }
  return out;
}

// A failed read marks the test as failed but still returns, which is why the level test asserts
// that there are samples before it measures them.
soundsynth::WavData Load(const std::string& clip) {
  soundsynth::WavData wav;
  std::string error;
  EXPECT_TRUE(soundsynth::ReadWav(assets::GeneratedPath("sounds/" + clip + ".wav"), wav, error)) << error;
  return wav;
}

// Samples are interleaved by channel: frame 3 of channel 1 in a stereo clip is at index 3 * 2 + 1
// = 7. Nothing checks the range, so frame must stay below the sample count divided by the
// channels.
float Sample(const soundsynth::WavData& w, std::size_t frame, int channel) {
  return w.samples[frame * static_cast<std::size_t>(w.channels) + static_cast<std::size_t>(channel)];
}

/// Pitch of the loudest 60 ms of a mono clip, by autocorrelation.
double Pitch(const soundsynth::WavData& w) {
  // At 44100 Hz the window is 2646 samples. It moves on by half its length, so a loud stretch cut
  // by one window's edge falls further inside the next.
  const std::size_t window = static_cast<std::size_t>(w.rate) * 60 / 1000;
  std::size_t best = 0;
  double loudest = 0.0;
  for (std::size_t at = 0; at + window < w.samples.size(); at += window / 2) {
    double e = 0.0;
    for (std::size_t i = 0; i < window; ++i) e += static_cast<double>(w.samples[at + i]) * w.samples[at + i];
    if (e > loudest) loudest = e, best = at;
  }
  double bestScore = -1.0;
  int bestLag = 0;
  // The lag is a candidate period in samples. At 44100 Hz it runs from 44 to 551, which limits the
  // answer to roughly 1000 Hz down to 80 Hz.
  for (int lag = w.rate / 1000; lag <= w.rate / 80; ++lag) {
    double score = 0.0;
    for (std::size_t i = 0; i < window; ++i) score += static_cast<double>(w.samples[best + i]) * w.samples[best + i + static_cast<std::size_t>(lag)];
    // Only a strictly better score wins, so of two equal lags the shorter one, the higher pitch,
    // is kept.
    if (score > bestScore) bestScore = score, bestLag = lag;
  }
  // Lags are whole samples, so the pitch comes in steps: at 44100 Hz a lag of 100 gives 441 Hz and
  // 101 gives about 436.6 Hz.
  return static_cast<double>(w.rate) / bestLag;
}

TEST(SoundClips, EveryRecipeMadeAClipAtAHealthyLevelWithSoftEdges) {
  const std::vector<Recipe> recipes = Recipes();
  // Without a minimum count, an empty folder would let the loop below pass having checked nothing.
  ASSERT_GE(recipes.size(), 31u);
  for (const Recipe& r : recipes) {
    SCOPED_TRACE(r.name);
    const soundsynth::WavData w = Load(r.name);
    // With no samples, frames - 1 below would wrap round to a huge index.
    ASSERT_FALSE(w.samples.empty());
    EXPECT_EQ(w.rate, r.json.value("rate", 44100));
    EXPECT_EQ(w.channels, r.json.value("channels", 1));
    float peak = 0.0f;
    // One peak is taken over all channels together, so a quiet channel can pass beside a loud one.
    for (float s : w.samples) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 0.99f) << "clipping";
    EXPECT_GT(peak, 0.2f) << "too quiet to tell";
    // A loop may begin and end in the middle of a wave; its join is measured in the next test
    // instead.
    if (r.json.value("loop", false)) continue;
    const std::size_t frames = w.samples.size() / static_cast<std::size_t>(w.channels);
    for (int c = 0; c < w.channels; ++c) {
      EXPECT_LT(std::abs(Sample(w, 0, c)), 0.01f) << "starts on a step";
      EXPECT_LT(std::abs(Sample(w, frames - 1, c)), 0.01f) << "stops on a step";
    }
  }
}

TEST(SoundClips, LoopsJoinWithoutAStepAndSetLengthsHoldToTheFrame) {
  for (const Recipe& r : Recipes()) {
    SCOPED_TRACE(r.name);
    const soundsynth::WavData w = Load(r.name);
    const std::size_t frames = w.samples.size() / static_cast<std::size_t>(w.channels);
    // Seconds per beat. At tempo 120 a beat is 0.5 s, so 8 beats at 44100 Hz must give exactly
    // 176400 frames. Without a tempo, a beat is one second.
    const double beat = 60.0 / r.json.value("tempo", 60.0);
    if (r.json.contains("seconds")) {
      EXPECT_EQ(frames, static_cast<std::size_t>(std::llround(r.json["seconds"].get<double>() * w.rate)));
    }
    if (r.json.contains("beats")) {
      EXPECT_EQ(frames, static_cast<std::size_t>(std::llround(r.json["beats"].get<double>() * beat * w.rate)));
    }
    if (!r.json.value("loop", false)) continue;
    // The step from the last frame to the first is no larger than the steps
    // around it: the loop goes on as if it had never ended.
    for (int c = 0; c < w.channels; ++c) {
      double around = 0.0;
      // Takes the largest of 47 steps at each end, about a millisecond at 44100 Hz. The last pass
      // reads frame frames - 48, so a loop needs at least 48 frames.
      for (std::size_t i = 1; i < 48; ++i) {
        around = std::max<double>(around, std::abs(Sample(w, i, c) - Sample(w, i - 1, c)));
        around = std::max<double>(around, std::abs(Sample(w, frames - i, c) - Sample(w, frames - i - 1, c)));
      }
      const double seam = std::abs(Sample(w, 0, c) - Sample(w, frames - 1, c));
      // The small constant lets a loop that is almost still at its ends pass. If the largest step
      // around is 0.02, the seam may be up to 0.031.
      EXPECT_LE(seam, around * 1.5 + 1e-3) << "channel " << c;
    }
  }
}

TEST(SoundClips, TheStageIntroLastsTheTimeTheLoopWaitsForIt) {
  const soundsynth::WavData w = Load("StageIntro");
  // The constant is in seconds, so a new length in the recipe fails here until the constant
  // matches it to the frame.
  EXPECT_EQ(static_cast<long>(w.samples.size()) / w.channels, std::lround(SoundManager::kIntroLength * w.rate));
}

TEST(SoundClips, TheFourSheepCriesDifferInPitchOrLength) {
  const std::vector<std::string> names{"Sheep", "Sheep2", "Sheep3", "Sheep4"};
  std::vector<double> pitch, length;
  for (const std::string& n : names) {
    const soundsynth::WavData w = Load(n);
    pitch.push_back(Pitch(w));
    // Not divided by the channels, so like Pitch this holds for mono clips only.
    length.push_back(static_cast<double>(w.samples.size()) / w.rate);
  }
  for (std::size_t a = 0; a < names.size(); ++a) {
    for (std::size_t b = a + 1; b < names.size(); ++b) {
      // Larger over smaller, so the order of a pair does not matter. One clear difference is
      // enough: 300 and 350 Hz give only 1.17, but lengths of 0.5 and 0.7 s give 1.4 and pass.
      const double pitchRatio = std::max(pitch[a], pitch[b]) / std::min(pitch[a], pitch[b]);
      const double lengthRatio = std::max(length[a], length[b]) / std::min(length[a], length[b]);
      EXPECT_TRUE(pitchRatio > 1.2 || lengthRatio > 1.25)
          << names[a] << " (" << pitch[a] << " Hz, " << length[a] << " s) and " << names[b] << " (" << pitch[b]
          << " Hz, " << length[b] << " s) sound alike";
    }
  }
}

TEST(SoundClips, TheSoundManagerPrefabPutsEachCueOnItsOwnExistingClip) {
  std::string text, error;
  Json prefab;
  ASSERT_TRUE(assets::ReadFile(assets::Path("prefabs/SoundManager.json"), text, &error)) << error;
  ASSERT_TRUE(ParseJson(text, prefab, &error)) << error;
  std::vector<std::string> cueClips;
  std::vector<Json> stack{prefab};
  while (!stack.empty()) {
    // A copy, because pop_back destroys the element and the pushes below may move the others.
    const Json o = stack.back();
    stack.pop_back();
    for (const Json& c : o.value("components", Json::array())) {
      if (c["type"] == "AudioSource") {
        const std::string clip = c["clip"].get<std::string>();
        EXPECT_TRUE(fs::exists(assets::GeneratedPath("sounds/" + clip + ".wav"))) << clip;
      }
    }
    if (o.value("name", "") == "SE") {
      // Reads the first component of each child, so the clip must be there. The children's own
      // order becomes the cue order, whatever order the stack visits objects in.
      for (const Json& child : o["children"]) cueClips.push_back(child["components"][0]["clip"].get<std::string>());
    }
    for (const Json& child : o.value("children", Json::array())) stack.push_back(child);
  }
  // The comparison is by position, so a cue added or moved in the prefab must be added or moved
  // here too.
  const std::vector<std::string> cues{"Cancel", "Catch", "Count", "Dead", "Decide", "DogBark", "DogCalled", "Dogcry",
                                      "DogStep", "DogStep_Water", "Eat", "EnemyStep", "Explosion", "MoveGimmick",
                                      "SetPath", "Swipe", "TrollAlert", "GoodResult", "Window", "Clear",
                                      "Sheep", "Sheep2", "Sheep3", "Sheep4"};
  EXPECT_EQ(cueClips, cues);
  const Json& manager = prefab["components"][0];
  // Stops here on a mismatch, as the loop below indexes the array by cue. The entries must run
  // from se0 to se23.
  ASSERT_EQ(manager["sourceSE"].size(), cues.size());
  for (std::size_t i = 0; i < cues.size(); ++i) EXPECT_EQ(manager["sourceSE"][i], "se" + std::to_string(i));
}

}  // namespace
}  // namespace pasture
