// Instrument models: a plucked string (Karplus-Strong with a wooden body), a
// breathy flute, a detuned pad, FM bells, a marimba, a soft bass, light
// percussion, filtered noise, plain tones, a voice with formants (bleats,
// barks, growls), a wooden creak and water bubbles.
#include "Voices.h"

#include "Dsp.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace soundsynth {

// A missing key gives the fallback, while a value of the wrong type throws; when called through
// RenderRecipe, that ends as an error message.
double Params::Num(const char* key, double fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->get<double>();
}

std::string Params::Text(const char* key, const char* fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string(fallback) : it->get<std::string>();
}

std::vector<double> Params::List(const char* key, std::vector<double> fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->get<std::vector<double>>();
}

// Each item must hold at least two numbers, since `at` throws on a shorter one. The points keep
// the order they were given in, so a list meant for Contour has to be sorted by position already.
std::vector<std::pair<double, double>> Params::Points(const char* key,
                                                      std::vector<std::pair<double, double>> fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  std::vector<std::pair<double, double>> out;
  for (const auto& p : *it) out.emplace_back(p.at(0).get<double>(), p.at(1).get<double>());
  return out;
}

namespace {

using Voice = std::function<void(const Note&, const Params&, double, Samples&)>;

// Rounds up so a fraction of a frame still gets one, and holds negative lengths at zero before the
// conversion to an unsigned type.
std::size_t Frames(double seconds, double rate) {
  return static_cast<std::size_t>(std::max(0.0, std::ceil(seconds * rate)));
}

// A soft end: the last few milliseconds fade so no voice stops on a step.
void FadeTail(Samples& s, double rate, double seconds = 0.004) {
  // Counts back from the end, so the last sample is multiplied by 0 and the gain rises towards the
  // middle. At 44100 Hz the default covers 177 samples, or the whole note if it is shorter. An
  // empty note skips the loop and with it the division by `n`.
  const std::size_t n = std::min(s.size(), Frames(seconds, rate));
  for (std::size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(n);
}

// Exponential decay that reaches about 0.001, or -60 dB, when `t` equals `seconds`. The lower
// limit on `seconds` avoids a division by zero.
double T60(double seconds, double t) { return std::exp(-6.9 * t / std::max(seconds, 1e-4)); }

// A burst of noise circulates in a delay line one period long and loses a little on each pass,
// high partials soonest because of the averaging. Velocity raises both the level and the
// brightness of the burst. Needs a positive `n.hz`, which RenderNote checks.
void Pluck(const Note& n, const Params& p, double rate, Samples& out) {
  const double decay = p.Num("decay", 1.5);
  const double bright = std::clamp(p.Num("bright", 0.5) * (0.6 + 0.4 * n.velocity), 0.0, 1.0);
  const double pos = std::clamp(p.Num("pos", 0.18), 0.02, 0.5);
  const double body = p.Num("body", 0.3);
  const double release = p.Num("release", 0.12);
  const double tone = p.Num("tone", 6000.0);

  // The loop: an integer delay, a two-tap average (half a sample) and an
  // all-pass for the fraction, so the string is in tune.
  const double period = rate / n.hz;
  // For 440 Hz at 44100 the period is 100.23 samples: 99 in the line, 0.5 from the average and
  // 0.73 from the all-pass. Flooring `period - 1` keeps `frac` between 0.5 and 1.5 unless the
  // minimum of 2 applies, so `ap` stays small and the all-pass stable.
  const int delay = std::max(2, static_cast<int>(std::floor(period - 1.0)));
  const double frac = period - 0.5 - delay;
  const double ap = (1.0 - frac) / (1.0 + frac);
  std::vector<double> line(static_cast<std::size_t>(delay), 0.0);

  Rng rng(n.seed);
  OnePole excite;
  excite.LowPass(400.0 + bright * 9000.0, rate);
  std::vector<double> burst(line.size());
  for (double& b : burst) b = excite.Low(rng.Bipolar());
  const auto pick = static_cast<std::size_t>(pos * static_cast<double>(line.size()));
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Subtracting a copy shifted by the pick position weakens the harmonics that have a still
    // point there: with `pos` 0.2, roughly every fifth one. `burst` is kept apart from `line` so
    // that the subtraction reads the unaltered noise.
    line[i] = burst[i] - (i >= pick ? burst[i - pick] : 0.0);
  }

  // The gain applies once per trip round the loop, and there are `decay * hz` trips in the decay
  // time. For 1.5 s at 440 Hz that is 660 trips at about 0.9896 each, which multiply to 0.001. The
  // averaging adds its own loss on top.
  const double gHeld = std::pow(10.0, -3.0 / (decay * n.hz));
  const double gReleased = std::pow(10.0, -3.0 / (std::max(release, 0.01) * n.hz));
  // The note ends at whichever comes first: three release times after the hold, or the point where
  // the string has rung out by itself. With the default decay the second limit is 2.0 s.
  const double length = std::min(n.length + release * 3.0, decay * 1.3 + 0.05);
  out.assign(Frames(length, rate), 0.0);

  Biquad lowBody, highBody;
  lowBody.BandPass(210.0, 2.5, rate);
  highBody.BandPass(540.0, 3.0, rate);
  Biquad toneFilter;
  toneFilter.LowPass(tone, 0.6, rate);
  std::size_t at = 0;
  double last = 0.0;
  double apState = 0.0;
  double apIn = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double x = line[at];
    const double avg = 0.5 * (x + last);
    last = x;
    // First-order all-pass for the fractional delay.
    const double y = ap * avg + apIn - ap * apState;
    apIn = avg;
    apState = y;
    const double g = t < n.length ? gHeld : gReleased;
    // When the hold ends only the loop gain changes, so the string is damped from its present
    // state instead of being cut off.
    line[at] = y * g;
    if (++at >= line.size()) at = 0;
    // The body resonators colour the output but do not feed back into the line, so they leave
    // tuning and decay alone.
    const double s = x + body * (lowBody.Process(x) * 1.6 + highBody.Process(x) * 0.9);
    out[i] = toneFilter.Process(s) * n.velocity;
  }
  FadeTail(out, rate);
}

