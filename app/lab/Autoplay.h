// A player for headless runs: it watches the stage and plays it through the
// same touches a finger would give (input's Feed* calls, at the screen
// positions of world points seen through the stage camera). It picks the
// dog, then fetches strays from behind: it presses on the far side of a
// stray from where the flock will be, long enough that the dog's bark there
// drives the stray back to it, but never so long that the bark scatters the
// grouped sheep. Strays falling behind come first; those the shepherd will
// pass close by are left to join on their own. Near a hazard (a death
// volume) its barks keep well clear of the chains, so that they cross it
// whole. It presses only when the shepherd will not walk into a camera
// volume meanwhile: the cut would drop the press.
// A development aid: the game never runs it.
#pragma once

#include "app/lab/DogPairTactic.h"
#include "app/lab/EnemyTactic.h"
#include "app/lab/FingerPress.h"
#include "app/lab/ScreenPlayer.h"
#include "app/lab/SwitchTactic.h"
#include "app/lab/TrollTactic.h"
#include "app/lab/TutorialPlayer.h"
#include "common/Vec.h"

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace pasture {
class DogController;
class SheepController;
}

namespace pasture::lab {

class Autoplay {
 public:
  /// The finger the autoplay touches with (its own key for input's Feed* calls).
  static constexpr std::int64_t kFinger = 7;
  /// How often a new command is considered. [Units: s]
  static constexpr float kThinkInterval = 0.2f;
  /// Longest wait for the dog to carry out a command. [Units: s]
  static constexpr float kCommandTimeout = 6.0f;
  /// The dog has carried out a command this near its point. [Units: wu]
  static constexpr float kArrivedDistance = 1.0f;
  /// Wait after the dog's bark for the stray to run home. [Units: s]
  static constexpr float kSettleTime = 0.6f;
  /// How far ahead of the flock's centre a stray is driven, for the flock
  /// walks on meanwhile. [Units: wu]
  static constexpr float kLeadDistance = 2.5f;
  /// Distances behind a stray (away from the flock) where the dog may bark,
  /// best first. [Units: wu]
  static constexpr float kBehindDistances[] = {3.0f, 2.0f, 1.2f};
  /// How near the flock's centre a barked stray should end up. [Units: wu]
  static constexpr float kLandingDistance = 5.0f;
  /// Strays farther than this from the shepherd are left for later. [Units: wu]
  static constexpr float kFetchReach = 26.0f;
  /// Strays nearer the flock's centre than this find it on their own. [Units: wu]
  static constexpr float kNoFetchDistance = 6.0f;
  /// Strays ahead of the shepherd and this near his line are passed close
  /// enough to join on their own. [Units: wu]
  static constexpr float kPassedNearEnough = 8.0f;
  /// Strays ahead of the shepherd wait for those falling behind. [Units: wu]
  static constexpr float kAheadPenalty = 6.0f;
  /// How far a bark's reach on grouped sheep stays short of the nearest. [Units: wu]
  static constexpr float kGroupClearance = 0.2f;
  /// The same with the shepherd near a hazard: scattered chains there drown. [Units: wu]
  static constexpr float kCalmClearance = 6.0f;
  /// Weaker barks do not carry a stray far enough to matter. [Units: wu]
  static constexpr float kShortestBark = 2.5f;
  /// With the shepherd this near a death volume barks keep well clear of the chains. [Units: wu]
  static constexpr float kHazardCalm = 7.0f;
  /// Strays and bark points this near a death volume are not driven. [Units: wu]
  static constexpr float kHazardMargin = 3.5f;
  /// A press begins this long after it is chosen, at most. [Units: s]
  static constexpr float kPressSlack = 0.3f;
  /// Steps along the shepherd's walk when looking for a camera volume. [Units: s]
  static constexpr float kCutLookStep = 0.25f;
  /// The shepherd sets a camera volume off this far from its box. [Units: wu]
  static constexpr float kCutMargin = 0.6f;
  /// Screen margin kept clear of touches. [Units: px]
  static constexpr float kScreenMargin = 24.0f;
  /// A touch this near the dog on screen would pick the dog instead. [Units: px]
  static constexpr float kDogClearance = 40.0f;
  /// Shepherd steps shorter than this leave his heading as it was. [Units: wu]
  static constexpr float kStandingStep = 1.0e-3f;
  /// Share of each new step in the smoothed heading.
  static constexpr float kHeadingSmoothing = 0.3f;
  /// A tap on a dog aims at its body, above its feet. [Units: wu]
  static constexpr Vec3 kDogBodyLift{0.0f, 0.4f, 0.0f};
  /// Press of a plain tap (the dog selection). [Units: s]
  static constexpr float kTapPress = 0.1f;

  /// `_dogsAllowed`: the most dogs it plays with (0: all the stage has).
  explicit Autoplay(std::uint64_t _seed, int _dogsAllowed = 0);

  /// Feeds this frame's touches; call after input::NewFrame and before the
  /// engine's step.
  void Feed(float _dt);
  /// Played from the boot: a stage was played and the main menu is back.
  bool Finished() const { return screens_.Finished(); }

  /// The dog still has a commanded point ahead, or is barking at one.
  static bool HasCommand(const DogController& _dog);

 private:

  /// Screen position of a world point through the stage camera, when it is
  /// on screen with the margin to spare.
  std::optional<Vec2> ToScreen(Vec3 _world) const;
  void StartPress(Vec3 _world, float _holdTime);
  void StepPress(float _dt);
  void Think(float _elapsed);
  /// Gives the dog a bark behind the nearest stray worth fetching; false when
  /// there is none.
  bool FetchStray();
  bool NearHazard(Vec3 _position, float _distance) const;
  void FindHazards();
  /// The shepherd walks into a camera volume within this time. [Units: s]
  bool CameraCutWithin(float _seconds) const;
  /// How long to press for a bark of this strength.
  static float PressFor(float _range);
  struct Box {
    Vec3 centre{0.0f};
    Vec3 half{0.0f};
  };

  /// Forgets what it learnt of the last stage (a new stage scene).
  void NewStage();

  ScreenPlayer screens_;
  /// The load of the scene being played (a reload gets a new one), to tell
  /// a new stage.
  int stageScene_ = -1;
  TutorialPlayer tutorial_;
  TrollTactic troll_;
  SwitchTactic switches_;
  std::mt19937 rng_;
  /// The stage's finger and the world point it presses on.
  FingerPress press_{kFinger};
  Vec3 pressWorld_{0.0f};
  float thinkTimer_ = 0.0f;
  /// Time left for the dog on its last command; 0 when it is free.
  float commandTimer_ = 0.0f;
  Vec3 commandPoint_{0.0f};
  /// The shepherd's walking direction, from his steps.
  Vec3 heading_{0.0f, 0.0f, 1.0f};
  Vec3 lastShepherd_{0.0f};
  bool hasLastShepherd_ = false;
  bool hazardsFound_ = false;
  std::vector<Vec3> hazards_;
  std::vector<Box> cameraVolumes_;
  /// The shepherd's walking pace, from his steps. [Units: wu/s]
  float pace_ = 0.0f;
  /// When the shepherd was last looked at. [Units: s]
  float lastSeen_ = 0.0f;
  EnemyTactic enemyTactic_;
  DogPairTactic pair_;
  /// The dog whose command commandTimer_ and commandPoint_ hold.
  int commandDog_ = 0;
};

}  // namespace pasture::lab
