// Effect definitions: reading and checking assets/effects/NAME.json once,
// and the curves and gradients that particles follow over their lives.
#include "platform/files/Assets.h"
#include "platform/files/Json.h"
#include "platform/files/Log.h"
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <string>

namespace pasture::particles {

// Turns the JSON text of an effect into an Effect and answers the lookups made on it while
// particles are drawn. LoadEffect reads the file under the cache lock and hands its text to
// ParseEffect, which works down through ReadEmitter, ReadShape and ReadBursts; they walk the keys
// of an object and let one shared Reader convert the values. A false return travels straight up
// this chain, and the first message the Reader stored is the one reported. Limits that depend on
// defaults or on several fields are tested after the key loop, so the order of keys does not
// matter. The curve and gradient lookups rely on key times that the Reader has already checked to
// run forward.
float Curve::Evaluate(float t) const {
  // A curve without keys gives 1, so a size or alpha multiplied by it stays as it was.
  if (count <= 0) return 1.0f;
  if (t <= keys[0].x) return keys[0].y;
  for (int i = 1; i < count; ++i) {
    if (t <= keys[i].x) {
      // The keys before i lie below t, so t falls between a and b. With keys (0, 0) and (0.5, 1),
      // t = 0.25 gives 0 + 1 * (0.25 / 0.5) = 0.5. Two keys at the same time make a jump: the
      // first one's value holds at that time, and the second one's starts just after it.
      const Vec2 a = keys[i - 1];
      const Vec2 b = keys[i];
      const float span = b.x - a.x;
      return span > 0.0f ? a.y + (b.y - a.y) * ((t - a.x) / span) : b.y;
    }
  }
  // Past the last key the curve holds its last value.
  return keys[count - 1].y;
}

// Colour and alpha come from separate key lists, so each can have its own times. Without colour
// keys the result is white with the curve's alpha.
Rgba Gradient::Evaluate(float t) const {
  Vec3 c(1.0f);
  if (colorCount > 0) {
    c = colors[0];
    if (t > colorTimes[0]) {
      // Start from the last colour, which is right when t lies past all keys; the loop replaces it
      // once it finds a key at or after t.
      c = colors[colorCount - 1];
      for (int i = 1; i < colorCount; ++i) {
        if (t <= colorTimes[i]) {
          const float span = colorTimes[i] - colorTimes[i - 1];
          const float k = span > 0.0f ? (t - colorTimes[i - 1]) / span : 1.0f;
          c = colors[i - 1] + (colors[i] - colors[i - 1]) * k;
          break;
        }
      }
    }
  }
  return {c.x, c.y, c.z, alpha.Evaluate(t)};
}

// The sum bounds how many particles can be alive at once: ParticleSystem sizes its pool by it and
// gives each emitter its own slice.
int Effect::TotalParticles() const {
  int n = 0;
  for (const Emitter& e : emitters) n += e.maxParticles;
  return n;
}

namespace {

// Reads one definition, remembering where it is so that a message names the
// field: "emitters[1].shape.radius: expected a number, got a string".
class Reader {
 public:
  // The string is borrowed and must outlive the Reader. It may be null when the caller wants no
  // message.
  explicit Reader(std::string* error) : error_(error) {}

  // Only the first failure is kept, so a string with old text in it would swallow the new message;
  // ParseEffect clears it beforehand. The result is false in every case, which lets callers fail
  // and return in one statement.
  bool Fail(const std::string& where, const std::string& what) {
    if (error_ != nullptr && error_->empty()) *error_ = where + ": " + what;
    return false;
  }
  bool Expected(const std::string& where, const char* expected, const Json& got) {
    return Fail(where, std::string("expected ") + expected + ", got " + JsonKind(got));
  }

