// The scene's pooled particle effects. For each EffectType it makes a fixed
// ring of copies of the kind's template when the scene starts; Play takes the
// next copy of the ring, moves and scales it and starts it again, so that a
// running stage never creates or destroys an effect. The world effects pause
// and resume with the stage's pause flag; the tap effects never pause, so
// taps on the pause menu still show.
#pragma once

#include "common/Vec.h"
#include "core/EffectTemplete.h"
#include "core/EffectType.h"
#include "platform/scene/Component.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace pasture {

class EffectManager : public Component {
  PASTURE_COMPONENT(EffectManager)

 public:
  PASTURE_PROFILE_FAMILY("particles")
  /// The interface layer the TapScreeen copies are placed under; without one
  /// they stay under the manager (their local x and y are then pixels).
  ObjectRef UIObject;
  /// One template per EffectType, in the enumeration's order.
  std::vector<EffectTemplete> effectTemplete;
  /// The rings: effectObjects[kind] holds that kind's limitEffect copies.
  std::vector<std::vector<ObjectRef>> effectObjects;
  /// Per kind, the ring slot the next Play uses.
  std::vector<int> currentEffectIndex;
  /// The stage's pause flag as seen in the previous frame.
  bool prePauseIngame = false;

  /// The scene's effect manager; null before its scene has started.
  static inline EffectManager* Instance = nullptr;

  EffectManager() = default;
  /// Engine shutdown frees components without OnDestroy.
  ~EffectManager() override;

  void Fields(FieldVisitor& v) override;
  void CheckFields(std::vector<std::string>& _faults) const override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  /// Plays one effect of `_type` at `_position` (world coordinates; for
  /// TapScreeen local coordinates under UIObject: interface units from the
  /// centre of its rectangle when it is a canvas), scaled uniformly by
  /// `_scale`, at `_speed` times its rate. The ring's oldest copy is cut off
  /// and started again when every copy is busy. A kind without copies (or
  /// without a template) shows nothing.
  void Play(EffectType _type, Vec3 _position, float _scale, float _speed);

  /// The root particle effect of one ring slot, or null (tests, tools).
  ParticleSystem* EffectAt(EffectType _type, int _slot) const;

 private:
  void CreateRings();
  void PauseWorldEffects(bool _pause);

  // Every ParticleSystem of every copy, found once when the rings are made,
  // so Play sets their speed without searching the copy's tree.
  struct Slot {
    Ref<ParticleSystem> root;
    int firstSystem = 0;
    int systemCount = 0;
  };
  std::vector<std::vector<Slot>> slots_;
  std::vector<Ref<ParticleSystem>> systems_;
};

}  // namespace pasture