// Sums sine harmonics under an envelope and adds band-passed noise for the breath. Four release
// times are kept after the hold for the sound to fade.
void Flute(const Note& n, const Params& p, double rate, Samples& out) {
  const double attack = p.Num("attack", 0.07);
  const double release = p.Num("release", 0.15);
  const double breath = p.Num("breath", 0.05);
  const double chiff = p.Num("chiff", 0.4);
  const double vibDepth = p.Num("vibrato", 0.01);
  const double vibRate = p.Num("vibratoRate", 5.2);
  const double vibDelay = p.Num("vibratoDelay", 0.18);
  const double tone = p.Num("tone", 5000.0);
  const std::vector<double> harmonics = p.List("harmonics", {1.0, 0.38, 0.14, 0.06, 0.025});

  out.assign(Frames(n.length + release * 4.0, rate), 0.0);
  Rng rng(n.seed);
  std::vector<double> phases(harmonics.size());
  // Harmonics start at seeded random phases, so notes with different seeds have different wave
  // shapes.
  for (double& ph : phases) ph = rng.Uniform() * 2.0 * kPi;
  Biquad air;
  // The cap at 0.4 of the sample rate keeps the band below half the rate for high notes.
  air.BandPass(std::min(n.hz * 3.0, rate * 0.4), 1.2, rate);
  Biquad toneFilter;
  toneFilter.LowPass(tone, 0.7, rate);
  double phase = 0.0;
  const double brightness = 0.55 + 0.45 * n.velocity;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // With the defaults the vibrato is absent until 0.18 s and reaches full depth at 0.48 s.
    const double vibAmount = std::clamp((t - vibDelay) / 0.3, 0.0, 1.0) * vibDepth;
    const double scoop = -0.012 * std::exp(-t / 0.04);  // blown notes start a little flat
    const double f = n.hz * (1.0 + scoop + vibAmount * std::sin(2.0 * kPi * vibRate * t));
    // The phase is accumulated step by step because the frequency changes; computing it as
    // frequency times `t` would make the phase jump as the pitch bends.
    phase += 2.0 * kPi * f / rate;
    double s = 0.0;
    for (std::size_t k = 0; k < harmonics.size(); ++k) {
      const double kf = static_cast<double>(k + 1);
      // Harmonics near or above half the sample rate would fold back as false tones. They rise
      // with `k`, so the first one over the limit ends the sum.
      if (kf * f > rate * 0.45) break;
      // Velocity dims everything but the fundamental: at 0.5 the upper harmonics are scaled by
      // 0.775, so soft notes are also rounder.
      s += harmonics[k] * (k == 0 ? 1.0 : brightness) * std::sin(kf * phase + phases[k]);
    }
    const double env = Adsr(t, n.length, attack, 0.25, 0.85, release);
    // The breath follows the envelope, but the chiff starts at full strength and falls with a 35
    // ms time constant, so it is heard while the tone is still rising.
    const double noise = air.Process(rng.Bipolar()) * (breath * env + chiff * std::exp(-t / 0.035));
    out[i] = toneFilter.Process(s * env + noise) * n.velocity;
  }
  FadeTail(out, rate);
}

