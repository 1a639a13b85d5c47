// The stage's dog roster and the player's only way to steer the flock: the
// dogs, the tuning they share, which one is active, and the stage touch
// turned into commands. A touch that lands on a dog selects it; releasing a
// touch on the ground queues a point for the active dog; holding it longer
// gives the point a bark strength, previewed under the finger by a marker
// whose ring grows with it.
#pragma once

#include "herding/ActorLayer.h"
#include "herding/DogController.h"
#include "core/FloatMinMax.h"
#include "herding/PathController.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace pasture {

class DogManager : public Component {
  PASTURE_COMPONENT(DogManager)

 public:
  PASTURE_PROFILE_FAMILY("actors")
  /// Layer of the dogs' colliders, which a touch selects.
  static constexpr int kDogLayer = ActorLayer::kDog;
  /// Layer of the walkable ground that points are cast onto.
  static constexpr int kGroundLayer = ActorLayer::kGround;
  /// Length of the rays from the camera through a touch. [Units: wu]
  static constexpr float kRayLength = 1000.0f;
  /// How far a ground hit may be from the navigation mesh. [Units: wu]
  static constexpr float kNavSearchRadius = 100.0f;
  /// Arrival radius of a commanded point. [Units: wu]
  static constexpr float kCommandRange = 0.1f;
  /// The preview marker floats this far above its point. [Units: wu]
  static constexpr float kPreviewLift = 0.1f;

  /// Press duration band: shorter than min is a plain tap; the bark strength
  /// grows with the press and is full at max. [Units: s]
  FloatMinMax timeToBarking{0.25f, 2.0f};
  /// Random time budget after a dog gives up a point. [Units: s]
  FloatMinMax activeTimeLength{1.0f, 2.0f};
  /// Random wait after a dog's own walk ends. [Units: s]
  FloatMinMax waitTimeLength{1.0f, 3.0f};
  /// min: base distance of a dog beside the flock; max: distance from the
  /// shepherd at which an idle dog starts to follow. [Units: wu]
  FloatMinMax followingDist{2.0f, 5.0f};
  /// Dog speed when following (the enemies read it too). [Units: wu/s]
  float walkingSpeed = 3.0f;
  /// Dog speed on a command. [Units: wu/s]
  float runningSpeed = 6.0f;
  /// Wait after a command before a dog follows the shepherd again. [Units: s]
  float waitingTimeAfterOrdered = 5.0f;
  /// Bark strength of a full press, and the size a bark ring is drawn
  /// against, in a scene without dogs.
  static constexpr float kDefaultBarkingRange = 15.0f;
  /// Bark strength of a full press; the reference size of bark rings and effects.
  float barkingRange = kDefaultBarkingRange;

  /// The stage's dogs; set when the scene starts.
  static inline DogManager* Instance = nullptr;

  /// The stage's dogs in button order.
  std::vector<Ref<DogController>> dogList;
  /// The dog that receives commands; -1 for none.
  int activeIndex = -1;
  /// Seconds the current stage touch has been held. [Units: s]
  float pressingTime = 0.0f;
  /// Set when the shepherd reaches the goal; commands stop.
  bool hasGoaled = false;
  /// The preview marker under a held finger.
  ObjectRef pathControllerObj;
  /// The preview marker's controller, found at start.
  Ref<PathController> pathController;
  /// Reused result of GetDogPositions.
  std::vector<Vec3> dogPositions;
  /// True in the frame a dog was selected by touching it.
  bool callUIAnimation = false;

  int ActiveIndex() const { return activeIndex; }
  int DogCount() const { return static_cast<int>(dogList.size()); }
  /// The dogs' positions in list order; the same array on every call.
  const std::vector<Vec3>& GetDogPositions();
  /// Makes dog `_index` the active one and lets it react (the dog buttons).
  void SelectDog(int _index);
  /// Every dog but `_index` takes the side opposite to it.
  void SwapFollowingSide(int _index);
  /// The shepherd reached the goal: no more commands, and a preview still
  /// under a finger goes.
  void Goal();

  /// The bark strength a press of `_pressingTime` gives. [Units: s]
  float BarkingPowerFor(float _pressingTime) const;

  /// The stage's barkingRange, or kDefaultBarkingRange without dogs.
  static float CurrentBarkingRange() { return Instance != nullptr ? Instance->barkingRange : kDefaultBarkingRange; }

  DogManager() = default;
  ~DogManager() override;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// The four command steps of a frame, in their order.
  void ChangeActiveDog();
  void AddMovingPath();
  void CheckPressingTime();
  void SpreadMarking();
  /// Marks every queued bark after a dog's next one as waiting (drawn small).
  void MarkWaitingBarks();

 private:
  DogController* ActiveDog() const;
  /// The first collider on `_layer` under the stage touch.
  bool CastTouch(int _layer, RaycastHit& _hit) const;
  /// The navigation-mesh point under the stage touch.
  bool FindGroundPoint(Vec3& _point) const;
  void HidePreview();
  /// The press time counted towards a bark: 0 below the band, capped at its top.
  float CountedPress(float _pressingTime) const;
};

}  // namespace pasture
