// A short round that the active dog runs by itself soon after the Sandbox
// opens, so that a first look (or a screenshot) shows the game moving: the
// dog's markers, a bark ring, the dust it kicks up. The player's first touch
// on the stage before the round starts calls it off; once given, the round
// is the dog's like any tapped command, and taps queue behind it.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Component.h"

#include <vector>

namespace pasture {

class SandboxDemo : public Component {
  PASTURE_COMPONENT(SandboxDemo)

 public:
  /// One point of the round, as a tap would give it.
  struct Command {
    /// Where the dog runs. [Units: wu, world space]
    Vec3 position{0.0f};
    /// How long the finger would have pressed: past the dogs' shortest bark
    /// press the dog barks there, louder the longer. [Units: s]
    float pressTime = 0.0f;

    template <class V>
    void Fields(V& v) {
      v("position", position);
      v("pressTime", pressTime);
    }
  };

  /// Game time after the scene starts at which the round is given. [Units: s]
  float startTime = 1.5f;
  /// The round, in order; empty for none.
  std::vector<Command> commands;

  /// The round has been given to a dog.
  bool Given() const { return given; }
  /// The player touched the stage first, so the round was called off.
  bool CalledOff() const { return calledOff; }

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  void Give();

  double startedAt = 0.0;
  bool given = false;
  bool calledOff = false;
};

}  // namespace pasture
