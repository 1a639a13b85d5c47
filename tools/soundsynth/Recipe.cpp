// Reading a recipe into notes, mixing them, running the effects and setting
// the level.
#include "Recipe.h"

#include "Dsp.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>

namespace soundsynth {
namespace {

using nlohmann::json;

// Reads a length in beats as a plain number or a fraction: "1/2" splits at the slash into 1 and 2
// and gives 0.5. std::stod stops at the first character it can't use, so `used` must reach the end
// of each part; that refuses "1x" instead of reading it as 1. Text with no number makes stod
// throw, which the catch turns into false. `out` may already be overwritten when the result is
// false.
bool ParseBeats(const std::string& s, double& out) {
  const auto slash = s.find('/');
  try {
    std::size_t used = 0;
    if (slash == std::string::npos) {
      out = std::stod(s, &used);
      return used == s.size() && out > 0.0;
    }
    const double a = std::stod(s.substr(0, slash), &used);
    if (used != slash) return false;
    const std::string below = s.substr(slash + 1);
    const double b = std::stod(below, &used);
    if (used != below.size() || b <= 0.0) return false;
    out = a / b;
    return out > 0.0;
  } catch (...) {
    return false;
  }
}

/// The keys an event sets itself; every other key is a voice parameter.
const std::set<std::string>& EventKeys() {
  // A field the event loop in RenderRecipe reads by name belongs in this set too; otherwise it is
  // also copied into the note's voice parameters.
  static const std::set<std::string> keys{"at", "voice", "preset", "note", "hz", "len", "vel", "pan", "gain", "params"};
  return keys;
}

bool Resolve(const json& presets, const json& entry, std::string& voice, json& params, std::string& error) {
  params = json::object();
  if (entry.contains("preset")) {
    const std::string name = entry["preset"].get<std::string>();
    if (!presets.contains(name)) {
      error = "unknown preset \"" + name + "\"";
      return false;
    }
    const json& preset = presets[name];
    for (auto it = preset.begin(); it != preset.end(); ++it) {
      if (it.key() == "voice") voice = it.value().get<std::string>();
      else params[it.key()] = it.value();
    }
  }
  // The entry's own voice replaces the preset's but keeps the parameters the preset supplied.
  if (entry.contains("voice")) voice = entry["voice"].get<std::string>();
  if (entry.contains("params")) {
    for (auto it = entry["params"].begin(); it != entry["params"].end(); ++it) params[it.key()] = it.value();
  }
  if (voice.empty()) {
    error = "no voice (give \"voice\" or \"preset\")";
    return false;
  }
  return true;
}

// Sums the rendered notes into two buffers of equal length. `left` sets the size for both, so they
// must be created with the same frame count.
struct Mix {
  double rate;
  bool circular;
  std::vector<double> left, right;

  // Adds a mono note at frame `start`. Panning only turns down the far side: pan 0 leaves both at
  // full level, pan 0.5 gives left 0.5 and right 1.0. The expected range is -1 to 1.
  void Add(const Samples& s, std::int64_t start, double pan) {
    const double l = std::min(1.0, 1.0 - pan);
    const double r = std::min(1.0, 1.0 + pan);
    const auto size = static_cast<std::int64_t>(left.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      std::int64_t at = start + static_cast<std::int64_t>(i);
      if (circular) {
        // In C++ the remainder keeps the sign of the dividend, so frame -3 in a loop of 100 gives
        // -3, and adding the size puts it at 97. A note nudged ahead of the loop start thus sounds
        // at its end.
        at %= size;
        if (at < 0) at += size;
      } else if (at < 0 || at >= size) {
        continue;
      }
      left[static_cast<std::size_t>(at)] += s[i] * l;
      right[static_cast<std::size_t>(at)] += s[i] * r;
    }
  }
};

/// One effect over the stereo mix, sample by sample.
class Effect {
 public:
  // Effects are held and destroyed through unique_ptr<Effect>, so the destructor has to be virtual
  // for the delay lines of the derived classes to be freed.
  virtual ~Effect() = default;
  // Replaces the two samples in place. Filters and delays remember what they heard, so calls must
  // follow the order of time, one per frame.
  virtual void Process(double& l, double& r) = 0;
};

// Each side has its own filter because a Biquad carries memory from sample to sample. A kind other
// than "lowpass" or "highpass" gets the peak filter, the one case that uses `db`.
class FilterEffect final : public Effect {
 public:
  FilterEffect(const std::string& kind, double hz, double q, double db, double rate) {
    for (Biquad* b : {&l_, &r_}) {
      if (kind == "lowpass") b->LowPass(hz, q, rate);
      else if (kind == "highpass") b->HighPass(hz, q, rate);
      else b->Peak(hz, q, db, rate);
    }
  }
  void Process(double& l, double& r) override {
    l = l_.Process(l);
    r = r_.Process(r);
  }