  bool Number(const Json& j, const std::string& where, float& out) {
    if (!j.is_number()) return Expected(where, "a number", j);
    // The check is made on the converted value, because a JSON number can be a fine double and
    // still be too big here: 1e39 lies above a float's largest value of about 3.4e38.
    out = j.get<float>();
    if (!std::isfinite(out)) return Fail(where, "expected a finite number");
    return true;
  }
  bool Int(const Json& j, const std::string& where, int& out) {
    // The test goes by how the number is stored, not by its value, so a number held as floating
    // point is refused even if it is whole. Non-negative integers may be stored unsigned, so the
    // range test below compares each kind in its own 64-bit type: 3000000000 is above 2147483647
    // and fails before it is narrowed.
    if (!j.is_number_integer()) return Expected(where, "a whole number", j);
    // Past an int's range the number would wrap round to another one.
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                          : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                j.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) return Fail(where, "expected a whole number within the int range, got " + DumpJson(j));
    out = j.get<int>();
    return true;
  }
  bool Bool(const Json& j, const std::string& where, bool& out) {
    if (!j.is_boolean()) return Expected(where, "true or false", j);
    out = j.get<bool>();
    return true;
  }
  // A single number sets both ends, so drawing between them gives that number. The order of the
  // two ends is not compared here; ReadEmitter does that for lifetime.
  bool Range(const Json& j, const std::string& where, FloatRange& out) {
    if (j.is_number()) {
      if (!Number(j, where, out.min)) return false;
      out.max = out.min;
      return true;
    }
    if (!j.is_array() || j.size() != 2) return Expected(where, "a number or [min, max]", j);
    return Number(j[0], where + "[0]", out.min) && Number(j[1], where + "[1]", out.max);
  }
  // Both ends must be whole numbers, and a single one stands for both. Unlike Range, this also
  // checks the sign and the order.
  bool IntRange(const Json& j, const std::string& where, int& lo, int& hi) {
    if (j.is_number_integer()) {
      if (!Int(j, where, lo)) return false;
      hi = lo;
    } else if (j.is_array() && j.size() == 2 && j[0].is_number_integer() && j[1].is_number_integer()) {
      if (!Int(j[0], where + "[0]", lo) || !Int(j[1], where + "[1]", hi)) return false;
    } else {
      return Expected(where, "a whole number or [min, max]", j);
    }
    if (lo < 0 || hi < lo) return Fail(where, "expected 0 <= min <= max");
    return true;
  }
  // Components are written as they are read, so a bad third one leaves the first two changed. That
  // does no harm because ParseEffect drops the whole effect on any failure.
  bool Vector(const Json& j, const std::string& where, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return Expected(where, "[x, y, z]", j);
    for (int i = 0; i < 3; ++i) {
      if (!Number(j[static_cast<std::size_t>(i)], where, out[i])) return false;
    }
    return true;
  }
  bool Color(const Json& j, const std::string& where, Rgba& out) {
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      // Alpha starts at 255, so a colour of six digits is opaque. "#FF8000" gives 255, 128, 0,
      // 255, which becomes about 1, 0.502, 0, 1.
      unsigned v[4] = {0, 0, 0, 255};
      // Length and digits are checked before stoul sees the text, since stoul throws when it finds
      // no number to read. The cast matters too: isxdigit is undefined for a negative char, which
      // a byte above 127 can be.
      const bool ok =
          (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
          std::all_of(s.begin() + 1, s.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
      if (!ok) return Fail(where, "a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] in 0..1");
      // Digit pairs start at 1, 3, 5 and 7. With 7 characters the loop stops after three pairs,
      // with 9 after four.
      for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) v[i] = static_cast<unsigned>(std::stoul(s.substr(1 + i * 2, 2), nullptr, 16));
      out = {static_cast<float>(v[0]) / 255.0f, static_cast<float>(v[1]) / 255.0f, static_cast<float>(v[2]) / 255.0f,
             static_cast<float>(v[3]) / 255.0f};
      return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      // The fourth value stays 1 when the array has only three.
      float c[4] = {1, 1, 1, 1};
      for (std::size_t i = 0; i < j.size(); ++i) {
        if (!Number(j[i], where, c[i])) return false;
      }
      out = {c[0], c[1], c[2], c[3]};
      return true;
    }
    return Expected(where, "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)])", j);
  }
  // A colour, or two colours to pick between.
  bool ColorPair(const Json& j, const std::string& where, Rgba& a, Rgba& b) {
    // One colour as an array needs three or four numbers, so an array of two whose first entry is
    // a string or an array can only be a pair. Something like [0.5, 0.5] falls through to Color
    // and is refused there.
    if (j.is_array() && j.size() == 2 && (j[0].is_string() || j[0].is_array())) {
      return Color(j[0], where + "[0]", a) && Color(j[1], where + "[1]", b);
    }
    if (!Color(j, where, a)) return false;
    // With both ends equal, the blend made at a particle's birth gives this colour whatever random
    // number it draws.
    b = a;
    return true;
  }
  bool CurveKeys(const Json& j, const std::string& where, Curve& out) {
    if (j.is_number()) {
      float v = 0.0f;
      if (!Number(j, where, v)) return false;
      // A plain number becomes one key at time 0. Evaluate then returns it for t = 0 by the first
      // key and for later t by the last key, which is the same one.
      out.count = 1;
      out.keys[0] = {0.0f, v};
      return true;
    }
    if (!j.is_array() || j.empty() || j.size() > kMaxKeys) {
      return Fail(where, "expected a number or 1 to 8 keys [[time, value], ...]");
    }
    // Start over, so the keys read here replace those the curve already holds instead of adding to
    // them.
    out.count = 0;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string at = where + "[" + std::to_string(i) + "]";
      if (!j[i].is_array() || j[i].size() != 2) return Expected(at, "[time, value]", j[i]);
      Vec2 key;
      if (!Number(j[i][0], at, key.x) || !Number(j[i][1], at, key.y)) return false;
      // The first key has no neighbour and is compared with 0, which adds nothing to the 0 to 1
      // check. Equal times pass, so a curve can jump.
      if (!Times(at, key.x, out.count > 0 ? out.keys[static_cast<std::size_t>(out.count - 1)].x : 0.0f)) return false;
      out.keys[static_cast<std::size_t>(out.count++)] = key;
    }
    return true;
  }
  bool ColorKeys(const Json& j, const std::string& where, Gradient& out) {
    if (!j.is_array() || j.empty() || j.size() > kMaxKeys) {
      return Fail(where, "expected 1 to 8 keys [[time, colour], ...]");
    }
    // Only the colour keys are reset. The gradient's alpha curve is filled from a separate field
    // and must stay untouched.
    out.colorCount = 0;
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string at = where + "[" + std::to_string(i) + "]";
      if (!j[i].is_array() || j[i].size() != 2) return Expected(at, "[time, colour]", j[i]);
      float t = 0.0f;
      Rgba c;
      if (!Number(j[i][0], at, t) || !Color(j[i][1], at, c)) return false;
      if (!Times(at, t, out.colorCount > 0 ? out.colorTimes[static_cast<std::size_t>(out.colorCount - 1)] : 0.0f)) {
        return false;
      }
      out.colorTimes[static_cast<std::size_t>(out.colorCount)] = t;
      // The key's alpha is not kept; transparency over a particle's life comes from the alpha
      // curve alone.
      out.colors[static_cast<std::size_t>(out.colorCount++)] = Vec3(c.r, c.g, c.b);
    }
    return true;
  }
  // N is taken from the table passed in, so a new table entry is accepted and also listed in the
  // error message without a change here. Names must match exactly, upper and lower case included.
  template <class E, std::size_t N>
  bool Name(const Json& j, const std::string& where, const std::pair<const char*, E> (&names)[N], E& out) {
    std::string list;
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      for (const auto& [name, value] : names) {
        if (s == name) {
          out = value;
          return true;
        }
      }
    }
    // Reached only when nothing matched, so the list of names is not built for good input.
    for (const auto& [name, value] : names) list += (list.empty() ? "" : ", ") + std::string("\"") + name + "\"";
    return Fail(where, "expected one of " + list + (j.is_string() ? ", got \"" + j.get<std::string>() + "\"" : ""));
  }
  bool Object(const Json& j, const std::string& where) {
    return j.is_object() ? true : Expected(where, "an object", j);
  }
  // Refusing unknown keys turns a misspelt field into an error instead of a default nobody
  // notices. At the top level the path is empty and the key stands alone, without a leading dot.
  bool Unknown(const std::string& where, const std::string& key) {
    return Fail(where.empty() ? key : where + "." + key, "unknown field");
  }

 private:
  // Particles look up their curves with age divided by lifetime, which runs from 0 to 1, and
  // Evaluate stops at the first key at or after that time. Both rules are needed for that search
  // to be right.
  bool Times(const std::string& at, float t, float previous) {
    if (t < 0.0f || t > 1.0f) return Fail(at, "key times run from 0 to 1");
    if (t < previous) return Fail(at, "key times must not go back");
    return true;
  }
  std::string* error_;
};

