// The synthesiser's note language and its circular loops.
#include "Dsp.h"
#include "Recipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace soundsynth {
namespace {

TEST(SoundSynth, NoteNamesGiveEqualTemperedPitches) {
  struct Case {
    const char* name;
    double hz;
  };
  // Each semitone is a factor of 2^(1/12) from A4: C4 lies nine below, 440 * 2^(-9/12) = 261.626.
  // In B-1 the minus belongs to the octave.
  for (const Case c : {Case{"A4", 440.0}, Case{"A3", 220.0}, Case{"C4", 261.626}, Case{"C#5", 554.365},
                       Case{"Db5", 554.365}, Case{"B-1", 15.434}, Case{"G1", 48.999}}) {
    double hz = 0.0;
    ASSERT_TRUE(NoteFrequency(c.name, hz)) << c.name;
    EXPECT_NEAR(hz, c.hz, 0.01) << c.name;
  }
  for (const char* bad : {"", "H4", "A", "A#", "4A", "Ax4"}) {
    double hz = 0.0;
    EXPECT_FALSE(NoteFrequency(bad, hz)) << bad;
  }
}

TEST(SoundSynth, NoteStringsCarryDurationsAndStackChords) {
  std::vector<ParsedNote> notes;
  double total = 0.0;
  std::string error;
  ASSERT_TRUE(ParseNotes("C4:1/2 E4 | r:1 G4+B4:2@0.5 x:1/4", notes, total, error)) << error;
  // E4 has no length of its own and takes the 1/2 before it. The bar takes no time, and the rest
  // moves the beat from 1 to 2 without adding a note. G4 and B4 both start at 2, and x follows at
  // 4 for a quarter beat, giving 4.25.
  ASSERT_EQ(notes.size(), 5u);
  const double beats[] = {0.0, 0.5, 2.0, 2.0, 4.0};
  const double lengths[] = {0.5, 0.5, 2.0, 2.0, 0.25};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_DOUBLE_EQ(notes[i].beat, beats[i]) << i;
    EXPECT_DOUBLE_EQ(notes[i].beats, lengths[i]) << i;
  }
  EXPECT_DOUBLE_EQ(notes[3].velocity, 0.5);
  EXPECT_EQ(notes[4].hz, 0.0) << "x is a hit without pitch";
  EXPECT_DOUBLE_EQ(total, 4.25);
  for (const char* bad : {"C4:0", "C4:1/0", "Q4", "C4@x"}) {
    notes.clear();
    EXPECT_FALSE(ParseNotes(bad, notes, total, error)) << bad;
  }
}

TEST(SoundSynth, WhatRingsPastALoopsEndSoundsAtItsStart) {
  // A held tone that begins half a second before the end of a one-second loop.
  const nlohmann::json recipe = {
      {"rate", 8000}, {"seconds", 1.0}, {"loop", true},
      {"events", {{{"at", 0.5}, {"voice", "tone"}, {"hz", 200.0}, {"len", 1.0}, {"attack", 0.01}, {"sustain", 1.0}}}},
      {"effects", {{{"type", "reverb"}, {"mix", 0.3}}}}};
  Clip clip;
  std::string error;
  ASSERT_TRUE(RenderRecipe("wrap", recipe, nlohmann::json::object(), clip, error)) << error;
  // The tone would last until 1.5 s, yet the clip must stay at one second: the rest is folded in,
  // not appended.
  ASSERT_EQ(clip.Frames(), 8000);
  double early = 0.0;
  // The folded half second covers frames 0 to 3999, so the first 3000 lie well within it.
  for (int i = 0; i < 3000; ++i) early = std::max(early, std::abs(static_cast<double>(clip.samples[static_cast<std::size_t>(i)])));
  EXPECT_GT(early, 0.3) << "the second half of the tone comes round to the start";
  const double seam = std::abs(static_cast<double>(clip.samples.front() - clip.samples.back()));
  // The steepest step of a full-scale sine is 2 * pi * 200 / 8000, about 0.157; the limit leaves
  // some room above that.
  EXPECT_LT(seam, 0.25) << "a 200 Hz tone at 8 kHz steps at most about 0.16 per frame";
}

}  // namespace
}  // namespace soundsynth
