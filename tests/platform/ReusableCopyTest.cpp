// Reusable copies: a marker destroyed during the game reads as none from the
// next frame on, and the copy handed out after it is as a fresh one would be.
#include "herding/PathController.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/Random.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/internal/JsonFields.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture {
namespace {

// The game's marker, kept switched off as scenes keep it.
constexpr const char* kScene = R"({"objects": [
  {"id": "folder", "name": "Folder"},
  {"id": "templete", "name": "Templete", "active": false, "prefab": "PathMarker"}
]})";

// One frame at sixty per second; the step counts in the tests are frames of this length, so
// Steps(30) is half a second.
constexpr float kFrame = 1.0f / 60.0f;

// Gives each test its own engine with kScene loaded and its template looked up, so copies kept by
// one test cannot reach another.
class ReusableCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    // A fatal failure here ends SetUp and keeps the test body from running, so no test goes on
    // without its scene.
    ASSERT_NE(engine.Scenes().LoadFromText("Field", kScene), nullptr);
    templete = engine.FindObject("Templete");
    folder = engine.FindObject("Folder");
    ASSERT_NE(templete, nullptr);
    engine.Step(kFrame);
  }
  void TearDown() override { log::SetEchoEnabled(true); }

  // The copy takes over the template's own rotation and hangs under the folder. The tests switch
  // it on themselves, as the template is kept inactive.
  Object* Marker(Vec3 at) { return engine.InstantiateReusable(*templete, folder, at, templete->Rotation()); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }

  // Everything a copy's tree shows: names, activity, transforms, the
  // components' call-back progress, declared fields and particle play state.
  static std::string State(const Object& o) {
    // Two trees match only if their dumps are equal character for character, so floats must agree
    // exactly and children and components must come in the same order.
    Json j = Json::object();
    j["name"] = o.Name();
    j["active"] = o.ActiveSelf();
    const Vec3 p = o.LocalPosition();
    const Vec3 s = o.LocalScale();
    const Quat q = o.LocalRotation();
    // Local values are used, so where the parent stands does not enter the comparison.
    j["transform"] = Json::array({p.x, p.y, p.z, s.x, s.y, s.z, q.w, q.x, q.y, q.z});
    for (const auto& c : o.Components()) {
      Json cj = DumpFields(*c);
      cj["enabled"] = c->Enabled();
      cj["started"] = c->Started();
      // Play state is added by hand for particle systems; the cast gives null for other
      // components, which then simply lack these keys.
      if (const auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) {
        cj["playing"] = ps->IsPlaying();
        cj["time"] = ps->Time();
        cj["particles"] = ps->ParticleCount();
      }
      j["components"].push_back(cj);
    }
    // Each child is dumped by the same function and parsed back, so it nests as an object and not
    // as a quoted string.
    for (const Object* child : o.Children()) j["children"].push_back(Json::parse(State(*child)));
    return j.dump();
  }

  Engine engine;
  Object* templete = nullptr;
  Object* folder = nullptr;
};