// These tables pair the exact spelling in the JSON with the value it stores; Reader::Name searches
// them.
constexpr std::pair<const char*, ShapeType> kShapes[] = {
    {"point", ShapeType::Point}, {"sphere", ShapeType::Sphere}, {"hemisphere", ShapeType::Hemisphere},
    {"circle", ShapeType::Circle}, {"ring", ShapeType::Ring},     {"edge", ShapeType::Edge},
    {"cone", ShapeType::Cone},   {"box", ShapeType::Box}};
constexpr std::pair<const char*, Space> kSpaces[] = {
    {"local", Space::Local}, {"world", Space::World}, {"screen", Space::Screen}};
constexpr std::pair<const char*, RenderMode> kRenderModes[] = {
    {"billboard", RenderMode::Billboard}, {"stretched", RenderMode::Stretched}, {"horizontal", RenderMode::Horizontal}};
constexpr std::pair<const char*, Blend> kBlends[] = {{"alpha", Blend::Alpha}, {"additive", Blend::Additive}};
constexpr std::pair<const char*, Sprite> kSprites[] = {{"dot", Sprite::Dot},     {"disc", Sprite::Disc},
                                                       {"ring", Sprite::Ring},   {"puff", Sprite::Puff},
                                                       {"spark", Sprite::Spark}, {"star", Sprite::Star}};
