// The Animator's clip events: those a state's time passed this frame, and the
// methods they name called on the object's components once the pose is written.
#include "platform/animation/internal/AnimatorRuntime.h"

#include "platform/files/Log.h"
#include "platform/scene/Methods.h"

#include <algorithm>

namespace pasture::animation_detail {

void AnimatorRuntime::CollectEvents(const StateDef& s, double from, double to) {
  if (s.events.empty() || !(to > from)) return;
  const double length = s.length;
  double first = 0.0;
  double last = 0.0;
  if (s.loop) {
    first = std::floor(from / length);
    last = std::floor(to / length);
    first = std::max(first, last - kMaxEventCyclesPerStep + 1.0);
  }
  for (double cycle = first; cycle <= last; cycle += 1.0) {
    const double base = cycle * length;
    for (const ClipEvent& e : s.events) {
      const double t = base + e.time;
      if (t < from || t >= to) continue;
      if (pending.size() >= kMaxEventsPerFrame) {
        if (!reportedOverflow) {
          reportedOverflow = true;
          log::Errorf("Animator on %s: more than %zu animation events in one frame; the rest were dropped",
                      ObjectName(), kMaxEventsPerFrame);
        }
        return;
      }
      pending.push_back(&e);
    }
  }
}

void AnimatorRuntime::Dispatch() {
  if (pending.empty()) return;
  // Handlers may switch controllers or play states: the events stay valid as
  // long as their asset does.
  const std::shared_ptr<const AnimatorController> keep = controller;
  Object& self = owner->GetObject();
  for (std::size_t i = 0; i < pending.size(); ++i) {
    const ClipEvent& e = *pending[i];
    bool received = false;
    for (std::size_t c = 0; c < self.Components().size(); ++c) {
      Component* component = self.Components()[c].get();
      if (!component->IsActiveAndEnabled()) continue;
      received = CallMethod(*component, e.method, e.argument) || received;
    }
    if (!received && !reportedReceiver) {
      reportedReceiver = true;
      log::Errorf("Animator on %s: no component on the object has the event method %s", ObjectName(),
                  e.method.c_str());
    }
  }
  pending.clear();
}

}  // namespace pasture::animation_detail
