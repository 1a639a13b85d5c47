/*
 * Records the input, frame steps, screen sizes and save of a run into a Replay, turns that into
 * JSON and back, and feeds it to the input layer again. While recording, BeginFrame sets the frame
 * number that the feed observer stamps on each event, and Finish trims the lists to the frames
 * played. ReplayToJson and ReplayFromJson are two halves of one format, so a change to one needs
 * the same change in the other. Reading goes from file size to JSON syntax to fields to version,
 * and the first failure ends it with one message. ReplayPlayer relies on the frame order that
 * reading enforces.
 */
#include "app/desktop/Replay.h"

#include "app/desktop/Version.h"
#include "platform/files/Files.h"
#include "platform/files/Limits.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace pasture::desktop {
namespace {

// Written by ReplayToJson and demanded by ReplayFromJson, so changing it makes existing replay
// files unreadable.
constexpr const char* kMagic = "pasture";

// Event kinds by name, so that a replay reads in a text editor.
constexpr std::array<const char*, 9> kKindNames = {"down", "move", "up", "cancel", "mouse", "button",
                                                   "wheel", "key", "focus"};

// The enum's value is the index, unchecked: kKindNames has to keep the order of input::FeedKind,
// and a new kind needs its name at the same place.
const char* KindName(input::FeedKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

// The inverse of KindName, by exact match; an unknown name leaves `out` as it was.
bool KindFrom(const std::string& name, input::FeedKind& out) {
  for (std::size_t i = 0; i < kKindNames.size(); ++i) {
    if (name == kKindNames[i]) {
      out = static_cast<input::FeedKind>(i);
      return true;
    }
  }
  return false;
}

// Two digits a byte, the high half first: 79 becomes "4f". No bytes give an empty text, which
// reads back as an empty save and not as a missing one.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    s.push_back(kDigits[b >> 4]);
    s.push_back(kDigits[b & 15]);
  }
  return s;
}

// Takes capitals as well, though Hex writes small letters; -1 marks anything that is no digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reading: each check names the field it refuses.
class Checker {
 public:
  // Keeps a reference to the caller's string, which has to outlive the checker.
  explicit Checker(std::string& error) : error_(error) {}

  // Returns false in every case, so that a check can report and leave in one statement.
  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }
  // `is` is the Json type test the value has to pass, such as &Json::is_string. The pointer
  // returned leads into `object` and holds only while that lives unchanged; on nullptr the error
  // is already set.
  const Json* Field(const Json& object, const char* key, bool (Json::*is)() const, const char* what) {
    const auto it = object.find(key);
    if (it == object.end()) {
      Fail(std::string("\"") + key + "\" is missing");
      return nullptr;
    }
    if (!((*it).*is)()) {
      Fail(std::string("\"") + key + "\" is " + JsonKind(*it) + ", not " + what);
      return nullptr;
    }
    return &*it;
  }
  bool Whole(const Json& v, std::uint64_t max, std::uint64_t& out, const std::string& name) {
    // A whole number may be stored as unsigned or as signed, so both are taken when not negative;
    // 4.0 is stored as a floating number and refused.
    if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<std::int64_t>() >= 0)) {
      return Fail(name + " is not a whole number of 0 or more");
    }
    // Set before the limit is tested, so after a failure `out` may hold a number past `max`.
    out = v.get<std::uint64_t>();
    if (out > max) return Fail(name + " is past its limit of " + std::to_string(max));
    return true;
  }
  bool Number(const Json& v, double min, double max, double& out, const std::string& name) {
    if (!v.is_number()) return Fail(name + " is not a number");
    out = v.get<double>();
    // NaN compares false with both bounds, so it needs the isfinite test to be refused.
    if (!std::isfinite(out) || out < min || out > max) {
      return Fail(name + " is out of its range " + Range(min, max));
    }
    return true;
  }
  bool Size(const Json& v, Vec2i& out, const std::string& name) {
    std::uint64_t w = 0;
    std::uint64_t h = 0;
    if (!v.is_array() || v.size() != 2) return Fail(name + " is not [width, height]");
    if (!Whole(v[0], limits::kMaxScreenPixels, w, name + " width") ||
        !Whole(v[1], limits::kMaxScreenPixels, h, name + " height")) {
      return false;
    }
    // Whole lets 0 through, so an empty side is caught here. `out` is set only when both sides are
    // within 1..kMaxScreenPixels, which the casts to int rely on.
    if (w == 0 || h == 0) return Fail(name + " has no area");
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
  }

 private:
  static std::string Range(double min, double max) {
    char text[64];
    std::snprintf(text, sizeof text, "%g..%g", min, max);
    return text;
  }
  std::string& error_;
};

