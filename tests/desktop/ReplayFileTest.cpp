// Replay files: what a recording writes reads back the same; a file made by
// another version, damaged or past the limits is refused with one line that
// names the file and the fault; and a recorder hears exactly the feeds made.
#include "app/desktop/Replay.h"
#include "app/desktop/Version.h"
#include "app/lab/HeadlessRun.h"
#include "platform/files/Files.h"
#include "platform/files/Limits.h"
#include "platform/window/Input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace pasture::desktop {
namespace {

// Takes replays through disk and back, spoils them in single places to see ReadReplay refuse them,
// and feeds live input to a ReplayRecorder. Sample() is the one good replay: the refusal tests
// turn it into JSON, change it and save it with Write(), and the headless run is given files made
// the same way. Each fixture test has its own temporary folder and starts from reset input, since
// input state and the feed observer are shared by the whole process. The test of run arguments
// touches no files and needs no fixture.
class ReplayFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pasture-replay-test-XXXXXX";
    // mkdtemp writes the folder's real name over the X's, so the pattern has to be a writable
    // array and is a usable path only after this call.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    input::Reset();
  }
  void TearDown() override {
    // The observer outlives a test unless it is taken out, and would then hear the next test's
    // feeds.
    input::SetFeedObserver(nullptr);
    std::filesystem::remove_all(dir_);
  }
  // Binary mode keeps the bytes as given. The unnamed stream closes at the end of its statement,
  // so the file is complete before the path is returned.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A small replay of every kind of event, as a recording makes it.
  static Replay Sample() {
    Replay r;
    // The reader refuses any version but its own, so the sample must carry the running one to
    // count as good.
    r.version = Version();
    r.scene = "Stage01";
    r.seed = 9;
    r.frames = 5;
    r.screen = {1280, 720};
    r.resizes.push_back({3, {1920, 1080}});
    // Zero, a middle value and the highest byte: a lost leading zero or a sign error in the hex
    // text would change them.
    r.save = std::vector<std::uint8_t>{0x00, 0x7f, 0xff};
    using K = input::FeedKind;
    // Frames never go down and stay below the 5 set above, as the reader demands. The refusal
    // cases reach into this list by index (2 is the button, 3 the key, 7 the last event), so a
    // change of order here breaks them.
    r.events = {
        {0, {.kind = K::TouchDown, .finger = 3, .position = {10.25f, 20.5f}}},
        {1, {.kind = K::TouchMove, .finger = 3, .position = {11.0f, 21.0f}}},
        {1, {.kind = K::MouseButton, .position = {5.0f, 6.0f}, .code = 1, .pressed = true}},
        {2, {.kind = K::Key, .code = static_cast<std::int32_t>(input::Key::Enter), .pressed = true}},
        {2, {.kind = K::Wheel, .notches = -1.5f}},
        {3, {.kind = K::TouchCancel, .finger = 3}},
        {4, {.kind = K::MouseMove, .position = {0.1f, 1e4f}}},
        {4, {.kind = K::FocusLost}},
    };
    return r;
  }
  std::string dir_;
};

TEST_F(ReplayFile, WhatIsWrittenReadsBackEventForEvent) {
  const Replay sample = Sample();
  const std::string path = dir_ + "/run.replay";
  std::string error;
  ASSERT_TRUE(WriteReplay(path, sample, error)) << error;
  Replay back;
  ASSERT_TRUE(ReadReplay(path, back, error)) << error;
  EXPECT_EQ(back.scene, "Stage01");
  EXPECT_EQ(back.seed, 9u);
  EXPECT_EQ(back.frames, 5u);
  EXPECT_EQ(back.screen, (Vec2i{1280, 720}));
  ASSERT_EQ(back.resizes.size(), 1u);
  EXPECT_EQ(back.resizes[0].size, (Vec2i{1920, 1080}));
  EXPECT_EQ(back.save, sample.save);
  // A fatal check, because the loop below indexes both lists by the count read back.
  ASSERT_EQ(back.events.size(), sample.events.size());
  // All fields are compared for each kind, so one that a kind does not use must come back at its
  // default. The position 0.1 has no exact binary form and would show a loss of digits in the
  // text.
  for (std::size_t i = 0; i < back.events.size(); ++i) {
    SCOPED_TRACE(i);
    const input::FeedEvent& a = sample.events[i].event;
    const input::FeedEvent& b = back.events[i].event;
    EXPECT_EQ(back.events[i].frame, sample.events[i].frame);
    EXPECT_EQ(b.kind, a.kind);
    EXPECT_EQ(b.finger, a.finger);
    EXPECT_EQ(b.position, a.position);  // floats come back bit for bit
    EXPECT_EQ(b.code, a.code);
    EXPECT_EQ(b.pressed, a.pressed);
    EXPECT_EQ(b.notches, a.notches);
  }
}

