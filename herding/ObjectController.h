// The common base of every walking actor: its path queue and the steps its
// kinds call each frame (next point, walk, stand, neighbour push), wading
// ripples and the shadow technique by graphics level.
#pragma once

#include "common/Vec.h"
#include "herding/ActorLayer.h"
#include "herding/ObjectType.h"
#include "herding/PathManager.h"
#include "herding/PathObject.h"
#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/render/Lighting.h"
#include "platform/nav/NavAgent.h"
#include "platform/scene/Ref.h"

#include <memory>
#include <vector>

namespace pasture {

/// The base does nothing on its own each frame: each actor kind decides which
/// step to run. A plain ObjectController sets itself up and then walks only
/// when driven.
class ObjectController : public Component {
  PASTURE_COMPONENT(ObjectController)

 public:
  PASTURE_PROFILE_FAMILY("actors")
  /// Layer of water volumes.
  static constexpr int kWaterLayer = ActorLayer::kWater;
  /// Layer of dogs.
  static constexpr int kDogLayer = ActorLayer::kDog;

  /// Largest turn. [Units: degrees/s]
  float rotationlimit = 180.0f;
  /// How hard this actor pushes others away at full overlap. [Units: wu/s]
  float registPower = 3.0f;
  /// Radius within which this actor pushes others, and looks for a neighbour
  /// that pushes it. [Units: wu]
  float registRange = 1.5f;
  /// Walking speed. [Units: wu/s]
  float currentSpeed = 1.0f;
  /// The actor's path queue; made by the base set-up.
  std::unique_ptr<PathManager> pathManager;
  /// Point being walked to, in the queue's pool; null for none.
  PathObject* currentPath = nullptr;
  /// Point walked to in the previous step; null for none.
  PathObject* previousPath = nullptr;
  /// General countdown for the actor kinds. [Units: s]
  float remainTime = 0.0f;
  /// The actor's number from its manager; -1 until registered.
  int index = -1;
  /// Template of this actor's markers.
  ObjectRef pathTemplete;
  /// Show markers also for automatically planned walks.
  bool debugVisiblePath = false;
  Vec3 vectorFlatY{1.0f, 0.0f, 1.0f};
  /// Used only to plan paths; it never moves the actor.
  Ref<NavMeshAgent> navMeshAgent;
  /// This step's displacement along the path, without the height. [Units: wu]
  Vec3 movingVector{0.0f, 0.0f, 0.0f};
  /// The actor's animation: on the actor or below it (its model), found by
  /// the base set-up unless the scene names one; none without.
  Ref<Animator> anim;
  /// Last value given to the animation parameter "CurrentMotion".
  int currentMotionStatus = 0;
  /// The sheep's face parameter.
  int currentFaceStatus = 0;
  /// Outside push (wind). [Units: wu/s]
  Vec3 forcedVector{0.0f, 0.0f, 0.0f};
  /// Slower, smoother turning (sheep).
  bool applySmoothTurn = false;
  /// Size of the path queue's pool.
  int pathTempleteCount = 20;
  /// Scratch for re-planning, with room for the pool.
  std::vector<PathObject*> pathesForRecalc;
  /// CorrectedFramecount when the idle motion last changed.
  float preFCForWaitMotion = 0.0f;
  /// Fewest corrected frames between two ripples of this actor.
  int frameInterval = 10;
  /// Corrected frame count (truncated) of the last ripple.
  int prevFramecount = 0;
  /// Re-plan the queue once, then clear (set when bridges and doors change
  /// where actors can walk).
  bool needRecalcPath = false;
  /// Switched on at graphics levels 1 and 2, in place of the model's own shadows.
  ObjectRef shadowCaster;
  /// Root of the actor's model.
  ObjectRef parentModel;
  /// The model's renderers, found by the base set-up at levels 1 and 2.
  std::vector<Ref<Renderer>> renderers;
  ObjectType objectType = ObjectType::Sheep;

  void Fields(FieldVisitor& v) override;
  void CheckFields(std::vector<std::string>& _faults) const override;
  /// A plain actor sets itself up; actor kinds run their own start, which
  /// calls SetUpObject first.
  void Start() override { SetUpObject(); }
  void OnTriggerStay(const TriggerContact& _contact) override;
  /// The actor's markers go with it.
  void OnDestroy() override;
  void OnTriggerExit(const TriggerContact& _contact) override;

  /// currentPath = the queue's next point from the actor's position.
  void GetCurrentPath(bool _forcedNext, bool _isFlatY);
  /// One walking step towards currentPath.
  void UpdateMoving();
  /// One step of standing, with the push only.
  void UpdateStaying();
  /// Plans the queue's requested points again from where the actor stands.
  void RecalcPath();

 protected:
  /// The set-up every actor kind runs first when it starts.
  void SetUpObject();
  /// The actor waded into water (true) or left it (false). Dogs switch their
  /// running effect here; other actors have none.
  virtual void ChangeWaterEffect(bool /*_inWater*/) {}

 private:
  /// Push from the neighbour that may push this actor. [Units: wu/s]
  Vec3 NeighbourPush(bool _walking);
};

}  // namespace pasture