// Smooths the step where a sawtooth wraps. `t` is the phase from 0 to 1 and `dt` its step per
// sample. The result is nonzero only within one step of the wrap; at phase 0 it is -1, and
// subtracting it lifts the saw from -1 to 0, the middle of the jump.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Averages detuned sawtooths, adds a sine an octave below, and sends both through a low-pass that
// opens and closes with the envelope.
void Pad(const Note& n, const Params& p, double rate, Samples& out) {
  const double attack = p.Num("attack", 0.5);
  const double decay = p.Num("decay", 1.0);
  const double sustain = p.Num("sustain", 0.8);
  const double release = p.Num("release", 1.0);
  const double detune = p.Num("detune", 10.0);
  const int voices = std::max(1, static_cast<int>(p.Num("voices", 3)));
  const double cutoff = p.Num("cutoff", 1800.0);
  const double sub = p.Num("sub", 0.25);

  out.assign(Frames(n.length + release * 4.0, rate), 0.0);
  Rng rng(n.seed);
  std::vector<double> phases(static_cast<std::size_t>(voices));
  std::vector<double> steps(static_cast<std::size_t>(voices));
  for (int v = 0; v < voices; ++v) {
    // Spreads the voices evenly across the range: three voices with a detune of 10 sit at -10, 0
    // and 10 cents. A single voice is handled apart, since `voices - 1` would be a division by
    // zero.
    const double cents = voices == 1 ? 0.0 : detune * (2.0 * v / (voices - 1) - 1.0);
    phases[static_cast<std::size_t>(v)] = rng.Uniform();
    // Steps are in cycles per sample, the unit PolyBlep needs, whereas `subPhase` counts radians.
    steps[static_cast<std::size_t>(v)] = n.hz * std::pow(2.0, cents / 1200.0) / rate;
  }
  Biquad filter;
  double subPhase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double env = Adsr(t, n.length, attack, decay, sustain, release);
    // New coefficients every 64 samples spare most of the cost of moving the filter; sample 0 is
    // included, so it is set before its first use. With the default cutoff it runs from 990 Hz at
    // envelope 0 to 1800 Hz at envelope 1.
    if (i % 64 == 0) filter.LowPass(cutoff * (0.55 + 0.45 * env), 0.75, rate);
    double s = 0.0;
    for (std::size_t v = 0; v < phases.size(); ++v) {
      double& ph = phases[v];
      s += (2.0 * ph - 1.0) - PolyBlep(ph, steps[v]);
      ph += steps[v];
      if (ph >= 1.0) ph -= 1.0;
    }
    s /= static_cast<double>(voices);
    subPhase += 2.0 * kPi * n.hz * 0.5 / rate;
    s += sub * std::sin(subPhase);
    out[i] = filter.Process(s) * env * n.velocity;
  }
  FadeTail(out, rate);
}

// One sine modulates the phase of another. The length comes from `decay` alone, so the note's own
// length has no effect.
void Bell(const Note& n, const Params& p, double rate, Samples& out) {
  const double ratio = p.Num("ratio", 3.5);
  const double index = p.Num("index", 2.0);
  const double indexDecay = p.Num("indexDecay", 0.35);
  const double decay = p.Num("decay", 1.4);
  const double shimmer = p.Num("shimmer", 0.0);
  out.assign(Frames(decay * 1.05, rate), 0.0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Velocity also scales the modulation, so hard strikes are brighter. `indexDecay` is a time
    // constant, after which about 37 percent of the modulation is left, and the bell settles
    // towards a plain sine.
    const double mod = index * n.velocity * std::exp(-t / indexDecay) * std::sin(2.0 * kPi * n.hz * ratio * t);
    double s = std::sin(2.0 * kPi * n.hz * t + mod);
    // The extra partial lies slightly above the octave, 881.3 Hz for a 440 Hz note, and fades in
    // half the time.
    if (shimmer > 0.0) s += shimmer * std::sin(2.0 * kPi * n.hz * 2.003 * t) * T60(decay * 0.5, t);
    const double onset = std::min(1.0, t / 0.002);
    out[i] = s * onset * T60(decay, t) * n.velocity;
  }
  FadeTail(out, rate);
}