// Wears out one copy, destroys it, then compares the reused tree with a plainly instantiated one
// at three moments: on activation, after one frame and while animating.
TEST_F(ReusableCopyTest, AReusedMarkerIsAFreshCopyAndOldHandlesReadAsNone) {
  Object* first = Marker({1, 0, 1});
  auto* marker = first->GetComponent<PathController>();
  ASSERT_NE(marker, nullptr);
  first->SetActive(true);
  // Wear it: animation and ring running, values set, a part moved and hidden.
  marker->barkingPower = 3.0f;
  marker->animationInPause = true;
  Steps(30);
  marker->pathTriangle->SetLocalPosition({0, 5, 0});
  marker->barkingRadius->GetObject().SetActive(false);
  // Handles of three kinds are taken before the destruction: to the object, to its component and
  // to a child. Each must go dead with the tree.
  const ObjectRef oldObject(first);
  const Ref<PathController> oldMarker(marker);
  const ObjectRef oldTriangle = marker->pathTriangle;

  first->Destroy();
  EXPECT_EQ(oldObject.Get(), first) << "usable to the end of the frame";
  EXPECT_EQ(oldMarker.Get(), marker);
  Steps(1);
  EXPECT_EQ(oldObject.Get(), nullptr);
  EXPECT_EQ(oldMarker.Get(), nullptr);
  EXPECT_EQ(oldTriangle.Get(), nullptr);
  // The destroyed tree was kept for its template and not thrown away.
  EXPECT_EQ(engine.KeptCopyCount(*templete), 1);

  // The same sequence position for both, so that their rings fork alike.
  random::Seed(9);
  Object* reused = Marker({2, 0, 2});
  // One draw after each instantiation shows where the random sequence stands. Had reuse drawn more
  // or fewer numbers than a fresh copy, the two values would differ.
  const float afterReuse = random::Value();
  random::Seed(9);
  Object* fresh = engine.Instantiate(*templete, folder, {2, 0, 2}, templete->Rotation());
  const float afterFresh = random::Value();
  EXPECT_EQ(reused, first) << "the kept tree was handed out again";
  EXPECT_EQ(engine.KeptCopyCount(*templete), 0);
  EXPECT_EQ(afterReuse, afterFresh);
  EXPECT_EQ(oldObject.Get(), nullptr) << "old handles stay none once the object is reused";
  EXPECT_EQ(oldMarker.Get(), nullptr);
  // Both handles were made from the same address, yet they must differ, so comparing them takes
  // more than the pointer.
  EXPECT_NE(ObjectRef(reused), oldObject);

  // Inner references point into its own tree again.
  auto* again = reused->GetComponent<PathController>();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->pathTriangle);
  EXPECT_EQ(again->pathTriangle->Parent(), reused);
  ASSERT_TRUE(again->barkingRadius);
  EXPECT_EQ(again->barkingRadius->GetObject().Parent(), reused);

  // Both copies share parent, position and rotation, so a difference in their dumps can only come
  // from what the reused one carried over or failed to restart.
  for (Object* o : {reused, fresh}) o->SetActive(true);
  EXPECT_EQ(State(*reused), State(*fresh)) << "just handed out";
  Steps(1);
  EXPECT_EQ(State(*reused), State(*fresh)) << "after their first frame";
  Steps(40);
  EXPECT_EQ(State(*reused), State(*fresh)) << "animating";
}

// Fills the store ahead of use and follows its count: 2 after keeping, 1 after a marker is taken,
// still 1 after a copy of another template.
TEST_F(ReusableCopyTest, KeptCopiesWaitAsleepAndGoOnlyToTheirOwnTemplate) {
  Object* other = engine.CreateObject("Other");
  engine.KeepCopies(*templete, 2);
  EXPECT_EQ(engine.KeptCopyCount(*templete), 2);
  EXPECT_EQ(engine.FindObject("Templete(Clone)"), nullptr) << "kept copies are not in the scene";

  Object* copy = Marker({0, 0, 0});
  EXPECT_EQ(engine.KeptCopyCount(*templete), 1);
  // Nothing was kept for this template, so the copy must be its own and carry its name, not a
  // marker handed out by mistake.
  Object* unrelated = engine.InstantiateReusable(*other, nullptr, {0, 0, 0}, quat::Identity());
  EXPECT_EQ(unrelated->Name(), "Other(Clone)");
  EXPECT_EQ(engine.KeptCopyCount(*templete), 1);
  copy->SetActive(true);
  Steps(2);
  const auto* marker = copy->GetComponent<PathController>();
  ASSERT_NE(marker, nullptr);
  // A copy that waited in the store must still go through its start once it is switched on and
  // frames pass.
  EXPECT_TRUE(marker->Started());

}

}  // namespace
}  // namespace pasture