// Checks one event array and fills `out` from it. The helpers below index `e` without looking at
// its length, so each case calls want() first and lets && stop the rest when the count is wrong.
bool ReadEvent(const Json& e, std::size_t index, std::uint64_t frames, std::uint64_t previousFrame,
               ReplayEvent& out, Checker& c) {
  const std::string name = "event " + std::to_string(index);
  if (!e.is_array() || e.size() < 2 || !e[1].is_string()) return c.Fail(name + " is not [frame, kind, ...]");
  // Frames count from 0: with 4810 frames the last one an event may name is 4809. The test for 0
  // keeps the subtraction from wrapping round to a huge limit.
  if (!c.Whole(e[0], frames == 0 ? 0 : frames - 1, out.frame, name + "'s frame")) return false;
  // Several events may share a frame, but none may go back, because ReplayPlayer::Feed stops at
  // the first event of a later frame.
  if (out.frame < previousFrame) return c.Fail(name + " goes back to an earlier frame");
  input::FeedEvent& f = out.event;
  if (!KindFrom(e[1].get<std::string>(), f.kind)) return c.Fail(name + " is of no known kind");
  // `n` counts the frame and the kind too, so a touch with finger, x and y has 5 parts.
  const auto want = [&](std::size_t n) {
    return e.size() == n ? true : c.Fail(name + " has " + std::to_string(e.size()) + " parts, not " + std::to_string(n));
  };
  const double far = limits::kMaxScreenPixels;
  double x = 0;
  double y = 0;
  double v = 0;
  // `at` is the index of x, with y right after it. The range is checked as double before the
  // values are narrowed to float; negative positions are taken.
  const auto position = [&](std::size_t at) {
    if (!c.Number(e[at], -far, far, x, name + "'s x") || !c.Number(e[at + 1], -far, far, y, name + "'s y")) {
      return false;
    }
    f.position = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  };
  // Any signed 64-bit number will do: the finger is an identity and not an index here.
  const auto finger = [&] {
    if (!e[2].is_number_integer()) return c.Fail(name + "'s finger is not a whole number");
    f.finger = e[2].get<std::int64_t>();
    return true;
  };
  // The number 0 or 1, as ReplayToJson writes it; true and false are refused.
  const auto pressed = [&](std::size_t at) {
    if (!e[at].is_number_integer() || (e[at].get<std::int64_t>() != 0 && e[at].get<std::int64_t>() != 1)) {
      return c.Fail(name + "'s pressed is not 0 or 1");
    }
    f.pressed = e[at].get<std::int64_t>() == 1;
    return true;
  };
  std::uint64_t code = 0;
  switch (f.kind) {
    case input::FeedKind::TouchDown:
    case input::FeedKind::TouchMove:
    case input::FeedKind::TouchUp:
      return want(5) && finger() && position(3);
    case input::FeedKind::TouchCancel:
      return want(3) && finger();
    case input::FeedKind::MouseMove:
      return want(4) && position(2);
    case input::FeedKind::MouseButton:
      // The highest button code let through is Middle's, so a button added after it in the enum
      // needs a new limit here.
      if (!want(6) || !c.Whole(e[2], static_cast<std::uint64_t>(input::MouseButton::Middle), code, name + "'s button")) {
        return false;
      }
      f.code = static_cast<std::int32_t>(code);
      return pressed(3) && position(4);
    case input::FeedKind::Wheel:
      if (!want(3) || !c.Number(e[2], -1000.0, 1000.0, v, name + "'s notches")) return false;
      f.notches = static_cast<float>(v);
      return true;
    case input::FeedKind::Key:
      // Count itself is no key, so the highest code let through is one below it.
      if (!want(4) || !c.Whole(e[2], static_cast<std::uint64_t>(input::Key::Count) - 1, code, name + "'s key")) {
        return false;
      }
      f.code = static_cast<std::int32_t>(code);
      return pressed(3);
    case input::FeedKind::FocusLost:
      return want(2);
  }
  // Reached only when a kind has a name in kKindNames but no case above.
  return c.Fail(name + " is of no known kind");
}

}  // namespace

