#include "platform/scene/Routine.h"

#include "platform/files/Log.h"

#include <exception>

namespace pasture {

void Routine::promise_type::unhandled_exception() {
  // Game code throws nothing; a stray exception ends only this routine.
  log::Error("a routine ended with an exception");
}

namespace {

// Resumes `h` when its wait is over; returns true while it is still running.
bool StepHandle(Routine::Handle h, float dt) {
  if (!h || h.done()) return false;
  Routine::Wait& w = h.promise().wait;
  switch (w.kind) {
    case Routine::Wait::Kind::NextFrame:
      break;
    case Routine::Wait::Kind::Until:
      if (w.until && !w.until()) return true;
      break;
    case Routine::Wait::Kind::Seconds:
      w.seconds -= dt;
      if (w.seconds > 0.0f) return true;
      break;
    case Routine::Wait::Kind::Child:
      if (StepHandle(w.child, dt)) return true;
      // The child has finished: free it before the parent goes on.
      if (h.promise().childOwned) {
        h.promise().childOwned.destroy();
        h.promise().childOwned = {};
      }
      break;
  }
  w = Routine::Wait{};
  h.resume();
  return !h.done();
}

}  // namespace

bool Routine::Step(float dt) { return StepHandle(handle_, dt); }

}  // namespace pasture
