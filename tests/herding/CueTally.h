// What a herding test scene's real sound and effect managers were asked to
// play. kCueManagers is a scene fragment with both (the sound prefab and an
// effect manager with long rings of one plain particle object for the dogs'
// kinds); a CueTally looks at them after each frame or call: a cue whose
// channel sounds is counted once and its channel stopped, so that its next
// play counts again, and an effect is counted by its ring's advance.
#pragma once

#include "common/Vec.h"
#include "core/EffectManager.h"
#include "core/EffectType.h"
#include "core/SEName.h"
#include "core/SoundManager.h"
#include "core/SystemManager.h"
#include "platform/audio/Audio.h"
#include "platform/scene/Object.h"
#include "platform/particles/ParticleSystem.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace pasture {

/// Objects to add to a test scene's list (no comma before or after).
inline constexpr const char* kCueManagers = R"(
  {"prefab": "SoundManager"},
  {"id": "cueEffect", "name": "CueEffect", "active": false, "components": [{"type": "ParticleSystem"}]},
  {"name": "Effects", "components": [{"type": "EffectManager", "effectTemplete": [
    {"particle": "cueEffect", "limitEffect": 64}, {"particle": "cueEffect", "limitEffect": 64},
    {"limitEffect": 0}, {"limitEffect": 0}, {"particle": "cueEffect", "limitEffect": 64}]}]})";

struct ShownEffect {
  EffectType type;
  Vec3 position;
  float scale;
  float speed;
};

class CueTally {
 public:
  /// Collects what was played since the last look.
  void Take() {
    const float frame = SystemManager::Instance != nullptr ? SystemManager::Instance->CorrectedFramecount() : 0.0f;
    if (SoundManager* sound = SoundManager::Instance) {
      for (std::size_t i = 0; i < sound->sourceSE.size(); ++i) {
        AudioSource* channel = sound->sourceSE[i].Get();
        if (channel == nullptr || !channel->IsPlaying()) continue;
        played_.emplace_back(static_cast<SEName>(i), frame);
        channel->Stop();
      }
    }
    if (EffectManager* effects = EffectManager::Instance) {
      seen_.resize(effects->currentEffectIndex.size(), 0);
      for (std::size_t kind = 0; kind < seen_.size(); ++kind) {
        const int ring = static_cast<int>(effects->effectObjects[kind].size());
        for (int& slot = seen_[kind]; ring > 0 && slot != effects->currentEffectIndex[kind]; slot = (slot + 1) % ring) {
          const ParticleSystem* root = effects->EffectAt(static_cast<EffectType>(kind), slot);
          const Object& object = root->GetObject();
          shown_.push_back({static_cast<EffectType>(kind), object.Position(), object.LocalScale().x,
                            root->simulationSpeed});
        }
      }
    }
  }

  /// The corrected frame counts at which cue `_name` was seen playing.
  std::vector<float> Frames(SEName _name) {
    Take();
    std::vector<float> out;
    for (const auto& [name, frame] : played_) {
      if (name == _name) out.push_back(frame);
    }
    return out;
  }
  int Count(SEName _name) { return static_cast<int>(Frames(_name).size()); }

  std::vector<ShownEffect> Of(EffectType _type) {
    Take();
    std::vector<ShownEffect> out;
    for (const ShownEffect& s : shown_) {
      if (s.type == _type) out.push_back(s);
    }
    return out;
  }

  /// Forgets what was counted so far (what plays from now on counts).
  void Clear() {
    Take();
    played_.clear();
    shown_.clear();
  }

 private:
  std::vector<std::pair<SEName, float>> played_;
  std::vector<ShownEffect> shown_;
  std::vector<int> seen_;
};

}  // namespace pasture