// Checks nothing: a replay with values out of range is written as it stands and refused on
// reading. The order of the parts in each event is the one ReadEvent indexes by.
Json ReplayToJson(const Replay& r) {
  Json j = Json::object();
  j["replay"] = kMagic;
  j["version"] = r.version;
  j["scene"] = r.scene;
  j["boot"] = r.boot;
  j["seed"] = r.seed;
  j["frames"] = r.frames;
  // Writes either "dt" or "steps" and never both; the reader chooses by whether "steps" is there.
  if (r.steps.empty()) {
    j["dt"] = r.dt;
  } else {
    Json steps = Json::array();
    for (float s : r.steps) steps.push_back(s);
    j["steps"] = std::move(steps);
  }
  j["screen"] = Json::array({r.screen.x, r.screen.y});
  Json resizes = Json::array();
  for (const ReplayResize& s : r.resizes) resizes.push_back(Json::array({s.frame, s.size.x, s.size.y}));
  j["resizes"] = std::move(resizes);
  // null means that the run found no save, while an empty text means a save of no bytes.
  j["save"] = r.save ? Json(Hex(*r.save)) : Json(nullptr);
  Json events = Json::array();
  for (const ReplayEvent& re : r.events) {
    const input::FeedEvent& e = re.event;
    Json a = Json::array({re.frame, KindName(e.kind)});
    switch (e.kind) {
      case input::FeedKind::TouchDown:
      case input::FeedKind::TouchMove:
      case input::FeedKind::TouchUp:
        a.push_back(e.finger);
        a.push_back(e.position.x);
        a.push_back(e.position.y);
        break;
      case input::FeedKind::TouchCancel:
        a.push_back(e.finger);
        break;
      case input::FeedKind::MouseMove:
        a.push_back(e.position.x);
        a.push_back(e.position.y);
        break;
      case input::FeedKind::MouseButton:
        a.push_back(e.code);
        a.push_back(e.pressed ? 1 : 0);
        a.push_back(e.position.x);
        a.push_back(e.position.y);
        break;
      case input::FeedKind::Wheel:
        a.push_back(e.notches);
        break;
      case input::FeedKind::Key:
        a.push_back(e.code);
        a.push_back(e.pressed ? 1 : 0);
        break;
      case input::FeedKind::FocusLost:
        break;
    }
    events.push_back(std::move(a));
  }
  j["events"] = std::move(events);
  return j;
}