// Three sines, the higher ones fading in 0.3 and 0.1 of the main decay time, plus a brief burst of
// softened noise for the mallet. As in Bell, the note's length is not used.
void Marimba(const Note& n, const Params& p, double rate, Samples& out) {
  const double decay = p.Num("decay", 0.6);
  const double click = p.Num("click", 0.25);
  out.assign(Frames(decay * 1.05, rate), 0.0);
  Rng rng(n.seed);
  OnePole mallet;
  mallet.LowPass(3000.0, rate);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double s = std::sin(2.0 * kPi * n.hz * t) * T60(decay, t);
    // Skips the partial when it would come too close to half the sample rate; at 44100 Hz that
    // happens from about 5050 Hz, and for the next partial from about 2157 Hz.
    if (n.hz * 3.93 < rate * 0.45) s += 0.32 * std::sin(2.0 * kPi * n.hz * 3.93 * t) * T60(decay * 0.3, t);
    if (n.hz * 9.2 < rate * 0.45) s += 0.08 * std::sin(2.0 * kPi * n.hz * 9.2 * t) * T60(decay * 0.1, t);
    s += click * mallet.Low(rng.Bipolar()) * std::exp(-t / 0.0025);
    out[i] = s * std::min(1.0, t / 0.001) * n.velocity;
  }
  FadeTail(out, rate);
}

void Bass(const Note& n, const Params& p, double rate, Samples& out) {
  const double attack = p.Num("attack", 0.008);
  const double decay = p.Num("decay", 0.35);
  const double sustain = p.Num("sustain", 0.5);
  const double release = p.Num("release", 0.12);
  const double tone = p.Num("tone", 900.0);
  const std::vector<double> harmonics = p.List("harmonics", {1.0, 0.45, 0.2, 0.08});
  out.assign(Frames(n.length + release * 4.0, rate), 0.0);
  Biquad filter;
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The cutoff starts at 2.5 times `tone` and falls back with a 60 ms time constant: from 2250
    // Hz towards 900 Hz by default. This gives the note a bright onset without a separate click.
    if (i % 32 == 0) filter.LowPass(tone * (1.0 + 1.5 * std::exp(-t / 0.06)), 0.7, rate);
    phase += 2.0 * kPi * n.hz / rate;
    double s = 0.0;
    for (std::size_t k = 0; k < harmonics.size(); ++k) s += harmonics[k] * std::sin(static_cast<double>(k + 1) * phase);
    out[i] = filter.Process(s) * Adsr(t, n.length, attack, decay, sustain, release) * n.velocity;
  }
  FadeTail(out, rate);
}

// A sine falling in pitch, with a short noise click at the front. The note's pitch and length are
// not used; `from`, `to` and `decay` shape it.
void Kick(const Note& n, const Params& p, double rate, Samples& out) {
  const double from = p.Num("from", 130.0);
  const double to = p.Num("to", 48.0);
  const double sweep = p.Num("sweep", 0.04);
  const double decay = p.Num("decay", 0.3);
  out.assign(Frames(decay * 1.1, rate), 0.0);
  Rng rng(n.seed);
  OnePole clickTone;
  clickTone.LowPass(2500.0, rate);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The frequency nears `to` exponentially: with the defaults it is 130 Hz at the start and
    // about 78 Hz after 0.04 s. Adding it to a running phase keeps the sweep smooth.
    phase += 2.0 * kPi * (to + (from - to) * std::exp(-t / sweep)) / rate;
    const double s = std::sin(phase) * T60(decay, t) + 0.2 * clickTone.Low(rng.Bipolar()) * std::exp(-t / 0.002);
    out[i] = s * std::min(1.0, t / 0.0015) * n.velocity;
  }
  FadeTail(out, rate);
}

void Shaker(const Note& n, const Params& p, double rate, Samples& out) {
  const double attack = p.Num("attack", 0.008);
  const double decay = p.Num("decay", 0.07);
  const double tone = p.Num("tone", 7000.0);
  out.assign(Frames(attack + decay * 1.2, rate), 0.0);
  Rng rng(n.seed);
  Biquad hp, bp;
  // The high-pass at half the tone frequency strips low noise before the band-pass picks out the
  // band around it.
  hp.HighPass(tone * 0.5, 0.7, rate);
  bp.BandPass(tone, 0.9, rate);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // A linear rise, then a decay timed from the end of the attack. With an attack of 0 the second
    // branch applies from the first sample, so there is no division by zero.
    const double env = t < attack ? t / attack : T60(decay, t - attack);
    out[i] = bp.Process(hp.Process(rng.Bipolar())) * env * n.velocity * 2.0;
  }
  FadeTail(out, rate);
}