 private:
  Biquad l_, r_;
};

// Adds the modulated signal while turning the dry one down by half as much: a mix of 0.35 leaves
// 0.825 of the dry sound plus 0.35 of the chorus.
class ChorusEffect final : public Effect {
 public:
  ChorusEffect(double rate, double hz, double depth, double delay, double mix)
      : chorus_(rate, hz, depth, delay), mix_(mix) {}
  void Process(double& l, double& r) override {
    double wl, wr;
    chorus_.Process(l, r, wl, wr);
    l = l * (1.0 - mix_ * 0.5) + wl * mix_;
    r = r * (1.0 - mix_ * 0.5) + wr * mix_;
  }

 private:
  Chorus chorus_;
  double mix_;
};

// Feeds both sides, averaged to mono, through a pre-delay into the room, whose stereo output is
// added on top of the untouched dry sound. At 44100 Hz the default 0.012 s gives a line of 529
// samples; the minimum of one keeps the line from being empty.
class ReverbEffect final : public Effect {
 public:
  ReverbEffect(double rate, double size, double damping, double width, double mix, double predelay)
      : reverb_(rate, size, damping, width), mix_(mix),
        delay_(static_cast<std::size_t>(std::max(1.0, predelay * rate)), 0.0) {}
  void Process(double& l, double& r) override {
    double wl, wr;
    // The room hears the sound a moment late, which keeps the dry sound clear.
    const double in = delay_[at_];
    // The slot is read before it is overwritten, so a value comes back exactly one line length
    // later.
    delay_[at_] = (l + r) * 0.5;
    if (++at_ >= delay_.size()) at_ = 0;
    reverb_.Process(in, in, wl, wr);
    l += wl * mix_ * 3.0;
    r += wr * mix_ * 3.0;
  }

 private:
  Reverb reverb_;
  double mix_;
  std::vector<double> delay_;
  std::size_t at_ = 0;
};

// Two delay lines of equal length share one index. `lineR_` is copied from `lineL_`, which relies
// on `lineL_` being declared first, since members are initialised in order of declaration.
class EchoEffect final : public Effect {
 public:
  EchoEffect(double rate, double seconds, double feedback, double mix, double tone)
      : lineL_(static_cast<std::size_t>(std::max(1.0, seconds * rate)), 0.0), lineR_(lineL_), feedback_(feedback),
        mix_(mix) {
    toneL_.LowPass(tone, rate);
    toneR_.LowPass(tone, rate);
  }
  void Process(double& l, double& r) override {
    // Ping-pong: each repeat crosses to the other side.
    const double el = lineL_[at_];
    const double er = lineR_[at_];
    // With feedback 0.3, a click on the left enters the right line, sounds on the right at `mix`,
    // then on the left at about 0.3 of that. The low-pass sits inside the feedback path, so every
    // repeat is duller than the last. Feedback below 1 is what lets the repeats die away.
    lineL_[at_] = toneL_.Low(r + er * feedback_);
    lineR_[at_] = toneR_.Low(l + el * feedback_);
    if (++at_ >= lineL_.size()) at_ = 0;
    l += el * mix_;
    r += er * mix_;
  }

 private:
  std::vector<double> lineL_, lineR_;
  OnePole toneL_, toneR_;
  double feedback_, mix_;
  std::size_t at_ = 0;
};

// tanh(x * k) / k has slope 1 near zero, which leaves quiet samples nearly unchanged, and a
// ceiling of 1 / k. An amount of 0.3 gives k = 2.2 and a ceiling of about 0.45.
class DriveEffect final : public Effect {
 public:
  explicit DriveEffect(double amount) : k_(1.0 + amount * 4.0) {}
  void Process(double& l, double& r) override {
    // Soft saturation: warmth on peaks, nothing on quiet parts.
    l = std::tanh(l * k_) / k_;
    r = std::tanh(r * k_) / k_;
  }

 private:
  double k_;
};

// Converts decibels to a factor once: -6 dB becomes about 0.5.
class GainEffect final : public Effect {
 public:
  explicit GainEffect(double db) : g_(std::pow(10.0, db / 20.0)) {}
  void Process(double& l, double& r) override {
    l *= g_;
    r *= g_;
  }

