// Scene files: loading, prefabs and overrides, asynchronous loads, and the one
// clear message that each kind of broken data gets.
#include "platform/files/Assets.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Limits.h"
#include "platform/files/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/internal/JsonFields.h"
#include "support/TestAssetRoot.h"

#include <gtest/gtest.h>

namespace pasture {
namespace {

// Loads small scenes written as text, or by name, into a fresh engine and checks the objects,
// references and log messages that result. Probe carries a field of each kind under test and notes
// what it saw on waking, which shows that references are resolved before Awake. Asynchronous loads
// and unloads are asked for first and take effect with the next engine step, so those tests step
// before they look. The table of broken scenes runs through one shared test, which expects no
// scene, no leftover objects and exactly two logged errors.
enum class Mood { Calm = 0, Cross = 1 };

// A plain struct that becomes a nested field through its own Fields template. The loader reports
// faults inside it by a dotted path, such as "range.min".
struct Range {
  float min = 0;
  float max = 0;
  template <class V>
  void Fields(V& v) {
    v("min", min);
    v("max", max);
  }
};

// Its two bookkeeping members, awoke and seenTargetName, are left out of Fields, so a scene cannot
// set them and only Awake changes them.
class Probe : public Component {
  PASTURE_COMPONENT(Probe)
 public:
  std::string label;
  ObjectRef target;
  Ref<Probe> other;
  float speed = 1.0f;
  int count = 0;
  bool flag = false;
  Mood mood = Mood::Calm;
  Vec3 offset{0.0f};
  Vec2i cell{0, 0};
  Rgba tint;
  Range range;
  std::vector<float> weights;
  std::vector<ObjectRef> group;
  bool awoke = false;

  // The strings are the keys used in scene text, and the dump walks the same list. A key that is
  // missing here is refused as "no such field", so a new member must be added to this list before
  // a scene can set it.
  void Fields(FieldVisitor& v) override {
    v("label", label);
    v("target", target);
    v("other", other);
    v("speed", speed);
    v("count", count);
    v("flag", flag);
    v("mood", mood);
    v("offset", offset);
    v("cell", cell);
    v("tint", tint);
    v("range", range);
    v("weights", weights);
    v("group", group);
  }
  void Awake() override {
    // Every reference of the scene is set before any Awake runs.
    awoke = true;
    // The name is copied at this moment, so a test can later tell whether the reference was
    // already set when Awake ran. An unset target leaves the string empty.
    if (target) seenTargetName = target->Name();
  }
  std::string seenTargetName;
};
// Scenes name components by this type name; a name that is not registered fails the load, as the
// "Nope" case shows.
PASTURE_REGISTER_COMPONENT(Probe);

class SceneLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    // With this on, the tests can count on a requested load being done after a single Step,
    // without polling for it.
    engine.Scenes().SetWaitForLoads(true);
  }
  void TearDown() override {
    log::SetEchoEnabled(true);
  }
  Engine engine;
  // Collects what is logged during the test, so that messages can be checked and printed when a
  // load fails unexpectedly.
  log::Capture capture;

 private:
  // Members are built before SetUp runs, so this is in place before the first load of any test;
  // being declared last, it is torn down first.
  testsupport::TestAssetRoot assetRoot_;
};

// Object "p" refers to "q", which stands later in the list and is inactive, so the test also
// covers forward references and references to sleeping objects.
TEST_F(SceneLoadTest, ReadsFieldsOfEveryKind) {
  Scene* s = engine.Scenes().LoadFromText("Kinds", R"({"objects": [
    {"id": "p", "name": "P", "layer": 12, "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Probe", "label": "x", "target": "q", "other": "q", "speed": 2.5,
       "count": 4, "flag": true, "mood": 1, "offset": [1, 0, -1], "tint": "#ff000080",
       "range": {"min": 1, "max": 3}, "weights": [0.5, 1.5], "group": ["q", null, "p"]}]},
    {"id": "q", "name": "Q", "active": false, "components": [{"type": "Probe"}]}
  ]})");
  ASSERT_NE(s, nullptr) << ::testing::PrintToString(capture.Errors());
  Object* p = engine.FindObject("P");
  auto* probe = p->GetComponent<Probe>();
  EXPECT_EQ(p->Layer(), 12);
  EXPECT_TRUE(p->CompareTag("Player"));
  // Rotations in scene text are angles in degrees; the tolerance allows for the trip through a
  // quaternion.
  EXPECT_NEAR(quat::YawOf(p->Rotation()), 90.0f, 1e-3f);
  EXPECT_EQ(probe->speed, 2.5f);
  EXPECT_EQ(probe->count, 4);
  EXPECT_TRUE(probe->flag);
  // An enum is written as its number: 1 is Cross.
  EXPECT_EQ(probe->mood, Mood::Cross);
  EXPECT_EQ(probe->offset, Vec3(1, 0, -1));
  // The last two hex digits are the alpha: 0x80 is 128, and 128/255 is about 0.502.
  EXPECT_NEAR(probe->tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(probe->range.max, 3.0f);
  EXPECT_EQ(probe->weights, (std::vector<float>{0.5f, 1.5f}));
  ASSERT_EQ(probe->group.size(), 3u);
  // A null in a list stays as an empty reference and keeps its place, so the list has three
  // entries and "p" is still at index 2.
  EXPECT_FALSE(probe->group[1]);
  EXPECT_EQ(probe->group[2].Get(), p);
  EXPECT_EQ(probe->seenTargetName, "Q");
  Object* q = engine.FindObject("Q");
  // The same id "q" gives the object for an ObjectRef and that object's Probe for a Ref<Probe>;
  // the type of the field decides.
  EXPECT_EQ(probe->other.Get(), q->GetComponent<Probe>());
  EXPECT_FALSE(q->GetComponent<Probe>()->awoke) << "inactive objects wait to wake";
  EXPECT_EQ(engine.Scenes().ActiveScene(), s);
  // A dump of the fields reads back the same values.
  const Json dump = DumpFields(*probe);
  // The dump writes the object's name, "Q", where the scene text had its id, "q".
  EXPECT_EQ(dump["target"], "Q");
  EXPECT_EQ(dump["weights"][1], 1.5);
}