constexpr std::pair<const char*, Sort> kSorts[] = {
    {"oldestFirst", Sort::OldestFirst}, {"youngestFirst", Sort::YoungestFirst}, {"distance", Sort::Distance}};

bool ReadShape(Reader& r, const Json& j, const std::string& where, Shape& s) {
  if (!r.Object(j, where)) return false;
  for (const auto& [key, v] : j.items()) {
    const std::string at = where + "." + key;
    bool ok = true;
    if (key == "type") ok = r.Name(v, at, kShapes, s.type);
    else if (key == "radius") ok = r.Number(v, at, s.radius);
    else if (key == "thickness") ok = r.Number(v, at, s.thickness);
    else if (key == "angle") ok = r.Number(v, at, s.angle);
    else if (key == "arc") ok = r.Number(v, at, s.arc);
    else if (key == "size") ok = r.Vector(v, at, s.size);
    else if (key == "position") ok = r.Vector(v, at, s.position);
    else if (key == "rotation") ok = r.Vector(v, at, s.rotation);
    else if (key == "randomDirection") ok = r.Number(v, at, s.randomDirection);
    else ok = r.Unknown(where, key);
    if (!ok) return false;
  }
  // These checks run on the finished shape, so they see defaults as well as values from the file.
  if (s.radius < 0.0f) return r.Fail(where + ".radius", "must not be negative");
  if (s.thickness < 0.0f || s.thickness > 1.0f) return r.Fail(where + ".thickness", "runs from 0 to 1");
  if (s.angle < 0.0f || s.angle > 90.0f) return r.Fail(where + ".angle", "runs from 0 to 90 degrees");
  if (s.arc <= 0.0f || s.arc > 360.0f) return r.Fail(where + ".arc", "runs above 0 up to 360 degrees");
  if (s.randomDirection < 0.0f || s.randomDirection > 1.0f) return r.Fail(where + ".randomDirection", "runs from 0 to 1");
  // With thickness 0 SampleShape places particles exactly at the radius, which is what makes a
  // ring differ from a circle. Doing it after the loop overrides a thickness from the file,
  // whichever key came first.
  if (s.type == ShapeType::Ring) s.thickness = 0.0f;
  return true;
}

