// A clip recipe: notes (single events and note strings on tracks), the
// effects the mix goes through, its length, loudness and whether it loops.
// Rendering a recipe gives the clip's samples.
//
// A loop is rendered on a circle: whatever rings past its end (releases,
// echoes, the room) is added to its start, and the effects run over it twice
// so their state at the end is the state they start from. The last sample
// then leads into the first as any two neighbours do.
#pragma once

#include "Voices.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace soundsynth {

struct Clip {
  int rate = 44100;
  int channels = 1;
  bool loop = false;
  std::vector<float> samples;  ///< interleaved, -1..1
  std::int64_t Frames() const { return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
};

/// Parses a note string: "C4:1 E4:1/2 r G4+B4:2@0.6 x:0.5 |". Durations are
/// beats and carry over to the next token; "@" sets the velocity; "r" rests;
/// "x" is an unpitched hit; "+" stacks a chord. Bars ("|") are ignored.
struct ParsedNote {
  double beat = 0.0;
  double beats = 1.0;
  double hz = 0.0;  ///< 0 for a hit
  double velocity = 1.0;
};
bool ParseNotes(const std::string& text, std::vector<ParsedNote>& out, double& totalBeats, std::string& error);

/// Renders `recipe` (named `name`, for seeds and messages) with the shared
/// instrument `presets` ({"name": {"voice": ..., params...}}).
bool RenderRecipe(const std::string& name, const nlohmann::json& recipe, const nlohmann::json& presets, Clip& out,
                  std::string& error);

}  // namespace soundsynth
