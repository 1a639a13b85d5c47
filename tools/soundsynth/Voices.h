// The instruments of the sound synthesiser. Each voice renders one note
// (mono, its release included) from a pitch, a length and its parameters;
// recipes pick a voice by name and set its parameters.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace soundsynth {

using Samples = std::vector<double>;

/// Parameters of a note: a JSON object, read with defaults.
class Params {
 public:
  explicit Params(const nlohmann::json& values) : values_(values) {}
  double Num(const char* key, double fallback) const;
  std::string Text(const char* key, const char* fallback) const;
  std::vector<double> List(const char* key, std::vector<double> fallback) const;
  /// [[x, y], ...] pairs, sorted by x as written.
  std::vector<std::pair<double, double>> Points(const char* key, std::vector<std::pair<double, double>> fallback) const;
  const nlohmann::json& Raw() const { return values_; }

 private:
  const nlohmann::json& values_;
};

struct Note {
  double start = 0.0;   ///< seconds into the clip
  double length = 0.5;  ///< seconds held (the gate); voices ring on after it
  double hz = 0.0;      ///< pitch; 0 for unpitched hits
  double velocity = 1.0;
  double pan = 0.0;   ///< -1 left .. 1 right
  double gain = 1.0;  ///< linear, on top of velocity
  std::string voice;
  nlohmann::json params = nlohmann::json::object();
  std::uint64_t seed = 0;
};

/// Names of every voice, for messages.
std::vector<std::string> VoiceNames();

/// Renders the note from its start; false with a reason for an unknown voice
/// or a note the voice cannot play.
bool RenderNote(const Note& note, double rate, Samples& out, std::string& error);

}  // namespace soundsynth