// Works straight on `out`, which is reset first and left partly filled on failure, so use it only
// after true.
bool ReplayFromJson(const Json& j, Replay& out, std::string& error) {
  Checker c(error);
  out = Replay{};
  if (!j.is_object()) return c.Fail("not a JSON object");
  const Json* magic = c.Field(j, "replay", &Json::is_string, "a text");
  if (magic == nullptr) return false;
  if (magic->get<std::string>() != kMagic) return c.Fail("not a replay of this game");
  const Json* version = c.Field(j, "version", &Json::is_string, "a text");
  // Each lookup runs only if the one before it succeeded. The error therefore names the first bad
  // field, and the single test of `events` at the end covers the whole chain.
  const Json* scene = version ? c.Field(j, "scene", &Json::is_string, "a text") : nullptr;
  const Json* boot = scene ? c.Field(j, "boot", &Json::is_boolean, "true or false") : nullptr;
  // Any number passes here; Whole refuses -1 or 1.5 later with its own message.
  const Json* seed = boot ? c.Field(j, "seed", &Json::is_number, "a number") : nullptr;
  const Json* frames = seed ? c.Field(j, "frames", &Json::is_number, "a number") : nullptr;
  const Json* screen = frames ? c.Field(j, "screen", &Json::is_array, "an array") : nullptr;
  const Json* resizes = screen ? c.Field(j, "resizes", &Json::is_array, "an array") : nullptr;
  const Json* events = resizes ? c.Field(j, "events", &Json::is_array, "an array") : nullptr;
  if (events == nullptr) return false;
  out.version = version->get<std::string>();
  out.scene = scene->get<std::string>();
  if (out.scene.empty() || out.scene.size() > 64) return c.Fail("\"scene\" is not a scene name");
  out.boot = boot->get<bool>();
  if (!c.Whole(*seed, UINT64_MAX, out.seed, "\"seed\"")) return false;
  if (!c.Whole(*frames, static_cast<std::uint64_t>(limits::kMaxReplayFrames), out.frames, "\"frames\"")) return false;
  // Has to come before the resizes and events, whose last allowed frame is frames - 1 and would
  // wrap at 0.
  if (out.frames == 0) return c.Fail("\"frames\" is 0: nothing to play");
  if (!c.Size(*screen, out.screen, "\"screen\"")) return false;

  const auto steps = j.find("steps");
  // A null "steps" counts as none, and then "dt" is required.
  if (steps != j.end() && !steps->is_null()) {
    if (!steps->is_array()) return c.Fail("\"steps\" is not an array");
    // Comparing with the frame count, already held to kMaxReplayFrames, also bounds the reserve
    // below.
    if (steps->size() != out.frames) return c.Fail("\"steps\" does not hold one step per frame");
    out.steps.reserve(steps->size());
    for (std::size_t i = 0; i < steps->size(); ++i) {
      double s = 0;
      if (!c.Number((*steps)[i], 0.0001, 1.0, s, "step " + std::to_string(i))) return false;
      out.steps.push_back(static_cast<float>(s));
    }
  } else {
    const Json* dt = c.Field(j, "dt", &Json::is_number, "a number");
    if (dt == nullptr || !c.Number(*dt, 0.001, 1.0, out.dt, "\"dt\"")) return false;
  }

  if (resizes->size() > static_cast<std::size_t>(limits::kMaxReplayEvents)) return c.Fail("too many resizes");
  for (std::size_t i = 0; i < resizes->size(); ++i) {
    const Json& r = (*resizes)[i];
    const std::string name = "resize " + std::to_string(i);
    ReplayResize resize;
    if (!r.is_array() || r.size() != 3) return c.Fail(name + " is not [frame, width, height]");
    if (!c.Whole(r[0], out.frames - 1, resize.frame, name + "'s frame")) return false;
    // Puts width and height into an array of their own, the shape Size expects: [300, 1280, 720]
    // is checked as [1280, 720].
    if (!c.Size(Json::array({r[1], r[2]}), resize.size, name)) return false;
    // Two resizes in one frame are allowed; on playback the later one counts.
    if (!out.resizes.empty() && resize.frame < out.resizes.back().frame) return c.Fail(name + " goes back");
    out.resizes.push_back(resize);
  }

  if (const auto save = j.find("save"); save != j.end() && !save->is_null()) {
    if (!save->is_string()) return c.Fail("\"save\" is not a text of hex digits");
    const std::string& hex = save->get_ref<const std::string&>();
    // Two digits make a byte, so an odd length cannot be right. The limit is tested before the
    // buffer is allocated.
    if (hex.size() % 2 != 0 || hex.size() / 2 > static_cast<std::size_t>(limits::kMaxReplaySaveBytes)) {
      return c.Fail("\"save\" is not a save file's hex digits within the limit");
    }
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const int hi = HexDigit(hex[2 * i]);
      const int lo = HexDigit(hex[2 * i + 1]);
      if (hi < 0 || lo < 0) return c.Fail("\"save\" holds something but hex digits");
      // "4f" gives 4 and 15, so 4 * 16 + 15 = 79.
      bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out.save = std::move(bytes);
  }

  if (events->size() > static_cast<std::size_t>(limits::kMaxReplayEvents)) {
    return c.Fail("more events than the limit of " + std::to_string(limits::kMaxReplayEvents));
  }
  out.events.reserve(events->size());
  std::uint64_t previous = 0;
  // `previous` carries each event's frame on to the next check; starting at 0, it lets the first
  // event name any frame played.
  for (std::size_t i = 0; i < events->size(); ++i) {
    ReplayEvent e;
    if (!ReadEvent((*events)[i], i, out.frames, previous, e, c)) return false;
    previous = e.frame;
    out.events.push_back(e);
  }
  return true;
}

// Puts the file's name in front of whatever reason the steps below give. `out` may already be
// filled when false comes back, as the version is compared last.
bool ReadReplay(const std::string& path, Replay& out, std::string& error) {
  const std::string where = "replay " + path + ": ";
  // The size first, so that a huge file is refused before it is read.
  struct stat st {};
  // If stat fails or the path is no regular file, this passes it on, and ReadBytes gives the
  // reason if it cannot read it.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > limits::kMaxReplayBytes) {
    error = where + "larger than the limit of " + std::to_string(limits::kMaxReplayBytes) + " bytes";
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (!files::ReadBytes(path, bytes, &why)) {
    error = where + why;
    return false;
  }
  // The size is tested again on what was read, since the file may have grown or be of a kind the
  // first check skips.
  if (bytes.size() > static_cast<std::size_t>(limits::kMaxReplayBytes)) {
    error = where + "larger than the limit of " + std::to_string(limits::kMaxReplayBytes) + " bytes";
    return false;
  }
  Json j;
  if (!ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), j, &why)) {
    error = where + "damaged: " + why;
    return false;
  }
  if (!ReplayFromJson(j, out, why)) {
    error = where + "damaged: " + why;
    return false;
  }
  // The texts have to match exactly, commit included where the version names one.
  if (out.version != Version()) {
    error = where + "made by version " + out.version + ", this is version " + Version() +
            "; a replay plays the same only on the build that made it";
    return false;
  }
  return true;
}