// Two instances of one prefab use the same ids inside, so each must resolve them within itself,
// while ids given in the scene stay visible to everything in it.
TEST_F(SceneLoadTest, PrefabInstancesGetLocalIdsAndOverrides) {
  Scene* s = engine.Scenes().LoadFromText("Prefabs", R"({"objects": [
    {"prefab": "Marker", "id": "m1", "name": "First", "position": [5, 0, 0],
     "overrides": {"Probe": {"speed": 7}, "Tip:Probe": {"other": "m2"}}},
    {"prefab": "Marker", "id": "m2", "position": [-5, 0, 0], "components": [{"type": "Probe", "speed": 3}]},
    {"id": "user", "name": "User", "components": [{"type": "Probe", "target": "m1"}]}
  ]})");
  ASSERT_NE(s, nullptr) << ::testing::PrintToString(capture.Errors());
  Object* first = engine.FindObject("First");
  ASSERT_NE(first, nullptr);
  auto* root = first->GetComponent<Probe>();
  // An override key without a part name, "Probe", aims at the instance's root; "Tip:Probe" aims at
  // the part called Tip.
  EXPECT_EQ(root->speed, 7.0f);
  ASSERT_TRUE(root->target);
  EXPECT_EQ(root->target->Parent(), first) << "the prefab's own id resolves inside the instance";
  // This is a world position: the instance was placed at x = 5 and its part moved along with it.
  EXPECT_NEAR(root->target->Position().x, 5.0f, 1e-6f);
  auto* tip = root->target->GetComponent<Probe>();
  EXPECT_EQ(tip->target.Get(), first) << "a part may name its prefab root";
  // The second instance has no name in the scene and goes by "Marker"; the first was renamed, so
  // the lookup cannot find it by mistake.
  Object* second = engine.FindObject("Marker");
  ASSERT_NE(second, nullptr);
  // The override on the first instance points to "m2", which is listed after it. That root ends up
  // with two Probes, and the reference must pick the one GetComponent returns.
  EXPECT_EQ(tip->other.Get(), second->GetComponent<Probe>());
  // Components listed on an instance are added to its root, after the prefab's.
  std::vector<float> speeds;
  // GetComponent gives a single Probe, so the list is walked to see both and their order.
  for (const auto& c : second->Components()) {
    if (const auto* p = dynamic_cast<const Probe*>(c.get())) speeds.push_back(p->speed);
  }
  ASSERT_EQ(speeds.size(), 2u);
  EXPECT_EQ(speeds[1], 3.0f);
  // The id of a prefab instance stands for its root object.
  EXPECT_EQ(engine.FindObject("User")->GetComponent<Probe>()->target.Get(), first);
}

