// Signal-processing building blocks of the sound synthesiser: a seeded noise source,
// filters, envelopes, note names, and the stereo room and chorus that every
// clip goes through.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace soundsynth {

constexpr double kPi = 3.14159265358979323846;

/// Deterministic noise: a clip sounds the same on every build.
class Rng {
 public:
  explicit Rng(std::uint64_t seed);
  double Uniform();  ///< [0, 1)
  double Bipolar();  ///< [-1, 1)

 private:
  std::uint64_t state_;
};

/// Mixes words into a seed (recipe names, event numbers).
std::uint64_t HashSeed(std::string_view text, std::uint64_t salt);

/// Second-order section; coefficients may be changed between samples.
class Biquad {
 public:
  void LowPass(double hz, double q, double rate);
  void HighPass(double hz, double q, double rate);
  /// Peak gain 1 at `hz`, width set by `q`.
  void BandPass(double hz, double q, double rate);
  void Peak(double hz, double q, double gainDb, double rate);
  double Process(double x);
  void Reset() { z1_ = z2_ = 0.0; }

 private:
  double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
  double z1_ = 0.0, z2_ = 0.0;
};

/// One-pole smoother, for gentle tone control and parameter glides.
class OnePole {
 public:
  void LowPass(double hz, double rate);
  double Low(double x) { return z_ += a_ * (x - z_); }
  double High(double x) { return x - Low(x); }

 private:
  double a_ = 1.0;
  double z_ = 0.0;
};

/// Attack, decay to a sustain level, hold while the gate is open, release.
/// Times in seconds; the curve is exponential-ish so onsets stay soft.
double Adsr(double t, double gate, double attack, double decay, double sustain, double release);

/// Frequency of a note name: "A4" is 440 Hz, "C#5", "Bb3". False for
/// anything else.
bool NoteFrequency(std::string_view name, double& hz);

/// Linear interpolation through (position, value) points sorted by position.
double Contour(const std::vector<std::pair<double, double>>& points, double at);

/// Amplitudes k^-tilt of harmonics 1..most, for HarmonicPulse.
std::vector<double> HarmonicWeights(int most, double tilt);
/// Sum of the first `count` harmonics of `phase` (radians) with the given
/// amplitudes: a band-limited glottal-like pulse. One sine and one cosine
/// per call, whatever the count.
double HarmonicPulse(double phase, const std::vector<double>& weights, int count);

/// Stereo room (parallel combs into series all-passes). Feed it the whole
/// clip; `wet` is the level of the room against the dry sound.
class Reverb {
 public:
  Reverb(double rate, double size, double damping, double width);
  void Process(double inL, double inR, double& outL, double& outR);

 private:
  struct Comb {
    std::vector<double> line;
    std::size_t at = 0;
    double store = 0.0;
  };
  struct AllPass {
    std::vector<double> line;
    std::size_t at = 0;
  };
  std::vector<Comb> combs_[2];
  std::vector<AllPass> allPasses_[2];
  double feedback_;
  double damping_;
  double width_;
};

/// Two modulated delay taps per side: a little movement and width.
class Chorus {
 public:
  /// `rateHz` is the sweep; `depthMs` its swing around `delayMs`.
  Chorus(double rate, double rateHz, double depthMs, double delayMs);
  void Process(double inL, double inR, double& outL, double& outR);

 private:
  double Tap(const std::vector<double>& line, double delaySamples) const;
  std::vector<double> lines_[2];
  std::size_t at_ = 0;
  double phase_ = 0.0;
  double step_;
  double depth_;
  double delay_;
};

}  // namespace soundsynth
