// The sound cues of the dogs and their commands. The sound manager plays them
// once it provides this sink; each cue has the value and spelling of its
// sound-effect name, so a cast maps one onto the other. Without a sink the
// dogs are silent.
#pragma once

#include <cstdint>

namespace pasture {

enum class DogSound : std::int32_t {
  DogBark = 5,
  DogCalled = 6,
  DogStep = 8,
  DogStep_Water = 9,
  SetPath = 14,
};

class DogSoundSink {
 public:
  virtual ~DogSoundSink() = default;
  /// Plays a cue once. `_volume` and `_pitch` are factors, 1 for as recorded.
  virtual void PlaySE(DogSound _name, float _volume, float _pitch) = 0;

  /// The scene's sink, set when it starts and cleared when it goes.
  static inline DogSoundSink* Instance = nullptr;

  static void Play(DogSound _name, float _volume = 1.0f, float _pitch = 1.0f) {
    if (Instance != nullptr) Instance->PlaySE(_name, _volume, _pitch);
  }
};

}  // namespace pasture