bool ReadBursts(Reader& r, const Json& j, const std::string& where, std::vector<Burst>& out) {
  if (!j.is_array()) return r.Expected(where, "an array of bursts", j);
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    if (!r.Object(j[i], at)) return false;
    // A fresh Burst for each entry, so a field left out takes its default and not the value of the
    // entry before.
    Burst b;
    for (const auto& [key, v] : j[i].items()) {
      bool ok = true;
      if (key == "time") ok = r.Number(v, at + ".time", b.time);
      else if (key == "count") ok = r.IntRange(v, at + ".count", b.minCount, b.maxCount);
      else if (key == "cycles") ok = r.Int(v, at + ".cycles", b.cycles);
      else if (key == "interval") ok = r.Number(v, at + ".interval", b.interval);
      else ok = r.Unknown(at, key);
      if (!ok) return false;
    }
    if (b.time < 0.0f) return r.Fail(at + ".time", "must not be negative");
    // EmitWindow walks through every cycle of every burst for each window, so the upper limit also
    // bounds that loop.
    if (b.cycles < 1 || b.cycles > 1000) return r.Fail(at + ".cycles", "runs from 1 to 1000");
    // A single burst needs no interval. Repeats without one would all fire at the same moment;
    // time 0.5 with 3 cycles and interval 0.2 fires at 0.5, 0.7 and 0.9.
    if (b.cycles > 1 && !(b.interval > 0.0f)) return r.Fail(at + ".interval", "must be above 0 for repeated bursts");
    out.push_back(b);
  }
  return true;
}