// Strikes two narrow resonators and lets them ring. This voice may come without a pitch: a note at
// 0 Hz falls back to the "hz" parameter.
void WoodBlock(const Note& n, const Params& p, double rate, Samples& out) {
  const double hz = n.hz > 0.0 ? n.hz : p.Num("hz", 950.0);
  const double q = p.Num("q", 18.0);
  // A narrower or lower resonance rings longer, so the length grows with `q / hz`: 18 at 950 Hz
  // gives about 0.067 s, including the fixed 0.02 s.
  out.assign(Frames(q / hz * 2.5 + 0.02, rate), 0.0);
  Rng rng(n.seed);
  Biquad a, b;
  a.BandPass(hz, q, rate);
  b.BandPass(hz * 2.71, q * 0.8, rate);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // A single full impulse on the first sample sets off the ring; the fast-fading noise roughens
    // the strike.
    const double hit = (i == 0 ? 1.0 : 0.0) + 0.3 * rng.Bipolar() * std::exp(-t / 0.0012);
    out[i] = (a.Process(hit) + 0.35 * b.Process(hit)) * n.velocity * 3.0;
  }
  FadeTail(out, rate);
}

// Shapes white or rumbling noise with two filters in series, whose frequency glides across the
// note.
void Noise(const Note& n, const Params& p, double rate, Samples& out) {
  const std::string kind = p.Text("filter", "bandpass");
  const double from = p.Num("from", 1000.0);
  const double to = p.Num("to", from);
  const double q = p.Num("q", 1.0);
  const double attack = p.Num("attack", 0.01);
  const double decay = p.Num("decay", 0.2);
  const double sustain = p.Num("sustain", 0.6);
  const double release = p.Num("release", 0.1);
  const double brown = p.Num("brown", 0.0);  // 1: deep, rumbling noise
  const double crackle = p.Num("crackle", 0.0);
  out.assign(Frames(n.length + release * 4.0, rate), 0.0);
  Rng rng(n.seed);
  Biquad filter, second;
  double walk = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    if (i % 16 == 0) {
      const double u = std::clamp(t / std::max(n.length, 1e-3), 0.0, 1.0);
      // The glide is even in pitch, not in Hz: from 200 to 800 it passes 400 halfway. Both ends
      // must be positive. `u` stops at 1, so the release stays at the final frequency.
      const double hz = from * std::pow(to / from, u);
      if (kind == "lowpass") {
        filter.LowPass(hz, q, rate);
        second.LowPass(hz, 0.6, rate);
      } else if (kind == "highpass") {
        filter.HighPass(hz, q, rate);
        second.HighPass(hz, 0.6, rate);
      } else {
        filter.BandPass(hz, q, rate);
        second.BandPass(hz, q, rate);
      }
    }
    double x = rng.Bipolar();
    // A leaky running sum: low frequencies build up, while keeping 0.995 of the old value per
    // sample stops it from wandering off without limit.
    walk = walk * 0.995 + x * 0.1;
    x = x * (1.0 - brown) + walk * brown * 3.0;
    // At `crackle` 1 and 44100 Hz, about 88 samples a second get a spike. With `crackle` at 0 the
    // extra random draws are skipped, so the noise sequence stays as it was.
    if (crackle > 0.0 && rng.Uniform() < crackle * 0.002) x += rng.Bipolar() * 12.0;
    const double y = second.Process(filter.Process(x));
    out[i] = y * Adsr(t, n.length, attack, decay, sustain, release) * n.velocity;
  }
  FadeTail(out, rate);
}

// One oscillator with optional glide and vibrato. Its phase is accumulated, so both bend the pitch
// without clicks.
void Tone(const Note& n, const Params& p, double rate, Samples& out) {
  const std::string wave = p.Text("wave", "sine");
  const double glide = p.Num("glide", 0.0);  // semitones over the note
  const double attack = p.Num("attack", 0.005);
  const double decay = p.Num("decay", 0.15);
  const double sustain = p.Num("sustain", 0.6);
  const double release = p.Num("release", 0.08);
  const double vibDepth = p.Num("vibrato", 0.0);
  const double vibRate = p.Num("vibratoRate", 6.0);
  const double tone = p.Num("tone", 8000.0);
  out.assign(Frames(n.length + release * 4.0, rate), 0.0);
  Biquad filter;
  filter.LowPass(tone, 0.7, rate);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double u = std::clamp(t / std::max(n.length, 1e-3), 0.0, 1.0);
    // A glide of 12 ends at twice the starting frequency when the hold is over, and the release
    // keeps that pitch.
    const double f = n.hz * std::pow(2.0, glide * u / 12.0) * (1.0 + vibDepth * std::sin(2.0 * kPi * vibRate * t));
    phase += 2.0 * kPi * f / rate;
    double s = std::sin(phase);
    // The arcsine of a sine is a triangle between -pi/2 and pi/2; the factor brings it back to the
    // range -1 to 1. A wave name that matches neither test stays a sine.
    if (wave == "triangle") s = 2.0 / kPi * std::asin(s);
    if (wave == "warm") s = s + 0.3 * std::sin(2.0 * phase) + 0.1 * std::sin(3.0 * phase);
    out[i] = filter.Process(s) * Adsr(t, n.length, attack, decay, sustain, release) * n.velocity;
  }
  FadeTail(out, rate);
}