// Follows one scene through a replacing load, an additive load of the same scene and the unloading
// of the active one.
TEST_F(SceneLoadTest, AsyncLoadFinishesAtAFrameAndSingleModeReplacesScenes) {
  Scene* old = engine.Scenes().LoadFromText("Old", R"({"objects": [{"name": "OldThing"}]})");
  ASSERT_NE(old, nullptr);
  // The old scene stays until the load finishes in the next step; only then is it replaced.
  auto op = engine.Scenes().LoadAsync("Tiny", LoadMode::Single);
  EXPECT_FALSE(op->IsDone()) << "a load never finishes inside the call";
  engine.Step(1.0f / 60);
  ASSERT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Succeeded());
  EXPECT_EQ(engine.FindObject("OldThing"), nullptr);
  EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Tiny");
  EXPECT_EQ(engine.FindObject("A")->GetComponent<Probe>()->target.Get(), engine.FindObject("B"));

  auto add = engine.Scenes().LoadAsync("Tiny", LoadMode::Additive);
  engine.Step(1.0f / 60);
  EXPECT_EQ(engine.Scenes().LoadedScenes().size(), 2u);
  // Both loaded scenes are called "Tiny", so they are told apart by pointer, not by name.
  EXPECT_EQ(engine.Scenes().ActiveScene(), op->GetScene()) << "additive loads keep the active scene";
  auto un = engine.Scenes().UnloadAsync(op->GetScene());
  engine.Step(1.0f / 60);
  EXPECT_TRUE(un->IsDone());
  EXPECT_EQ(engine.Scenes().LoadedScenes().size(), 1u);
  // Once the active scene is unloaded, the one that remains becomes active.
  EXPECT_EQ(engine.Scenes().ActiveScene(), add->GetScene());
}

// Creates one object in each call-back without saying which scene it belongs to, so the engine has
// to decide.
class Spawner : public Component {
  PASTURE_COMPONENT(Spawner)
 public:
  void Awake() override { Engine::Current().CreateObject("MadeInAwake"); }
  void Start() override { Engine::Current().CreateObject("MadeInStart"); }
};
PASTURE_REGISTER_COMPONENT(Spawner);

// "First" stays the active scene throughout. If new objects simply went to the active scene, both
// would land there and not beside their maker in "Second".
TEST_F(SceneLoadTest, ObjectsMadeWhileAnAdditiveSceneSetsUpJoinIt) {
  Scene* first = engine.Scenes().LoadFromText("First", R"({"objects": []})");
  Scene* second = engine.Scenes().LoadFromText("Second", R"({"objects": [{"name": "S", "components": [{"type": "Spawner"}]}]})",
                                               LoadMode::Additive);
  ASSERT_NE(second, nullptr);
  // By the end of this frame both call-backs must have run; the lookups below use their objects
  // without a null check.
  engine.Step(1.0f / 60);
  EXPECT_EQ(engine.Scenes().ActiveScene(), first);
  EXPECT_EQ(engine.FindObject("MadeInAwake")->GetScene(), second);
  EXPECT_EQ(engine.FindObject("MadeInStart")->GetScene(), second);
}

// The second load uses the default mode, which replaces the scene that "Boot" came from; only the
// call in between keeps the object alive.
TEST_F(SceneLoadTest, KeptAliveObjectsSurviveSingleLoads) {
  ASSERT_NE(engine.Scenes().LoadFromText("One", R"({"objects": [{"name": "Boot"}]})"), nullptr);
  engine.DontDestroyOnLoad(engine.FindObject("Boot"));
  ASSERT_NE(engine.Scenes().LoadFromText("Two", R"({"objects": []})"), nullptr);
  EXPECT_NE(engine.FindObject("Boot"), nullptr);
}

// Builds a scene of empty, unnamed objects: a count of 3 gives {"objects": [{},{},{}]}. The comma
// goes before every item but the first, since JSON allows no stray one.
std::string ManyObjects(std::size_t count) {
  std::string text = R"({"objects": [)";
  for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
  return text + "]}";
}

// The scene is a std::string because one case generates its text. PrintTo makes a failed case show
// its short title and not that text, which runs to tens of thousands of objects.
struct BrokenCase {
  const char* what;
  std::string scene;
  const char* message;
  friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }
};

// SceneLoadTest is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BrokenSceneTest : public SceneLoadTest, public ::testing::WithParamInterface<BrokenCase> {};

// A failed load must undo what it had begun: the object count is taken before and compared after,
// and no scene may be left loaded.
TEST_P(BrokenSceneTest, FailsCleanlyWithOneClearMessage) {
  const BrokenCase& c = GetParam();
  const std::size_t before = engine.AllObjects().size();
  Scene* s = engine.Scenes().LoadFromText("Broken", c.scene);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(engine.AllObjects().size(), before) << "nothing of a broken scene stays";
  EXPECT_TRUE(engine.Scenes().LoadedScenes().empty());
  const auto errors = capture.Errors();
  // Fatal on a mismatch, because the next lines index both entries. Exactly two also means that
  // one fault sets off no further messages.
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);  // the fault, then "not loaded"
  // The expected text need only occur somewhere in the message, so a case may leave out the file
  // and object prefix.
  EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("not loaded"), std::string::npos);
}

