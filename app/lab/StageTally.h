// The sheep figures of a headless run. Sheep leave the flock's list when they
// die or reach the goal, and their objects go soon after, so the tally
// follows every sheep from the frame it registers and remembers how each one
// was last seen.
#pragma once

#include "herding/SheepStatus.h"
#include "platform/Json.h"
#include "platform/Ref.h"

#include <vector>

namespace pasture {
class SheepController;
}

namespace pasture::lab {

class StageTally {
 public:
  StageTally();
  /// After each frame of the run.
  void Update();
  /// Fills "sheep" (total, grouped, dead, goaled) and "enemies" when the
  /// scene is a stage.
  void Report(Json& summary) const;

 private:
  struct Seen {
    Ref<SheepController> sheep;
    SheepStatus status = SheepStatus::Staying;
    bool grouped = false;
    bool shepherd = false;
  };
  std::vector<Seen> seen_;
};

}  // namespace pasture::lab