TEST_F(ReplayFile, AnotherVersionOrADamagedFileIsRefusedWithOneLine) {
  struct Case {
    const char* what;
    std::function<void(Json&)> change;  // applied to a good replay's JSON
    const char* message;
  };
  // Each case spoils one thing, so the message can only come from that fault. An event is a list
  // of frame, kind, then the kind's own parts: a touch has finger, x, y, and a key has code,
  // pressed. With 5 frames the last valid frame is 4, so event 7 at frame 5 is refused; event 3
  // moved to frame 0 falls behind event 2 at frame 1. The oversized save has two hex digits more
  // than the limit allows, which is one byte too many.
  const Case cases[] = {
      {"another version", [](Json& j) { j["version"] = "0.0.1+other"; }, "made by version 0.0.1+other, this is version"},
      {"not a replay", [](Json& j) { j["replay"] = "something else"; }, "not a replay of this game"},
      {"no events", [](Json& j) { j.erase("events"); }, "\"events\" is missing"},
      {"frames as text", [](Json& j) { j["frames"] = "5"; }, "\"frames\" is a string, not a number"},
      {"no frames", [](Json& j) { j["frames"] = 0; }, "nothing to play"},
      {"too many frames", [](Json& j) { j["frames"] = limits::kMaxReplayFrames + 1; }, "\"frames\" is past its limit"},
      {"negative seed", [](Json& j) { j["seed"] = -4; }, "\"seed\" is not a whole number"},
      {"step too small", [](Json& j) { j["dt"] = 0.0; }, "\"dt\" is out of its range"},
      {"steps short", [](Json& j) { j["steps"] = Json::array({0.016, 0.016}); }, "one step per frame"},
      {"screen of no area", [](Json& j) { j["screen"] = Json::array({0, 720}); }, "\"screen\" has no area"},
      {"screen too large", [](Json& j) { j["screen"] = Json::array({1280, 1 << 20}); }, "height is past its limit"},
      {"event past the end", [](Json& j) { j["events"][7][0] = 5; }, "event 7's frame is past its limit of 4"},
      {"event going back", [](Json& j) { j["events"][3][0] = 0; }, "event 3 goes back to an earlier frame"},
      {"unknown kind", [](Json& j) { j["events"][0][1] = "teleport"; }, "event 0 is of no known kind"},
      {"key out of range", [](Json& j) { j["events"][3][2] = 999; }, "event 3's key is past its limit"},
      {"button out of range", [](Json& j) { j["events"][2][2] = 7; }, "event 2's button is past its limit"},
      {"position far off", [](Json& j) { j["events"][0][3] = 1e30; }, "event 0's x is out of its range"},
      {"parts missing", [](Json& j) { j["events"][1] = Json::array({1, "move", 3}); }, "event 1 has 3 parts, not 5"},
      {"pressed as 2", [](Json& j) { j["events"][3][3] = 2; }, "event 3's pressed is not 0 or 1"},
      {"save not hex", [](Json& j) { j["save"] = "zz"; }, "holds something but hex digits"},
      {"save too large", [](Json& j) { j["save"] = std::string(2 * limits::kMaxReplaySaveBytes + 2, 'a'); },
       "within the limit"},
      {"resize past the end", [](Json& j) { j["resizes"][0][0] = 9; }, "resize 0's frame is past its limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made afresh for each case, so that changes do not pile up.
    Json j = ReplayToJson(Sample());
    c.change(j);
    const std::string path = Write("bad.replay", DumpJson(j));
    Replay out;
    std::string error;
    EXPECT_FALSE(ReadReplay(path, out, error));
    // The path is looked for together with its prefix, so a message that gives the fault but not
    // the file fails here.
    EXPECT_NE(error.find("replay " + path + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST_F(ReplayFile, BrokenTextATruncatedFileAndAHugeOneAreRefusedBeforeUse) {
  // These faults lie in the bytes of the file, not in its values, so the cases hold whole files
  // instead of changes to the JSON.
  const std::string good = DumpJson(ReplayToJson(Sample()));
  struct Case {
    const char* what;
    std::string path;
    std::string message;
  };
  const std::string huge = dir_ + "/huge.replay";
  {
    // The stream has closed by the end of this line, so its one byte is on disk before the file is
    // stretched to one byte past the limit. What was added reads as zeros, which is no valid JSON:
    // hearing about the size instead of damage shows that the size is checked first.
    std::ofstream(huge) << "{";
    std::filesystem::resize_file(huge, static_cast<std::uintmax_t>(limits::kMaxReplayBytes) + 1);
  }
  // The list is valid JSON and so gets a message of its own, unlike the three damaged texts. For
  // the missing file only the prefix with its path is expected, leaving the reason after it open.
  const Case cases[] = {
      {"cut short", Write("cut.replay", good.substr(0, good.size() / 2)), "damaged"},
      {"not JSON", Write("junk.replay", "PK\x03\x04 not a replay"), "damaged"},
      {"empty", Write("empty.replay", ""), "damaged"},
      {"a list", Write("list.replay", "[1, 2, 3]"), "not a JSON object"},
      {"past the size limit", huge, "larger than the limit"},
      {"missing", dir_ + "/none.replay", "replay " + dir_ + "/none.replay: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replay out;
    std::string error;
    EXPECT_FALSE(ReadReplay(c.path, out, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(ReplayFile, ARecorderHearsEveryFeedOnceStampedWithItsFrame) {
  // Declared outside the block because the recorder writes into it and it is examined after the
  // recorder is gone.
  Replay r;
  {
    ReplayRecorder recorder(r, true);
    // Feeds that follow are stamped with this frame until the next BeginFrame. The first size
    // given becomes the replay's screen; a later one is noted as a resize only when it differs, so
    // frame 1 adds none and frame 2 adds one.
    recorder.BeginFrame(0, 0.02f, {800, 600});
    // A mouse button moves the mouse too; that is one feed, not two.
    input::FeedMouseButton(input::MouseButton::Left, true, {4.0f, 5.0f});
    recorder.BeginFrame(1, 0.03f, {800, 600});
    input::NewFrame();
    input::FeedTouchDown(2, {1.0f, 2.0f});
    input::FeedTouchDown(2, {3.0f, 2.0f});  // a lost lift: moves the finger
    recorder.BeginFrame(2, 0.01f, {1024, 768});
    input::FeedKey(input::Key::Escape, true);
    recorder.Finish(3);
  }
  input::FeedKey(input::Key::Escape, false);  // after the recorder: not heard
  // One button, two touches and one key. A fifth would mean that the button's mouse move was
  // counted or that the feed after the block was heard.
  ASSERT_EQ(r.events.size(), 4u);
  EXPECT_EQ(r.events[0].frame, 0u);
  EXPECT_EQ(r.events[0].event.kind, input::FeedKind::MouseButton);
  EXPECT_EQ(r.events[1].frame, 1u);
  // The second touch of finger 2 is kept as the TouchDown that was fed, not as the move it amounts
  // to.
  EXPECT_EQ(r.events[2].event.kind, input::FeedKind::TouchDown);
  EXPECT_EQ(r.events[3].frame, 2u);
  EXPECT_EQ(r.events[3].event.kind, input::FeedKind::Key);
  EXPECT_EQ(r.steps, (std::vector<float>{0.02f, 0.03f, 0.01f}));
  EXPECT_EQ(r.screen, (Vec2i{800, 600}));
  ASSERT_EQ(r.resizes.size(), 1u);
  EXPECT_EQ(r.resizes[0].frame, 2u);
  EXPECT_EQ(r.version, Version());
}

TEST_F(ReplayFile, ARunWithARefusedReplayDoesNotStartAndSaysWhy) {
  // The same fault as in the table above, now followed through a whole run: the reader's message
  // must reach the result's error.
  Json j = ReplayToJson(Sample());
  j["version"] = "0.0.1+other";
  lab::RunOptions options;
  options.scene = "Stage01";
  options.replay = Write("old.replay", DumpJson(j));
  const lab::RunResult result = lab::RunHeadless(options);
  EXPECT_TRUE(result.failed);
  EXPECT_NE(result.error.find("made by version 0.0.1+other"), std::string::npos) << result.error;

  // This file passes the reader, which leaves the scene as the only disagreement: the sample says
  // Stage01 and the options ask for Stage02.
  options.replay = Write("good.replay", DumpJson(ReplayToJson(Sample())));
  options.scene = "Stage02";
  const lab::RunResult elsewhere = lab::RunHeadless(options);
  EXPECT_NE(elsewhere.error.find("recorded at Stage01, not Stage02"), std::string::npos) << elsewhere.error;
}

TEST(ReplayArguments, AReplayTakesNoOptionThatWouldChangeItsRun) {
  for (const char* option : {"--autoplay", "--boot", "--seed", "--dt", "--tap", "--escape", "--seconds", "--data-dir"}) {
    SCOPED_TRACE(option);
    std::vector<std::string> args = {"Stage01", "--replay", "r.json", option};
    // Options that take a value get a well-formed one, so the refusal comes from the pairing with
    // --replay and not from a missing value. --autoplay and --boot stand alone.
    if (std::string(option) == "--seed" || std::string(option) == "--dt" || std::string(option) == "--escape" ||
        std::string(option) == "--seconds") {
      args.push_back("1");
    } else if (std::string(option) == "--tap") {
      args.push_back("1:2:3");
    } else if (std::string(option) == "--data-dir") {
      args.push_back("/tmp");
    }
    lab::RunOptions options;
    std::string error;
    EXPECT_FALSE(lab::ParseRunArguments(args, options, error));
    EXPECT_NE(error.find(std::string(option) + " cannot go with it"), std::string::npos) << error;
  }
  // The counterpart: --record and --watch are accepted beside --replay, and the two file names
  // must not be mixed up.
  lab::RunOptions options;
  std::string error;
  EXPECT_TRUE(lab::ParseRunArguments({"Stage01", "--replay", "r.json", "--record", "again.json", "--watch", "Dog"},
                                     options, error))
      << error;
  EXPECT_EQ(options.replay, "r.json");
  EXPECT_EQ(options.record, "again.json");
}

}  // namespace
}  // namespace pasture::desktop