bool WriteReplay(const std::string& path, const Replay& replay, std::string& error) {
  const std::string text = DumpJson(ReplayToJson(replay));
  std::string why;
  // Points into `text`, which has to stay unchanged until the write is done.
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  if (!files::WriteReplacing(path, std::span<const std::uint8_t>(data, text.size()), &why)) {
    error = "replay " + path + ": " + why;
    return false;
  }
  return true;
}

std::string SaveFileIn(const std::string& dataFolder) {
  // SaveDataManager's folder and file names as the game's scenes leave them.
  return dataFolder + "/SaveData/SaveData.dat";
}

// With no file, a failed read or a save past the limit, replay.save stays as the caller had it and
// nothing is reported. An empty file still counts as a save, of no bytes.
void KeepSave(const std::string& dataFolder, Replay& replay) {
  std::vector<std::uint8_t> bytes;
  const std::string file = SaveFileIn(dataFolder);
  if (files::Exists(file) && files::ReadBytes(file, bytes, nullptr) &&
      bytes.size() <= static_cast<std::size_t>(limits::kMaxReplaySaveBytes)) {
    replay.save = std::move(bytes);
  }
}

bool RestoreSave(const Replay& replay, const std::string& dataFolder, std::string& error) {
  // Without a save in the replay the folder is not touched, so a save file already in it stays.
  if (!replay.save) return true;
  // The same folder as in SaveFileIn, spelled out a second time: the two have to change together.
  if (!files::CreateFolders(dataFolder + "/SaveData", &error)) return false;
  return files::WriteReplacing(SaveFileIn(dataFolder), *replay.save, &error);
}

ReplayRecorder::ReplayRecorder(Replay& replay, bool variableSteps) : replay_(replay), variableSteps_(variableSteps) {
  replay_.version = Version();
  // A stage's worth of autoplay presses without growing.
  replay_.events.reserve(16384);
  // The observer holds `this`, which is why the recorder cannot be copied, and `replay` has to
  // outlive it. Events fed before the first BeginFrame are stamped with frame 0.
  input::SetFeedObserver([this](const input::FeedEvent& e) { replay_.events.push_back({frame_, e}); });
}

// Takes the observer away before the object it points to is gone. This clears whichever observer
// is set, so only one recorder should live at a time.
ReplayRecorder::~ReplayRecorder() { input::SetFeedObserver(nullptr); }

// The first call gives the replay its starting screen; later ones add a resize only on a change. A
// run at 1920x1080 that turns to 1280x720 at frame 300 holds one resize, {300, 1280x720}.
void ReplayRecorder::BeginFrame(std::uint64_t frame, float dt, Vec2i screen) {
  frame_ = frame;
  if (variableSteps_) replay_.steps.push_back(dt);
  if (!sized_) {
    replay_.screen = screen;
    sized_ = true;
  } else {
    const Vec2i last = replay_.resizes.empty() ? replay_.screen : replay_.resizes.back().size;
    if (screen != last) replay_.resizes.push_back({frame, screen});
  }
}

void ReplayRecorder::Finish(std::uint64_t frames) {
  replay_.frames = frames;
  // ReplayFromJson demands exactly one step per frame: a step begun but not counted is cut, and
  // missing ones are filled with dt.
  if (variableSteps_) replay_.steps.resize(frames, static_cast<float>(replay_.dt));
  // Events fed after the last frame began (none in a finished run) would
  // name a frame that is never played.
  while (!replay_.events.empty() && replay_.events.back().frame >= frames) replay_.events.pop_back();
  while (!replay_.resizes.empty() && replay_.resizes.back().frame >= frames) replay_.resizes.pop_back();
}

// Call it with rising frame numbers from 0, since the two cursors only move forward; playing again
// takes a new player.
void ReplayPlayer::Feed(std::uint64_t frame, std::optional<Vec2i>& screen) {
  screen.reset();
  if (frame == 0) screen = replay_.screen;
  // Of several resizes due, the last one wins, and one at frame 0 replaces the starting screen.
  // With <= a skipped frame's entries are caught up on.
  while (nextResize_ < replay_.resizes.size() && replay_.resizes[nextResize_].frame <= frame) {
    screen = replay_.resizes[nextResize_++].size;
  }
  // Hands events over in recorded order, including those that share a frame.
  while (nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame <= frame) {
    input::Feed(replay_.events[nextEvent_++].event);
  }
}

}  // namespace pasture::desktop