 private:
  double g_;
};

// Builds the chain in list order, which is also the order the sound passes through it. A
// `loopSeconds` of 0 means the clip does not loop. An unknown type stops the build with an error.
bool MakeEffects(const json& list, double rate, double loopSeconds, double tempo,
                 std::vector<std::unique_ptr<Effect>>& out, std::string& error) {
  for (const json& e : list) {
    const std::string type = e.value("type", "");
    // A missing key takes the fallback; a value of the wrong type throws and is reported by the
    // catch in RenderRecipe.
    auto num = [&](const char* key, double fallback) { return e.contains(key) ? e[key].get<double>() : fallback; };
    if (type == "lowpass" || type == "highpass" || type == "peak") {
      out.push_back(std::make_unique<FilterEffect>(type, num("hz", 1000.0), num("q", 0.7), num("db", 0.0), rate));
    } else if (type == "chorus") {
      // For an 8 s loop, 0.4 Hz would make 3.2 sweeps; this is rounded to 3, giving 0.375 Hz. The
      // minimum of one sweep keeps a short loop from rounding down to a chorus that stands still.
      double hz = num("rate", 0.4);
      // A loop holds a whole number of sweeps, so the seam finds the sweep
      // where it began.
      if (loopSeconds > 0.0) hz = std::max(1.0, std::round(hz * loopSeconds)) / loopSeconds;
      out.push_back(std::make_unique<ChorusEffect>(rate, hz, num("depth", 2.0), num("delay", 14.0), num("mix", 0.35)));
    } else if (type == "reverb") {
      out.push_back(std::make_unique<ReverbEffect>(rate, num("size", 0.6), num("damping", 0.5), num("width", 1.0),
                                                   num("mix", 0.2), num("predelay", 0.012)));
    } else if (type == "echo") {
      // "beats" wins over "time": half a beat at tempo 120 is 0.25 s.
      const double seconds = e.contains("beats") ? num("beats", 1.0) * 60.0 / tempo : num("time", 0.3);
      out.push_back(std::make_unique<EchoEffect>(rate, seconds, num("feedback", 0.3), num("mix", 0.2), num("tone", 3000.0)));
    } else if (type == "drive") {
      out.push_back(std::make_unique<DriveEffect>(num("amount", 0.3)));
    } else if (type == "gain") {
      out.push_back(std::make_unique<GainEffect>(num("db", 0.0)));
    } else {
      error = "unknown effect \"" + type + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseNotes(const std::string& text, std::vector<ParsedNote>& out, double& totalBeats, std::string& error) {
  std::istringstream in(text);
  std::string token;
  double beat = 0.0;
  // Declared outside the loop so that a duration carries over, rests included; velocity is
  // declared inside and returns to 1 for each token.
  double beats = 1.0;
  while (in >> token) {
    if (token == "|") continue;
    std::string pitch = token;
    double velocity = 1.0;
    if (const auto at = pitch.find('@'); at != std::string::npos) {
      try {
        velocity = std::stod(pitch.substr(at + 1));
      } catch (...) {
        error = "bad velocity in \"" + token + "\"";
        return false;
      }
      pitch = pitch.substr(0, at);
    }
    if (const auto colon = pitch.find(':'); colon != std::string::npos) {
      if (!ParseBeats(pitch.substr(colon + 1), beats)) {
        error = "bad duration in \"" + token + "\"";
        return false;
      }
      pitch = pitch.substr(0, colon);
    }
    if (pitch == "r") {
      beat += beats;
      continue;
    }
    if (pitch == "x") {
      // A pitch of 0 marks the hit. Transposing multiplies, so it stays 0, and RenderNote refuses
      // it for voices that need a pitch.
      out.push_back({beat, beats, 0.0, velocity});
      beat += beats;
      continue;
    }
    std::size_t from = 0;
    // The test allows `from` to equal the size, so the empty name after a trailing "+" is still
    // checked and the token refused.
    while (from <= pitch.size()) {
      const auto plus = pitch.find('+', from);
      const std::string name = pitch.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
      double hz = 0.0;
      if (!NoteFrequency(name, hz)) {
        error = "bad note \"" + name + "\" in \"" + token + "\"";
        return false;
      }
      out.push_back({beat, beats, hz, velocity});
      if (plus == std::string::npos) break;
      from = plus + 1;
    }
    // Time moves on once per token, however many notes the chord holds.
    beat += beats;
  }
  totalBeats = beat;
  return true;
}

// Works in stages: gather notes, render each alone, mix, run the effects, then set level and
// edges. `out` is reset first, so after a failure it may hold only part of a clip. The early exits
// use the comma operator to set `error` and return false in one statement.
bool RenderRecipe(const std::string& name, const json& recipe, const json& presets, Clip& out, std::string& error) {
  try {
    out = Clip{};
    out.rate = recipe.value("rate", 44100);
    out.channels = recipe.value("channels", 1);
    out.loop = recipe.value("loop", false);
    const double rate = out.rate;
    const double tempo = recipe.value("tempo", 60.0);
    const double beat = 60.0 / tempo;
    if (out.channels != 1 && out.channels != 2) return error = "channels must be 1 or 2", false;

    double exactSeconds = 0.0;
    if (recipe.contains("seconds")) exactSeconds = recipe["seconds"].get<double>();
    // "beats" overrides "seconds" when both are given: 16 beats at tempo 120 make 8 s.
    if (recipe.contains("beats")) exactSeconds = recipe["beats"].get<double>() * beat;
    // A circular mix takes frame numbers modulo its length, so it can't work without one.
    if (out.loop && exactSeconds <= 0.0) return error = "a loop needs its length (\"beats\" or \"seconds\")", false;

    // Gather every note.
    std::vector<Note> notes;
    // Numbers the notes across events and tracks to seed each one. Inserting a note shifts the
    // numbers after it and so changes the noise in those notes.
    std::uint64_t counter = 0;
    if (recipe.contains("events")) {
      for (const json& e : recipe["events"]) {
        Note n;
        if (!Resolve(presets, e, n.voice, n.params, error)) return false;
        // These loose keys are applied after Resolve, so they override both the preset and
        // "params".
        for (auto it = e.begin(); it != e.end(); ++it) {
          if (!EventKeys().count(it.key())) n.params[it.key()] = it.value();
        }
        n.start = e.value("at", 0.0) * beat;
        n.length = e.value("len", 0.5) * beat;
        n.velocity = e.value("vel", 1.0);
        n.pan = e.value("pan", 0.0);
        n.gain = e.value("gain", 1.0);
        if (e.contains("note")) {
          if (!NoteFrequency(e["note"].get<std::string>(), n.hz)) return error = "bad note " + e["note"].dump(), false;
        }
        // An explicit "hz" replaces the pitch from "note".
        if (e.contains("hz")) n.hz = e["hz"].get<double>();
        n.seed = HashSeed(name, ++counter);
        notes.push_back(std::move(n));
      }
    }
    if (recipe.contains("tracks")) {
      for (const json& t : recipe["tracks"]) {
        std::string voice;
        json params;
        if (!Resolve(presets, t, voice, params, error)) return false;
        std::vector<ParsedNote> parsed;
        double patternBeats = 0.0;
        if (!ParseNotes(t.value("notes", ""), parsed, patternBeats, error)) return false;
        const int repeat = t.value("repeat", 1);
        const double at = t.value("at", 0.0);
        const double gate = t.value("gate", 1.0);
        const double transpose = std::pow(2.0, t.value("transpose", 0.0) / 12.0);
        const double humanize = t.value("humanize", 0.0);
        const double trackVel = t.value("vel", 1.0);
        // Timing and velocity draw from this generator, two values per note in a fixed order; an
        // extra draw would shift the feel of every later note in the track.
        Rng feel(HashSeed(name, 0x5eed0000u + counter));
        for (int r = 0; r < repeat; ++r) {
          for (const ParsedNote& p : parsed) {
            Note n;
            n.voice = voice;
            n.params = params;
            n.start = (at + r * patternBeats + p.beat) * beat + feel.Bipolar() * humanize;
            // A one-shot mix drops frames before zero and would lose the note's onset, so the
            // start is held at 0. In a loop it wraps round instead.
            if (n.start < 0.0 && !out.loop) n.start = 0.0;
            // The gate changes how long a note is held, not when the next one starts.
            n.length = p.beats * gate * beat;
            n.hz = p.hz * transpose;
            // `humanize` is in seconds for the start and is scaled by 12 here: 0.005 moves a note
            // by up to 5 ms and its velocity by up to 6 percent.
            n.velocity = std::clamp(p.velocity * trackVel * (1.0 + feel.Bipolar() * humanize * 12.0), 0.0, 1.5);
            n.pan = t.value("pan", 0.0);
            n.gain = t.value("gain", 1.0);
            n.seed = HashSeed(name, ++counter);
            notes.push_back(std::move(n));
          }
        }
      }
    }
    if (notes.empty()) return error = "the recipe has no notes", false;

    // Render the notes; the mix is as long as the clip, or as the longest
    // ring plus the room's tail.
    std::vector<Samples> rendered(notes.size());
    double end = 0.0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      if (!RenderNote(notes[i], rate, rendered[i], error)) return error = notes[i].voice + ": " + error, false;
      end = std::max(end, notes[i].start + static_cast<double>(rendered[i].size()) / rate);
    }
    const double tail = recipe.value("tail", 1.2);
    // With a set length, one-shot notes are cut at the end of the mix; without one, the mix
    // reaches past the last note by `tail` seconds.
    const double mixSeconds = exactSeconds > 0.0 ? exactSeconds : end + tail;
    const auto frames = static_cast<std::size_t>(std::llround(mixSeconds * rate));
    Mix mix{rate, out.loop, std::vector<double>(frames, 0.0), std::vector<double>(frames, 0.0)};
    for (std::size_t i = 0; i < notes.size(); ++i) {
      mix.Add(rendered[i], std::llround(notes[i].start * rate), notes[i].pan);
    }

    std::vector<std::unique_ptr<Effect>> effects;
    if (!MakeEffects(recipe.value("effects", json::array()), rate, out.loop ? mixSeconds : 0.0, tempo, effects, error)) {
      return false;
    }
    // Sends each frame through the whole chain before the next. With `keep` false the results are
    // dropped and only the effects' memories move on.
    auto run = [&](std::vector<double>& l, std::vector<double>& r, bool keep) {
      for (std::size_t i = 0; i < l.size(); ++i) {
        double a = l[i], b = r[i];
        for (auto& fx : effects) fx->Process(a, b);
        if (keep) {
          l[i] = a;
          r[i] = b;
        }
      }
    };
    if (out.loop) {
      // Once round the circle to fill the effects' memories, then for real.
      std::vector<double> l = mix.left, r = mix.right;
      run(l, r, false);
      run(mix.left, mix.right, true);
    } else {
      run(mix.left, mix.right, true);
    }

    // Level: the loudest sample at the recipe's peak.
    double peak = 0.0;
    // The peak is measured on the signal as it will be written, so mono uses the average of the
    // two sides, the same sum as in the output loop.
    for (std::size_t i = 0; i < frames; ++i) {
      const double v = out.channels == 1 ? std::abs(mix.left[i] + mix.right[i]) * 0.5
                                         : std::max(std::abs(mix.left[i]), std::abs(mix.right[i]));
      peak = std::max(peak, v);
    }
    // Also keeps the next line from dividing by zero.
    if (!(peak > 0.0)) return error = "the recipe renders silence", false;
    // The recipe's peak is in decibels: -1 is about 0.891, so a mix whose loudest sample is 0.5
    // gets a gain of about 1.78.
    const double gain = std::pow(10.0, recipe.value("peak", -1.0) / 20.0) / peak;

    std::size_t keep = frames;
    if (exactSeconds <= 0.0) {
      // A free-length clip ends where its ring has faded below hearing.
      const double floor = peak * std::pow(10.0, -54.0 / 20.0);
      keep = 0;
      // Walks back from the end to the last frame above about 0.002 of the peak and keeps 10 ms
      // beyond it. `i-- > 0` tests before it decrements, so the unsigned index stops cleanly at
      // zero.
      for (std::size_t i = frames; i-- > 0;) {
        if (std::abs(mix.left[i]) > floor || std::abs(mix.right[i]) > floor) {
          keep = std::min(frames, i + static_cast<std::size_t>(0.01 * rate));
          break;
        }
      }
    }
    out.samples.resize(keep * static_cast<std::size_t>(out.channels));
    const double fadeOut = recipe.value("fadeOut", 0.008);
    for (std::size_t i = 0; i < keep; ++i) {
      double l = mix.left[i] * gain, r = mix.right[i] * gain;
      if (!out.loop) {
        // Soft edges: no clip starts or stops on a step.
        const double in = std::min(1.0, static_cast<double>(i) / (0.0005 * rate));
        // The last kept frame gets a factor of 0. At 44100 Hz the default 0.008 s fades over about
        // 353 frames. Loops skip both fades, which would otherwise leave a dip at the seam.
        const double outFade = std::min(1.0, static_cast<double>(keep - 1 - i) / std::max(1.0, fadeOut * rate));
        l *= in * outFade;
        r *= in * outFade;
      }
      if (out.channels == 1) {
        out.samples[i] = static_cast<float>((l + r) * 0.5);
      } else {
        out.samples[2 * i] = static_cast<float>(l);
        out.samples[2 * i + 1] = static_cast<float>(r);
      }
    }
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace soundsynth
