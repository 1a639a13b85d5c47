// Filters, envelopes, note names, room and chorus of the sound synthesiser.
#include "Dsp.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace soundsynth {

// Supplies the pieces a sound is built from: seeded noise, filters, envelopes, pitch and contour
// lookups, a harmonic sum, and a stereo room and chorus. Biquad, Reverb and Chorus are set up from
// the sample rate and then carry state from one sample to the next, so each stream needs its own
// object and its samples in order. The free functions depend on their arguments alone, and an Rng
// repeats the same sequence for the same seed.
Rng::Rng(std::uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) {}

double Rng::Uniform() {
  // splitmix64: tiny, and every seed gives a good sequence.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits fit a double exactly, so the result starts at 0 and stays below 1.
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::Bipolar() { return Uniform() * 2.0 - 1.0; }

std::uint64_t HashSeed(std::string_view text, std::uint64_t salt) {
  std::uint64_t h = 1469598103934665603ull ^ (salt * 0x100000001B3ull);
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

namespace {

struct Rbj {
  double w, cosw, alpha;
  Rbj(double hz, double q, double rate) {
    // Keeps w between 0 and pi, so its sine and alpha are positive.
    const double f = std::clamp(hz, 10.0, rate * 0.49);
    w = 2.0 * kPi * f / rate;
    cosw = std::cos(w);
    alpha = std::sin(w) / (2.0 * std::max(q, 0.05));
  }
};

}  // namespace

// Coefficients are divided by a0 here so that Process need not. The delay values z1_ and z2_ stay
// as they are, so a filter can be retuned between samples. A steady input passes at gain 1.
void Biquad::LowPass(double hz, double q, double rate) {
  const Rbj r(hz, q, rate);
  const double a0 = 1.0 + r.alpha;
  b0_ = (1.0 - r.cosw) / 2.0 / a0;
  b1_ = (1.0 - r.cosw) / a0;
  b2_ = b0_;
  a1_ = -2.0 * r.cosw / a0;
  a2_ = (1.0 - r.alpha) / a0;
}

void Biquad::HighPass(double hz, double q, double rate) {
  const Rbj r(hz, q, rate);
  const double a0 = 1.0 + r.alpha;
  b0_ = (1.0 + r.cosw) / 2.0 / a0;
  b1_ = -(1.0 + r.cosw) / a0;
  b2_ = b0_;
  a1_ = -2.0 * r.cosw / a0;
  a2_ = (1.0 - r.alpha) / a0;
}

void Biquad::BandPass(double hz, double q, double rate) {
  const Rbj r(hz, q, rate);
  const double a0 = 1.0 + r.alpha;
  b0_ = r.alpha / a0;
  b1_ = 0.0;
  b2_ = -r.alpha / a0;
  a1_ = -2.0 * r.cosw / a0;
  a2_ = (1.0 - r.alpha) / a0;
}

void Biquad::Peak(double hz, double q, double gainDb, double rate) {
  const Rbj r(hz, q, rate);
  // The square root of the wanted gain, since the response at hz is a squared: 12 dB gives about
  // 2.0 and so a fourfold gain. At 0 dB the filter changes nothing.
  const double a = std::pow(10.0, gainDb / 40.0);
  const double a0 = 1.0 + r.alpha / a;
  b0_ = (1.0 + r.alpha * a) / a0;
  b1_ = -2.0 * r.cosw / a0;
  b2_ = (1.0 - r.alpha * a) / a0;
  a1_ = -2.0 * r.cosw / a0;
  a2_ = (1.0 - r.alpha / a) / a0;
}

double Biquad::Process(double x) {
  // Transposed direct form II: well behaved when coefficients glide.
  const double y = b0_ * x + z1_;
  // z1_ needs the old z2_, so it is updated first.
  z1_ = b1_ * x - a1_ * y + z2_;
  z2_ = b2_ * x - a2_ * y;
  return y;
}

void OnePole::LowPass(double hz, double rate) {
  a_ = 1.0 - std::exp(-2.0 * kPi * std::clamp(hz, 1.0, rate * 0.49) / rate);
}

double Adsr(double t, double gate, double attack, double decay, double sustain, double release) {
  if (t < 0.0) return 0.0;
  auto held = [&](double u) {
    if (u < attack) {
      // A raised-sine onset: no corner at the start, none at the top.
      const double x = u / std::max(attack, 1e-6);
      return 0.5 - 0.5 * std::cos(kPi * x);
    }
    const double d = u - attack;
    // After one decay time about 5% of the way down to sustain is left (e^-3), so with sustain 0.5
    // the level is about 0.525.
    return sustain + (1.0 - sustain) * std::exp(-d / std::max(decay, 1e-6) * 3.0);
  };
  if (t < gate) return held(t);
  // Release starts from the level reached, even in mid-attack, so a short note does not jump:
  // attack 0.1 and gate 0.05 start it at 0.5.
  const double level = held(gate);
  const double r = t - gate;
  if (r >= release * 4.0) return 0.0;
  return level * std::exp(-r / std::max(release, 1e-6) * 2.3);
}

bool NoteFrequency(std::string_view name, double& hz) {
  if (name.size() < 2) return false;
  static constexpr std::array<int, 7> kSemitone{9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return false;
  int semitone = kSemitone[static_cast<std::size_t>(letter - 'A')];
  std::size_t i = 1;
  // The first letter is already taken, so a b here is a flat: "Bb3" starts at 11 and drops to 10.
  while (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
    semitone += name[i] == '#' ? 1 : -1;
    ++i;
  }
  if (i >= name.size()) return false;
  int octave = 0;
  bool negative = false;
  if (name[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= name.size()) return false;
  for (; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    octave = octave * 10 + (name[i] - '0');
  }
  if (negative) octave = -octave;
  // A4 gives 5 * 12 + 9 = 69 and so 440 Hz; C-1 gives 0. hz is written only once the whole name
  // has parsed.
  const int midi = (octave + 1) * 12 + semitone;
  hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

// Points must be in rising order of their first value. Outside them the nearest end value holds.
// Where two share a position, that position takes the earlier value and the stretch after it
// starts from the later.
double Contour(const std::vector<std::pair<double, double>>& points, double at) {
  if (points.empty()) return 0.0;
  if (at <= points.front().first) return points.front().second;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (at <= points[i].first) {
      const auto& [x0, y0] = points[i - 1];
      const auto& [x1, y1] = points[i];
      const double u = x1 > x0 ? (at - x0) / (x1 - x0) : 1.0;
      return y0 + (y1 - y0) * u;
    }
  }
  return points.back().second;
}

std::vector<double> HarmonicWeights(int most, double tilt) {
  std::vector<double> w(static_cast<std::size_t>(std::max(most, 1)));
  for (std::size_t k = 0; k < w.size(); ++k) w[k] = std::pow(static_cast<double>(k + 1), -tilt);
  return w;
}

double HarmonicPulse(double phase, const std::vector<double>& weights, int count) {
  // sin(k x) by the Chebyshev recurrence: one sine and one cosine in all.
  const double s1 = std::sin(phase);
  const double c2 = 2.0 * std::cos(phase);
  // prev and cur start as sin(0) and sin(phase), the two values the recurrence needs. A count of
  // zero or less skips the loop and gives 0.
  double prev = 0.0;
  double cur = s1;
  double sum = 0.0;
  count = std::min<int>(count, static_cast<int>(weights.size()));
  for (int k = 0; k < count; ++k) {
    sum += cur * weights[static_cast<std::size_t>(k)];
    const double next = c2 * cur - prev;
    prev = cur;
    cur = next;
  }
  return sum;
}

// Feedback stays between 0.7 and 0.98, below 1, so the tail dies away.
Reverb::Reverb(double rate, double size, double damping, double width)
    : feedback_(0.7 + 0.28 * std::clamp(size, 0.0, 1.0)),
      damping_(std::clamp(damping, 0.0, 1.0) * 0.4),
      width_(std::clamp(width, 0.0, 1.0)) {
  static constexpr std::array<int, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr std::array<int, 4> kAllPasses{556, 441, 341, 225};
  const double scale = rate / 44100.0;
  for (int side = 0; side < 2; ++side) {
    // Longer lines on the right keep the two sides from echoing alike. At 48000, 1116 becomes 1214
    // samples on the left and 1239 on the right.
    const int spread = side * 23;
    for (int n : kCombs) {
      Comb c;
      c.line.assign(static_cast<std::size_t>((n + spread) * scale), 0.0);
      combs_[side].push_back(std::move(c));
    }
    for (int n : kAllPasses) {
      AllPass a;
      a.line.assign(static_cast<std::size_t>((n + spread) * scale), 0.0);
      allPasses_[side].push_back(std::move(a));
    }
  }
}

void Reverb::Process(double inL, double inR, double& outL, double& outR) {
  const double input = (inL + inR) * 0.015;
  double wet[2] = {0.0, 0.0};
  for (int side = 0; side < 2; ++side) {
    // The combs run side by side on the same input and add up; the all-passes below run one after
    // another on that sum.
    for (Comb& c : combs_[side]) {
      const double y = c.line[c.at];
      c.store = y * (1.0 - damping_) + c.store * damping_;
      c.line[c.at] = input + c.store * feedback_;
      if (++c.at >= c.line.size()) c.at = 0;
      wet[side] += y;
    }
    for (AllPass& a : allPasses_[side]) {
      const double buffered = a.line[a.at];
      const double y = buffered - wet[side];
      a.line[a.at] = wet[side] + buffered * 0.5;
      if (++a.at >= a.line.size()) a.at = 0;
      wet[side] = y;
    }
  }
  // Width 1 keeps the sides apart, width 0 gives both the same mix. The outputs hold only the
  // room's sound; the dry input is not added.
  const double same = 0.5 + width_ * 0.5;
  const double cross = 0.5 - width_ * 0.5;
  outL = wet[0] * same + wet[1] * cross;
  outR = wet[1] * same + wet[0] * cross;
}

Chorus::Chorus(double rate, double rateHz, double depthMs, double delayMs)
    : step_(2.0 * kPi * rateHz / rate), depth_(depthMs * 0.001 * rate), delay_(delayMs * 0.001 * rate) {
  const auto length = static_cast<std::size_t>(delay_ + depth_ + 4.0);
  lines_[0].assign(length, 0.0);
  lines_[1].assign(length, 0.0);
}

double Chorus::Tap(const std::vector<double>& line, double delaySamples) const {
  // Adding the line's size keeps pos positive before the modulo. A fractional delay blends two
  // neighbours: pos 10.25 takes 0.75 of sample 10 and 0.25 of sample 11.
  const double pos = static_cast<double>(at_) - delaySamples + static_cast<double>(line.size());
  const auto i0 = static_cast<std::size_t>(pos) % line.size();
  const std::size_t i1 = (i0 + 1) % line.size();
  const double frac = pos - std::floor(pos);
  return line[i0] * (1.0 - frac) + line[i1] * frac;
}

void Chorus::Process(double inL, double inR, double& outL, double& outR) {
  lines_[0][at_] = inL;
  lines_[1][at_] = inR;
  // Opposite sweeps on the two sides widen the image.
  const double a = delay_ + depth_ * std::sin(phase_);
  const double b = delay_ + depth_ * std::sin(phase_ + kPi * 0.5);
  outL = Tap(lines_[0], a) * 0.6 + Tap(lines_[1], b) * 0.4;
  outR = Tap(lines_[1], b) * 0.6 + Tap(lines_[0], a) * 0.4;
  phase_ += step_;
  if (phase_ > 2.0 * kPi) phase_ -= 2.0 * kPi;
  if (++at_ >= lines_[0].size()) at_ = 0;
}

}  // namespace soundsynth