bool ReadEmitter(Reader& r, const Json& j, const std::string& where, Emitter& e) {
  if (!r.Object(j, where)) return false;
  for (const auto& [key, v] : j.items()) {
    const std::string at = where + "." + key;
    bool ok = true;
    // The text of "about" is checked for its type and then dropped. "alphaOverLifetime" fills the
    // alpha curve inside colorOverLifetime, which ColorKeys leaves alone, so those two keys can
    // come in either order.
    if (key == "about") ok = v.is_string() || r.Expected(at, "a string", v);
    else if (key == "name") ok = v.is_string() ? (e.name = v.get<std::string>(), true) : r.Expected(at, "a string", v);
    else if (key == "maxParticles") ok = r.Int(v, at, e.maxParticles);
    else if (key == "rate") ok = r.Number(v, at, e.rate);
    else if (key == "bursts") ok = ReadBursts(r, v, at, e.bursts);
    else if (key == "lifetime") ok = r.Range(v, at, e.lifetime);
    else if (key == "startSpeed") ok = r.Range(v, at, e.startSpeed);
    else if (key == "startSize") ok = r.Range(v, at, e.startSize);
    else if (key == "aspect") ok = r.Number(v, at, e.aspect);
    else if (key == "startRotation") ok = r.Range(v, at, e.startRotation);
    else if (key == "rotationSpeed") ok = r.Range(v, at, e.rotationSpeed);
    else if (key == "startColor") ok = r.ColorPair(v, at, e.startColorA, e.startColorB);
    else if (key == "shape") ok = ReadShape(r, v, at, e.shape);
    else if (key == "gravity") ok = r.Number(v, at, e.gravity);
    else if (key == "drag") ok = r.Number(v, at, e.drag);
    else if (key == "sizeOverLifetime") ok = r.CurveKeys(v, at, e.sizeOverLifetime);
    else if (key == "colorOverLifetime") ok = r.ColorKeys(v, at, e.colorOverLifetime);
    else if (key == "alphaOverLifetime") ok = r.CurveKeys(v, at, e.colorOverLifetime.alpha);
    else if (key == "space") ok = r.Name(v, at, kSpaces, e.space);
    else if (key == "render") ok = r.Name(v, at, kRenderModes, e.render);
    else if (key == "lengthScale") ok = r.Number(v, at, e.lengthScale);
    else if (key == "speedScale") ok = r.Number(v, at, e.speedScale);
    else if (key == "blend") ok = r.Name(v, at, kBlends, e.blend);
    else if (key == "sprite") ok = r.Name(v, at, kSprites, e.sprite);
    else if (key == "sort") ok = r.Name(v, at, kSorts, e.sort);
    else if (key == "queue") ok = r.Int(v, at, e.queue);
    else if (key == "overlayOrder") ok = r.Int(v, at, e.overlayOrder);
    else if (key == "depthPull") ok = r.Number(v, at, e.depthPull);
    else ok = r.Unknown(where, key);
    if (!ok) return false;
  }
  if (e.maxParticles < 1 || e.maxParticles > kMaxParticlesPerEmitter) {
    return r.Fail(where + ".maxParticles", "runs from 1 to " + std::to_string(kMaxParticlesPerEmitter));
  }
  if (e.rate < 0.0f) return r.Fail(where + ".rate", "must not be negative");
  if (e.rate == 0.0f && e.bursts.empty()) return r.Fail(where, "emits nothing: give it a rate or bursts");
  // Drawing divides age by lifetime, so the lower limit keeps that division away from zero.
  if (e.lifetime.min < 0.01f || e.lifetime.max < e.lifetime.min) {
    return r.Fail(where + ".lifetime", "expected at least 0.01 s, min <= max");
  }
  // Both ends are tested because Range does not order them; testing the minimum alone would let
  // [1, -1] through.
  if (e.startSize.min < 0.0f || e.startSize.max < 0.0f) return r.Fail(where + ".startSize", "must not be negative");
  if (!(e.aspect > 0.0f)) return r.Fail(where + ".aspect", "must be above 0");
  if (e.drag < 0.0f) return r.Fail(where + ".drag", "must not be negative");
  if (!(e.depthPull >= 0.0f && e.depthPull <= 10.0f)) return r.Fail(where + ".depthPull", "runs from 0 to 10");
  if (e.queue <= 2500 || e.queue > limits::kMaxRenderQueue) {
    return r.Fail(where + ".queue", "particles draw in a transparent queue, above 2500 and at most " +
                                        std::to_string(limits::kMaxRenderQueue));
  }
  return true;
}

}  // namespace