// Several numbers sit just where a careless conversion would hide the fault: layer 4294967296 is
// 2^32 and would become 0 if cut to 32 bits, 1e39 is beyond the largest float of about 3.4e38, and
// 3e9 is beyond the largest 32-bit int, 2147483647. The object limit is tried with one more than
// allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSceneTest,
    ::testing::Values(
        BrokenCase{"malformed", R"({"objects": [ {"name": "A"} )", "Broken.json: parse error at line 1"},
        BrokenCase{"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                   "Broken.json: object \"A\": component Nope: unknown component type"},
        BrokenCase{"wrong field type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": "fast"}]}]})",
                   "Broken.json: object \"A\": component Probe: field \"speed\": expected a number, got a string"},
        BrokenCase{"nested field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "range": {"min": true}}]}]})",
                   "component Probe: field \"range.min\": expected a number, got a boolean"},
        BrokenCase{"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "sped": 1}]}]})",
                   "component Probe: field \"sped\": no such field"},
        BrokenCase{"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "ghost"}]}]})",
                   "object \"A\": component Probe: field \"target\": no object with id \"ghost\""},
        BrokenCase{"reference of the wrong type", R"({"objects": [{"id": "b", "name": "B"}, {"name": "A", "components": [{"type": "Probe", "other": "b"}]}]})",
                   "field \"other\": object \"B\" has no Probe component"},
        BrokenCase{"missing prefab", R"({"objects": [{"prefab": "Nowhere", "name": "A"}]})",
                   "object \"A\": prefab \"Nowhere\" not found"},
        BrokenCase{"prefab in itself", R"({"objects": [{"prefab": "Loop", "name": "A"}]})", "nests too deep"},
        BrokenCase{"bad override", R"({"objects": [{"prefab": "Marker", "name": "A", "overrides": {"Ghost:Probe": {}}}]})",
                   "override names a part \"Ghost\""},
        BrokenCase{"bad layer", R"({"objects": [{"name": "A", "layer": 40}]})",
                   "object \"A\": \"layer\": expected a whole number from 0 to 31"},
        BrokenCase{"layer past 32 bits", R"({"objects": [{"name": "A", "layer": 4294967296}]})",
                   "object \"A\": \"layer\": expected a whole number from 0 to 31"},
        BrokenCase{"position far off the stage", R"({"objects": [{"name": "A", "position": [1e9, 0, 0]}]})",
                   "object \"A\": \"position\": each of x, y, z must lie within +-100000"},
        BrokenCase{"number past the float range", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 1e300}]}]})",
                   "field \"speed\": expected a number within the float range, got 1e+300"},
        BrokenCase{"vector past the float range", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "offset": [0, 1e39, 0]}]}]})",
                   "field \"offset\": expected [x, y, z]"},
        BrokenCase{"colour past the float range",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tint": [1, 1e39, 0]}]}]})",
                   "field \"tint\": expected a colour [r, g, b] or [r, g, b, a] within the float range"},
        BrokenCase{"cell past the int range",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cell": [3e9, 0]}]}]})",
                   "field \"cell\": expected whole numbers [x, y]"},
        BrokenCase{"cell of fractions", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cell": [1.5, 0]}]}]})",
                   "field \"cell\": expected whole numbers [x, y]"},
        BrokenCase{"too many objects", ManyObjects(limits::kMaxSceneObjects + 1),
                   "Broken.json: object \"(unnamed)\": the scene makes more than 65536 objects"},
        // Five files of a few hundred bytes, each holding ten instances of the
        // next, ask for 111,111 objects.
        BrokenCase{"prefabs that multiply", R"({"objects": [{"prefab": "FanA", "name": "A"}]})",
                   "the scene makes more than 65536 objects (the parts of its prefabs counted)"},
        BrokenCase{"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})",
                   "object \"A\": unknown key \"colour\""},
        BrokenCase{"duplicate id", R"({"objects": [{"id": "x"}, {"id": "x"}]})", "the id \"x\" is used twice"},
        BrokenCase{"bad geometry", R"({"objects": [{"name": "G", "components": [{"type": "Geometry", "shape": "cone"}]}]})",
                   "object \"G\": component Geometry: unknown shape \"cone\""}),
    [](const ::testing::TestParamInfo<BrokenCase>& param) {
      // Test names may hold only letters, digits and underscores and must be unique, so "wrong
      // field type" becomes "wrong_field_type". A new title should keep to letters, digits and
      // spaces and differ from the others.
      std::string n = param.param.what;
      for (char& ch : n) {
        if (ch == ' ') ch = '_';
      }
      return n;
    });

// A missing file does not make the call itself fail: an operation is still returned, and after the
// step it is done but not successful, with the path that was tried in the log.
TEST_F(SceneLoadTest, MissingSceneFileFailsTheLoad) {
  auto op = engine.Scenes().LoadAsync("NoSuchScene");
  engine.Step(1.0f / 60);
  ASSERT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Succeeded());
  EXPECT_TRUE(capture.Contains("scene NoSuchScene: no scene file scenes/NoSuchScene.json", log::Level::Error));
}

}  // namespace
}  // namespace pasture
