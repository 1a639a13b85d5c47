/*
 * Cross-checks two independent counts of the sheep: the objects found in the engine and the
 * numbers in SheepManager's report. Check first settles which flock it is watching and how many
 * sheep were placed, then compares the counts and stops at the first mismatch. The placed number
 * is carried from frame to frame, so the flock has to be seen on its first frame.
 */
#include "app/lab/SheepAudit.h"

#include "herding/SheepManager.h"
#include "herding/ShephardController.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

#include <string>

namespace pasture::lab {
namespace {

// The sheep objects of the frame, the shepherd left out.
struct Herd {
  int unstarted = 0;  ///< not yet registered (their first frame is still to come)
  int living = 0;     ///< registered, neither dead nor goaled
  int gone = 0;       ///< dead or goaled, on their way out of the scene
};

Herd CountHerd(const Engine& _engine) {
  Herd h;
  for (const Object* obj : _engine.AllObjects()) {
    const SheepController* sheep = obj->GetComponent<SheepController>();
    // The shepherd's controller is itself a SheepController, so the lookup finds it too and the
    // cast is needed to keep it out of the herd.
    if (sheep == nullptr || dynamic_cast<const ShephardController*>(sheep) != nullptr) continue;
    if (sheep->index < 0) {
      ++h.unstarted;
    } else if (sheep->sheepStatus == SheepStatus::Dead || sheep->sheepStatus == SheepStatus::Goaled) {
      ++h.gone;
    } else {
      ++h.living;
    }
  }
  return h;
}

int Count(const Json& _counts, const char* _key) {
  const Json& v = _counts[_key];
  // A value that is no integer becomes -1, so that it cannot pass for a real count.
  return v.is_number_integer() ? v.get<int>() : -1;
}

}  // namespace

bool SheepAudit::Check(Engine& _engine, std::string& _why) {
  const SheepManager* flock = SheepManager::Instance;
  const Scene* active = _engine.Scenes().ActiveScene();
  const int handle = active != nullptr ? active->Handle() : -1;
  if (flock == nullptr) {
    // Forgetting the flock makes the next one count as new, even if it should sit at the same
    // address.
    flock_ = nullptr;
    placed_ = -1;
    return true;
  }
  const Herd herd = CountHerd(_engine);
  // The address alone is not enough, since a new scene's manager may be allocated where the old
  // one was; the scene handle tells them apart.
  if (flock != flock_ || handle != sceneHandle_) {
    flock_ = flock;
    sceneHandle_ = handle;
    // Seen on its scene's first frame, when nobody can have left yet.
    placed_ = herd.unstarted + herd.living + herd.gone;
  }
  flock->Report(summary_);
  const Json& counts = summary_["sheep"];
  const int total = Count(counts, "total");
  const int grouped = Count(counts, "grouped");
  const int ungrouped = Count(counts, "ungrouped");
  const int dead = Count(counts, "dead");
  const int goaled = Count(counts, "goaled");
  const auto say = [&](const std::string& _what) {
    _why = _what + " (placed " + std::to_string(placed_) + ", total " + std::to_string(total) + ", grouped " +
           std::to_string(grouped) + ", ungrouped " + std::to_string(ungrouped) + ", dead " + std::to_string(dead) +
           ", goaled " + std::to_string(goaled) + "; objects living " + std::to_string(herd.living) + ", leaving " +
           std::to_string(herd.gone) + ", not started " + std::to_string(herd.unstarted) + ")";
    return false;
  };
  if (grouped + ungrouped + dead + goaled != total) return say("the summary's sheep do not add up to its total");
  if (herd.living != grouped + ungrouped) return say("living sheep and the flock's list disagree");
  // Not an equality: the report goes on counting dead and goaled sheep after their objects have
  // left the scene, so fewer objects than that is normal.
  if (herd.gone > dead + goaled) return say("more sheep leaving than counted dead or goaled");
  // With 10 placed, 2 not started, 5 grouped, 2 ungrouped and 1 goaled, the total is 8 and 8 + 2
  // gives 10. A sheep that starts moves from one term to the other, leaving the sum alone.
  if (total + herd.unstarted != placed_) return say("sheep were lost or counted twice since the scene began");
  return true;
}

}  // namespace pasture::lab