bool ParseEffect(std::string_view text, Effect& out, std::string* error) {
  // Reader::Fail writes only into an empty string, so text left from an earlier call must go
  // first.
  if (error != nullptr) error->clear();
  Json j;
  std::string why;
  if (!ParseJson(text, j, &why)) {
    if (error != nullptr) *error = why;
    return false;
  }
  Reader r(error);
  if (!j.is_object()) return r.Expected("the effect", "an object", j);
  Effect e;
  // The name belongs to the caller, which sets it before the call. It is carried over here because
  // the move at the end replaces the whole of out.
  e.name = out.name;
  bool haveEmitters = false;
  for (const auto& [key, v] : j.items()) {
    bool ok = true;
    if (key == "about") {
      ok = v.is_string() || r.Expected(key, "a string", v);
    } else if (key == "duration") {
      ok = r.Number(v, key, e.duration);
    } else if (key == "loop") {
      ok = r.Bool(v, key, e.loop);
    } else if (key == "startDelay") {
      ok = r.Number(v, key, e.startDelay);
    } else if (key == "emitters") {
      // The flag records that the key was there at all. An empty list is refused just below with
      // its own message.
      haveEmitters = true;
      if (!v.is_array() || v.empty() || v.size() > kMaxEmitters) {
        ok = r.Fail(key, "expected 1 to " + std::to_string(kMaxEmitters) + " emitters");
      }
      // The loop tests ok first, so a value that failed the size check is not walked, and reading
      // stops at the first bad emitter.
      for (std::size_t i = 0; ok && i < v.size(); ++i) {
        Emitter em;
        ok = ReadEmitter(r, v[i], "emitters[" + std::to_string(i) + "]", em);
        if (ok) e.emitters.push_back(std::move(em));
      }
    } else {
      ok = r.Unknown("", key);
    }
    if (!ok) return false;
  }
  if (!haveEmitters) return r.Fail("emitters", "missing: an effect has 1 to 8 emitters");
  if (e.duration < 0.01f || e.duration > 3600.0f) return r.Fail("duration", "runs from 0.01 to 3600 s");
  if (e.startDelay < 0.0f) return r.Fail("startDelay", "must not be negative");
  // This waits until all keys are read, since duration may come after the emitters.
  for (std::size_t i = 0; i < e.emitters.size(); ++i) {
    for (const Burst& b : e.emitters[i].bursts) {
      // Only the first firing is compared, so later repeats may lie past the end and then do not
      // fire. A burst exactly at the end passes, because the window that closes a cycle includes
      // its end.
      if (b.time > e.duration) {
        return r.Fail("emitters[" + std::to_string(i) + "].bursts", "a burst after the end of the cycle never fires");
      }
    }
  }
  // The caller's effect is replaced only here, so a failed parse leaves it as it was.
  out = std::move(e);
  return true;
}

namespace {
// One mutex guards the map. A null entry marks a name that failed to load, and std::less<> allows
// a search by string_view without building a string first.
struct Cache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const Effect>, std::less<>> loaded;
};
// A static inside a function is built on first use, and the language makes that happen once even
// with several threads, so the cache does not depend on start-up order.
Cache& TheCache() {
  static Cache cache;
  return cache;
}
}  // namespace

std::shared_ptr<const Effect> LoadEffect(std::string_view name) {
  Cache& c = TheCache();
  // The lock is held through reading and parsing as well. Two threads asking for the same name
  // therefore read the file once, at the cost of other names waiting meanwhile.
  std::lock_guard lock(c.mutex);
  // A hit may be null, which repeats the earlier failure without another log line.
  if (const auto it = c.loaded.find(name); it != c.loaded.end()) return it->second;
  const std::string file = "effects/" + std::string(name) + ".json";
  std::shared_ptr<const Effect> result;
  std::string text;
  std::string why;
  if (!assets::ReadFile(assets::Path(file), text, &why)) {
    log::Errorf("particle effect \"%s\": cannot read %s: %s", std::string(name).c_str(), file.c_str(), why.c_str());
  } else {
    auto e = std::make_shared<Effect>();
    // Set before parsing, because ParseEffect carries this name over into the finished effect.
    e->name = std::string(name);
    if (ParseEffect(text, *e, &why)) {
      result = std::move(e);
    } else {
      log::Errorf("particle effect \"%s\" (%s): %s", std::string(name).c_str(), file.c_str(), why.c_str());
    }
  }
  // A broken name is remembered too, so it is reported once and not re-read.
  c.loaded.emplace(std::string(name), result);
  return result;
}

// Systems that hold an effect keep it alive through their shared pointer. The next LoadEffect of
// any name goes back to the file, and names that failed get another try.
void ClearEffectCache() {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  c.loaded.clear();
}

}  // namespace pasture::particles