// A voice: a band-limited pulse (with jitter, a growl of subharmonics and
// breath) through gliding formant resonators, as animals and people make
// vowels. Sheep, dogs and wolves are presets of it.
void Voiced(const Note& n, const Params& p, double rate, Samples& out) {
  // The contour holds factors of `n.hz` against position in the note from 0 to 1; the default
  // keeps the pitch level.
  const auto contour = p.Points("f0", {{0.0, 1.0}, {1.0, 1.0}});
  const double vibRate = p.Num("vibratoRate", 0.0);
  const double vibDepth = p.Num("vibrato", 0.0);
  const double trem = p.Num("tremolo", 0.0);
  const double jitter = p.Num("jitter", 0.005);
  const double rough = p.Num("rough", 0.0);
  const double tilt = p.Num("tilt", 1.2);
  const double breath = p.Num("breath", 0.05);
  const double attack = p.Num("attack", 0.03);
  const double decay = p.Num("decay", 0.3);
  const double sustain = p.Num("sustain", 0.8);
  const double release = p.Num("release", 0.1);
  const double morph = p.Num("morph", 0.12);
  const double onset = p.Num("onset", 0.0);  // seconds of closed lips ("m", "b")
  const double tone = p.Num("tone", 6000.0);
  // Pairs of start and end as fractions of the note's length. With no pairs the whole note sounds.
  const auto gates = p.Points("syllables", {});

  // One resonance gliding from `fromHz` to `toHz`. Each has its own filter memory, since all of
  // them hear the same source in parallel.
  struct Formant {
    double fromHz, toHz, bandwidth, gain;
    Biquad filter;
  };
  std::vector<Formant> formants;
  // Each row has four numbers: start Hz, end Hz, bandwidth in Hz and gain in decibels. It is read
  // from the raw values because Points takes only pairs.
  auto raw = p.Raw().find("formants");
  if (raw != p.Raw().end()) {
    for (const auto& f : *raw) {
      formants.push_back(
          {f.at(0).get<double>(), f.at(1).get<double>(), f.at(2).get<double>(), std::pow(10.0, f.at(3).get<double>() / 20.0), {}});
    }
  } else {
    formants.push_back({700.0, 700.0, 130.0, 1.0, {}});
    formants.push_back({1200.0, 1200.0, 150.0, 0.5, {}});
  }

  out.assign(Frames(n.length + release * 4.0, rate), 0.0);
  Rng rng(n.seed);
  // Sizes the weight table for pitches down to 0.4 of the note's, or 20 Hz if that is higher. A
  // 200 Hz note at 44100 needs 249 entries.
  const int most = static_cast<int>(rate * 0.45 / std::max(n.hz * 0.4, 20.0)) + 1;
  const std::vector<double> weights = HarmonicWeights(most, tilt);
  double norm = 0.0;
  for (double w : weights) norm += w * w;
  // Dividing by the root of the summed squares keeps the loudness similar whatever the tilt.
  norm = 1.0 / std::sqrt(norm);
  Biquad lips, toneFilter;
  toneFilter.LowPass(tone, 0.7, rate);
  OnePole wobble;
  wobble.LowPass(25.0, rate);
  double phase = 0.0;
  double subPhase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double u = std::clamp(t / std::max(n.length, 1e-3), 0.0, 1.0);
    const double vib = std::sin(2.0 * kPi * vibRate * t);
    // Noise smoothed to 25 Hz makes the pitch wander slowly instead of buzzing; the factor 8
    // offsets the level lost in smoothing.
    const double drift = wobble.Low(rng.Bipolar()) * jitter * 8.0;
    // The 20 Hz floor keeps the frequency positive whatever the contour and drift do, so the
    // division for `count` below stays valid.
    const double f = std::max(20.0, n.hz * Contour(contour, u) * (1.0 + vibDepth * vib + drift));
    phase += 2.0 * kPi * f / rate;
    // Runs at half the speed of `phase`, so its sine takes two pulses to repeat, which the
    // roughness below depends on.
    subPhase += kPi * f / rate;
    // The number of harmonics follows the pitch, so that none passes 0.45 of the sample rate: 99
    // at 200 Hz and 44100.
    const int count = std::max(1, static_cast<int>(rate * 0.45 / f));
    double src = HarmonicPulse(phase, weights, count) * norm;
    // Period doubling: every other pulse weaker, the rasp of a bark or growl.
    if (rough > 0.0) src *= 1.0 - rough * 0.5 * (1.0 + std::sin(subPhase));
    src += breath * rng.Bipolar();

    if (i % 32 == 0) {
      const double m = std::clamp(t / std::max(morph, 1e-3), 0.0, 1.0);
      // Smoothstep: the glide starts and ends without a corner, and a quarter of the way through
      // the time it has covered about 16 percent.
      const double eased = m * m * (3.0 - 2.0 * m);
      for (Formant& fm : formants) {
        const double hz = fm.fromHz + (fm.toHz - fm.fromHz) * eased;
        // Q is frequency over bandwidth, so the width in Hz holds while the formant moves: 700
        // over 130 gives about 5.4.
        fm.filter.BandPass(hz, hz / fm.bandwidth, rate);
      }
      // The mouth opens along a square curve: 300 Hz at first, 2550 Hz halfway through `onset`,
      // 9300 Hz from its end on.
      if (onset > 0.0) lips.LowPass(300.0 + 9000.0 * std::pow(std::clamp(t / onset, 0.0, 1.0), 2.0), 0.7, rate);
    }
    double s = 0.0;
    for (Formant& fm : formants) s += fm.filter.Process(src) * fm.gain;
    if (onset > 0.0) s = lips.Process(s);

    // The tremolo below takes its phase from `vib`, so the level is fullest at the top of the
    // pitch swing and drops by `trem` at the bottom. With a vibrato rate of 0 it becomes a steady
    // factor of 1 - trem / 2.
    double amp = Adsr(t, n.length, attack, decay, sustain, release);
    // A quaver in the loudness, locked to the pitch wobble, is what makes a bleat.
    amp *= 1.0 - trem * 0.5 * (1.0 - vib);
    if (!gates.empty()) {
      double g = 0.0;
      for (const auto& [a, b] : gates) {
        const double edge = 0.04;
        const double in = std::clamp((u - a) / edge + 0.5, 0.0, 1.0);
        const double outEdge = std::clamp((b - u) / edge + 0.5, 0.0, 1.0);
        // Each syllable's gain is 0.5 at its stated start and end and reaches full 0.02 of the
        // note further in. Taking the maximum keeps overlapping syllables from adding up.
        g = std::max(g, std::min(in, outEdge));
      }
      amp *= g * g * (3.0 - 2.0 * g);
    }
    out[i] = toneFilter.Process(s) * amp * n.velocity * 4.0;
  }
  FadeTail(out, rate);
}

