// The effect rings: made once when the scene starts, reused in turn by Play,
// and paused with the stage.
#include "core/EffectManager.h"

#include "core/SystemManager.h"
#include "platform/files/Limits.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(EffectManager);

namespace {

constexpr int kTap = static_cast<int>(EffectType::TapScreeen);

void CollectSystems(Object& _object, std::vector<Ref<ParticleSystem>>& _out) {
  for (const auto& c : _object.Components()) {
    if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) _out.emplace_back(p);
  }
  for (Object* child : _object.Children()) CollectSystems(*child, _out);
}

}  // namespace

EffectManager::~EffectManager() {
  if (Instance == this) Instance = nullptr;
}

void EffectManager::Fields(FieldVisitor& v) {
  v("UIObject", UIObject);
  v("effectTemplete", effectTemplete);
  v("effectObjects", effectObjects);
  v("currentEffectIndex", currentEffectIndex);
  v("prePauseIngame", prePauseIngame);
}

void EffectManager::CheckFields(std::vector<std::string>& _faults) const {
  for (std::size_t kind = 0; kind < effectTemplete.size(); ++kind) {
    const int count = effectTemplete[kind].limitEffect;
    if (count > limits::kMaxEffectPool) {
      _faults.push_back("field \"effectTemplete[" + std::to_string(kind) + "].limitEffect\": at most " +
                        std::to_string(limits::kMaxEffectPool) + " copies of one effect, got " + std::to_string(count));
    }
  }
}

// The rings are made on waking, before any first frame of the scene, so that
// whatever starts first can already play effects.
void EffectManager::Awake() {
  Instance = this;
  CreateRings();
}

void EffectManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void EffectManager::CreateRings() {
  const std::size_t kinds = effectTemplete.size();
  effectObjects.assign(kinds, {});
  currentEffectIndex.assign(kinds, 0);
  slots_.assign(kinds, {});
  systems_.clear();
  Engine& engine = Engine::Current();
  Object& self = GetObject();
  for (std::size_t kind = 0; kind < kinds; ++kind) {
    const EffectTemplete& t = effectTemplete[kind];
    const Object* original = t.particle.Get();
    // A negative count is read as none: a ring cannot hold fewer than nothing.
    const int count = original != nullptr && t.limitEffect > 0 ? t.limitEffect : 0;
    const bool tap = static_cast<int>(kind) == kTap;
    Object* parent = tap && UIObject ? UIObject.Get() : &self;
    effectObjects[kind].reserve(static_cast<std::size_t>(count));
    slots_[kind].reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      Object* copy = engine.Instantiate(*original, parent);
      if (tap) {
        copy->SetLocalPosition(vec::Zero);
        copy->SetLocalScale(vec::One);
      }
      // Templates are usually kept switched off so that they show nothing
      // themselves; their copies must be on to play.
      copy->SetActive(true);
      Slot slot;
      slot.firstSystem = static_cast<int>(systems_.size());
      CollectSystems(*copy, systems_);
      slot.systemCount = static_cast<int>(systems_.size()) - slot.firstSystem;
      if (slot.systemCount > 0) slot.root = systems_[static_cast<std::size_t>(slot.firstSystem)];
      if (ParticleSystem* root = slot.root.Get()) root->Stop(true, true);
      effectObjects[kind].push_back(copy);
      slots_[kind].push_back(slot);
    }
  }
}

void EffectManager::Play(EffectType _type, Vec3 _position, float _scale, float _speed) {
  const auto kind = static_cast<std::size_t>(_type);
  if (kind >= slots_.size() || slots_[kind].empty()) return;
  std::vector<Slot>& ring = slots_[kind];
  int& current = currentEffectIndex[kind];
  if (current < 0 || current >= static_cast<int>(ring.size())) current = 0;
  const Slot& slot = ring[static_cast<std::size_t>(current)];
  current = (current + 1) % static_cast<int>(ring.size());

  Object* object = effectObjects[kind][static_cast<std::size_t>(&slot - ring.data())].Get();
  if (object == nullptr) return;  // a copy destroyed by someone else stays empty
  if (_type == EffectType::TapScreeen) {
    object->SetLocalPosition(_position);
  } else {
    object->SetPosition(_position);
  }
  object->SetLocalScale({_scale, _scale, _scale});
  ParticleSystem* root = slot.root.Get();
  if (root == nullptr) return;
  // Cut off what the copy was still doing, its children too (a looping part
  // may outlive a one-shot root); its particles run out where they are.
  root->Stop(true, false);
  for (int i = 0; i < slot.systemCount; ++i) {
    if (ParticleSystem* p = systems_[static_cast<std::size_t>(slot.firstSystem + i)].Get()) p->simulationSpeed = _speed;
  }
  root->Play(true);
}

ParticleSystem* EffectManager::EffectAt(EffectType _type, int _slot) const {
  const auto kind = static_cast<std::size_t>(_type);
  if (kind >= slots_.size() || _slot < 0 || _slot >= static_cast<int>(slots_[kind].size())) return nullptr;
  return slots_[kind][static_cast<std::size_t>(_slot)].root.Get();
}

void EffectManager::Update() {
  const SystemManager* clock = SystemManager::Instance;
  if (clock == nullptr) return;
  const bool paused = clock->pauseIngame;
  if (paused && !prePauseIngame) PauseWorldEffects(true);
  if (!paused && prePauseIngame) PauseWorldEffects(false);
  prePauseIngame = paused;
}

// Each system of a copy on its own: a one-shot effect whose emission has
// ended still has particles running out (dust settling, droplets falling),
// and those must freeze with the stage too, children included.
void EffectManager::PauseWorldEffects(bool _pause) {
  for (std::size_t kind = 0; kind < slots_.size(); ++kind) {
    if (static_cast<int>(kind) == kTap) continue;
    for (const Slot& slot : slots_[kind]) {
      for (int i = 0; i < slot.systemCount; ++i) {
        ParticleSystem* p = systems_[static_cast<std::size_t>(slot.firstSystem + i)].Get();
        if (p == nullptr) continue;
        if (_pause && p->IsAlive() && !p->IsPaused()) p->Pause(false);
        if (!_pause && p->IsPaused()) p->Play(false);
      }
    }
  }
}

}  // namespace pasture
