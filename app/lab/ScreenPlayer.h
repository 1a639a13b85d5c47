// The autoplay's hand on the screens around a stage: it taps the title
// through to the main menu, picks the first unlocked stage not yet cleared
// (a tap to select its panel, a second to start it), lets the results count
// up and presses their menu button, and says when the main menu is back
// after a stage: the whole loop a new player goes through. Inside a stage
// it stands aside for the stage's own autoplay.
// A development aid: the game never runs it.
#pragma once

#include "app/lab/FingerPress.h"
#include "common/Vec.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pasture {
class Object;
}

namespace pasture::lab {

class ScreenPlayer {
 public:
  /// The finger the screen player taps with (input's Feed* key).
  static constexpr std::int64_t kFinger = 8;
  /// A player reads a screen this long before tapping it. [Units: s]
  static constexpr float kReadTime = 0.6f;
  /// How long a tap holds the screen. [Units: s]
  static constexpr float kTapHold = 0.1f;

  /// Feeds this frame's touches for the screens; true when a screen had the
  /// frame (the stage's autoplay must not touch then).
  bool Feed(float _dt);
  /// A stage was played and the main menu is shown again.
  bool Finished() const { return finished_; }

 private:
  /// Taps the centre of an interface element, after the reading time.
  void TapElement(const Object& _element);
  void TapScreenCentre();
  void Tap(Vec2 _screen);
  void StepTap(float _dt);
  bool OnTitle();
  bool OnMainMenu();
  bool OnResults();

  FingerPress finger_{kFinger};
  /// Time left to read the screen before the chosen tap lands. [Units: s]
  float readTimer_ = 0.0f;
  /// The stage chosen in the menu (-1: none yet) and whether it was started.
  int chosenStage_ = -1;
  int tapsOnPanel_ = 0;
  bool playedStage_ = false;
  bool finished_ = false;
};

}  // namespace pasture::lab