// Wood under strain: slow irregular clicks (stick-slip) ringing in a few
// wooden resonances.
void Creak(const Note& n, const Params& p, double rate, Samples& out) {
  const double from = p.Num("from", 35.0);
  const double to = p.Num("to", 70.0);
  const double jitter = p.Num("jitter", 0.3);
  const std::vector<double> modes = p.List("modes", {420.0, 1150.0, 2300.0});
  const double attack = p.Num("attack", 0.05);
  const double release = p.Num("release", 0.1);
  out.assign(Frames(n.length + release * 4.0, rate), 0.0);
  Rng rng(n.seed);
  std::vector<Biquad> res(modes.size());
  // One resonator per mode, all driven by the same clicks; the list's order matters, as later
  // modes are mixed in more quietly.
  for (std::size_t k = 0; k < modes.size(); ++k) res[k].BandPass(modes[k], 9.0, rate);
  // Stick-slip is a soft push, not a spark: the clicks are rounded first and
  // the wood's ring kept below its highest modes.
  OnePole push;
  push.LowPass(2500.0, rate);
  Biquad grain;
  grain.LowPass(4500.0, 0.7, rate);
  double next = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double u = std::clamp(t / std::max(n.length, 1e-3), 0.0, 1.0);
    double hit = 0.0;
    // The first click falls on sample 0, because `next` starts at 0. None start after the hold, so
    // the release carries just the ringing.
    if (t >= next && t < n.length) {
      hit = 1.0 + 0.4 * rng.Bipolar();
      // The click rate eases from `from` to `to` along half a cosine: 35 to 70 passes 52.5 midway.
      const double hz = from + (to - from) * (0.5 - 0.5 * std::cos(kPi * u));
      // At 50 clicks a second and a jitter of 0.3 the gap varies between 14 and 26 ms. A jitter
      // below 1 keeps the gap positive.
      next = t + (1.0 + jitter * rng.Bipolar()) / hz;
    }
    const double soft = push.Low(hit) * 6.0;
    double s = 0.0;
    for (std::size_t k = 0; k < res.size(); ++k) s += res[k].Process(soft) / static_cast<double>(k + 1);
    out[i] = grain.Process(s) * Adsr(t, n.length, attack, 0.3, 0.8, release) * n.velocity * 2.0;
  }
  FadeTail(out, rate);
}

