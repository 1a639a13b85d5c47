// The camera's focus: what the follow shot's picture holds from where it
// heads (the shepherd well inside, the active dog, the tail of the flock and
// the strays that still fit), and how it glides towards its aim.
#include "herding/CameraFocusController.h"

#include "FlockScene.h"
#include "herding/DogManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pasture::test {
namespace {

constexpr const char* kFocus = R"({"id": "focus", "name": "Focus", "components": [
    {"type": "CameraFocusController", "shephard": "shephard", "lookAhead": 4, "strayRange": 20, "flockRange": 16,
     "shotHeight": 15, "shotBack": 11, "shotFov": 45, "leaderShare": 0.55, "frameShare": 0.82,
     "followRate": 2}]})";

class CameraFocusTest : public FlockTest {
 protected:
  CameraFocusController* Focus() { return engine.FindObject("Focus")->GetComponent<CameraFocusController>(); }
};

TEST_F(CameraFocusTest, ThePictureHoldsTheShepherdTheDogAndWhatFitsAfterThem) {
  // The shepherd at the origin faces +z. A figure counts as framed when its
  // middle shows within the share of the picture it is given.
  constexpr float kLift = 0.5f;
  struct Case {
    const char* what;
    Vec3 dog;
    std::vector<Vec3> sheep;
    std::vector<bool> grouped;
    std::vector<bool> framed;  // per sheep
    bool dogFramed;
  };
  const Case cases[] = {
      {"a tail far behind him and the dog beside it", {3, 0, -9}, {{0, 0, -10}}, {true}, {true}, true},
      {"the dog sent far to the side is followed", {17, 0, 4}, {}, {}, {}, true},
      {"a stray that fits beside the flock", {2, 0, -1}, {{0, 0, -5}, {-12, 0, 4}}, {true, false}, {true, true}, true},
      {"the dog too far to keep with him is given up", {60, 0, 0}, {{0, 0, -4}}, {true}, {true}, false},
      {"a stray out of range is not waited for", {2, 0, -1}, {{0, 0, -21}}, {false}, {false}, true},
      {"the dog comes before a stray on the far side", {15, 0, 0}, {{-15, 0, 0}}, {false}, {false}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlockSceneSpec spec;
    spec.sheep = c.sheep;
    spec.dogs = {c.dog};
    spec.objects = {kFocus};
    Load(spec);
    DogManager::Instance->SelectDog(0);
    for (std::size_t i = 0; i < c.sheep.size(); ++i) {
      if (c.grouped[i]) Attach(*sheep[i], *shephard, 0);
    }
    for (std::size_t i = 0; i < c.sheep.size(); ++i) sheep[i]->GetObject().SetPosition(c.sheep[i]);
    const CameraFocusController& focus = *Focus();
    const Vec3 aim = focus.Aim();
    const Vec3 lift{0, kLift, 0};
    EXPECT_TRUE(focus.Shows(aim, shephard->GetObject().Position() + lift, focus.leaderShare + 1e-3f));
    EXPECT_EQ(focus.Shows(aim, c.dog + lift, focus.frameShare + 1e-3f), c.dogFramed);
    for (std::size_t i = 0; i < c.sheep.size(); ++i) {
      EXPECT_EQ(focus.Shows(aim, c.sheep[i] + lift, focus.frameShare + 1e-3f), c.framed[i]) << "sheep " << i;
    }
  }
}

TEST_F(CameraFocusTest, TheOtherDogIsFramedAfterTheActiveOneWhileItFits) {
  constexpr float kLift = 0.5f;
  struct Case {
    const char* what;
    Vec3 active, other;
    bool otherFramed;
  };
  const Case cases[] = {
      {"both dogs out on either side", {10, 0, 2}, {-9, 0, -1}, true},
      {"the other too far off for both", {12, 0, 0}, {-40, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlockSceneSpec spec;
    spec.dogs = {c.other, c.active};
    spec.objects = {kFocus};
    Load(spec);
    DogManager::Instance->SelectDog(1);
    const CameraFocusController& focus = *Focus();
    const Vec3 aim = focus.Aim();
    const Vec3 lift{0, kLift, 0};
    EXPECT_TRUE(focus.Shows(aim, c.active + lift, focus.frameShare + 1e-3f));
    EXPECT_EQ(focus.Shows(aim, c.other + lift, focus.frameShare + 1e-3f), c.otherFramed);
  }
}

TEST_F(CameraFocusTest, GlidesTowardsItsAimAndStandsStillInAPause) {
  FlockSceneSpec spec;
  spec.objects = {kFocus};
  Load(spec);
  Object& focus = Focus()->GetObject();
  // Started on its aim; the shepherd steps aside and the focus follows,
  // exp(-2) of the gap left after a second.
  const Vec3 before = focus.Position();
  shephard->GetObject().SetPosition({10, 0, 0});
  SystemManager::Instance->pauseIngame = true;
  Run(1.0f);
  EXPECT_EQ(focus.Position(), before) << "paused";
  SystemManager::Instance->pauseIngame = false;
  const Vec3 aim = Focus()->Aim();
  const float gap = std::hypot(aim.x - before.x, aim.z - before.z);
  Run(1.0f);
  const Vec3 after = focus.Position();
  const float left = std::hypot(aim.x - after.x, aim.z - after.z);
  EXPECT_NEAR(left / gap, std::exp(-2.0f), 0.02f);
}

}  // namespace
}  // namespace pasture::test