// Water: small bubbles, each a sine whose pitch rises as it closes.
void Bubbles(const Note& n, const Params& p, double rate, Samples& out) {
  const int count = std::max(1, static_cast<int>(p.Num("count", 6)));
  const double low = p.Num("low", 400.0);
  const double high = p.Num("high", 1400.0);
  const double size = p.Num("size", 0.03);
  const double rise = p.Num("rise", 0.6);
  out.assign(Frames(n.length + size * 3.0, rate), 0.0);
  Rng rng(n.seed);
  for (int b = 0; b < count; ++b) {
    // Early bubbles are the big ones.
    const double when = n.length * std::pow(rng.Uniform(), 1.6);
    // Pitches are spread evenly by ratio: a draw of 0.5 between 400 and 1400 gives about 748 Hz.
    // Every bubble takes its draws in the same order, so a seed gives the same water again.
    const double hz = low * std::pow(high / low, rng.Uniform());
    const double life = size * (0.6 + 0.8 * rng.Uniform());
    const double level = 0.4 + 0.6 * rng.Uniform();
    const std::size_t first = Frames(when, rate);
    // Rung out to silence: a bubble cut short would click.
    const std::size_t frames = Frames(life * 7.0, rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / rate;
      // The frequency climbs from `hz` towards `1 + rise` times it, nearly 1.6 times by default,
      // while the level falls with the same time constant.
      phase += 2.0 * kPi * hz * (1.0 + rise * (1.0 - std::exp(-t / life))) / rate;
      // A late bubble may ring past the planned end, so the buffer grows. One sample at a time is
      // enough: `first` lies within the initial length, so the index is at most one past the end.
      if (first + i >= out.size()) out.push_back(0.0);
      out[first + i] += std::sin(phase) * std::exp(-t / life) * std::min(1.0, t / 0.0015) * level * n.velocity;
    }
  }
  FadeTail(out, rate);
}

// The table that connects recipe names to voice functions, built on first use. A new voice is
// added here, and also in Pitched if it can play without a pitch.
const std::map<std::string, Voice>& Voices() {
  static const std::map<std::string, Voice> voices{
      {"pluck", Pluck},     {"flute", Flute}, {"pad", Pad},       {"bell", Bell},       {"marimba", Marimba},
      {"bass", Bass},       {"kick", Kick},   {"shaker", Shaker}, {"woodblock", WoodBlock}, {"noise", Noise},
      {"tone", Tone},       {"voiced", Voiced}, {"creak", Creak}, {"bubbles", Bubbles},
  };
  return voices;
}

// Lists the exceptions, so a voice not named here is taken to need a pitch.
bool Pitched(const std::string& voice) {
  return voice != "kick" && voice != "shaker" && voice != "woodblock" && voice != "noise" && voice != "creak" &&
         voice != "bubbles";
}

}  // namespace

// The map is ordered by key, so the names come out sorted.
std::vector<std::string> VoiceNames() {
  std::vector<std::string> names;
  for (const auto& [name, voice] : Voices()) names.push_back(name);
  return names;
}

// Finds the voice and checks the pitch before calling it, because pitched models such as Pluck
// divide by it. Writing the test as `!(hz > 0.0)` also refuses a NaN.
bool RenderNote(const Note& note, double rate, Samples& out, std::string& error) {
  const auto& voices = Voices();
  auto it = voices.find(note.voice);
  if (it == voices.end()) {
    error = "unknown voice \"" + note.voice + "\"";
    return false;
  }
  if (Pitched(note.voice) && !(note.hz > 0.0)) {
    error = "voice \"" + note.voice + "\" needs a pitch";
    return false;
  }
  const Params params(note.params);
  it->second(note, params, rate, out);
  // Gain is plain level applied after the voice is done, unlike velocity, which also changes the
  // timbre in voices such as Pluck, Flute and Bell.
  for (double& s : out) s *= note.gain;
  return true;
}

}  // namespace soundsynth
