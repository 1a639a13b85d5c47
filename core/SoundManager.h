// The one sound service of a scene: it starts the scene's music, plays the
// sound-effect cues that gameplay and screens ask for, the result jingle and
// the title's closing phrase, and applies the two option volumes. Every
// scene has its own, with its own channels; nothing carries over.
#pragma once

#include "core/SEName.h"
#include "platform/audio/Audio.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace pasture {

class SoundManager : public Component {
  PASTURE_COMPONENT(SoundManager)

 public:
  PASTURE_PROFILE_FAMILY("sound")
  /// Seconds from the start of a stage's intro phrase to its loop.
  static constexpr float kIntroLength = 0.88887f;
  /// The four sheep cries: channels 20 to 23.
  static constexpr int kFirstSheepCry = 20;
  static constexpr int kSheepCryCount = 4;

  /// Intro phrase of the stage music, played once before the loop.
  Ref<AudioSource> sourcePreBGM;
  /// The scene's looping music; its editor volume is the music's reference.
  Ref<AudioSource> sourceBGM;
  /// Closing phrase of the title music.
  Ref<AudioSource> sourceTailBGM;
  Ref<AudioSource> clearJingle;
  Ref<AudioSource> failJingle;
  /// One channel per cue, indexed by SEName (at least 24; a slot may be empty).
  std::vector<Ref<AudioSource>> sourceSE;

  /// The scene's sound manager; null before its scene has started.
  static inline SoundManager* Instance = nullptr;

  /// Sound-effect option gain, 0 to 1.
  float volumeSE = 1.0f;
  /// Music option gain, 0 to 1.
  float volumeBGM = 1.0f;
  /// Each cue channel's editor volume and pitch; 0 for empty slots.
  std::vector<float> originalSEVolume;
  std::vector<float> originalSEPitch;
  /// sourceBGM's editor volume.
  float originalBGMVolume = 1.0f;

  SoundManager() = default;
  /// Engine shutdown frees components without OnDestroy.
  ~SoundManager() override;

  void Fields(FieldVisitor& v) override;
  void Methods(MethodVisitor& m) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Plays cue `_name` on its channel, restarting it if it still sounds.
  /// `_volume` and `_pitch` are factors on the cue's editor values.
  void PlaySE(SEName _name, float _volume = 1.0f, float _pitch = 1.0f);
  /// One of the four sheep cries, at a random volume and pitch.
  void PlaySERandomSheep();
  /// Sets the music to the option level times `_volume` (a ducking factor:
  /// 1 normal, 0.3 under the pause menu and after the goal).
  void SetBGMVolume(float _volume);
  /// The clear jingle when `_cleared`, else the fail jingle.
  void PlayJingle(bool _cleared);
  /// Stops the title loop and plays its closing phrase.
  void EndTitleBGM();

 private:
  void RefreshVolumeSE();
  void StartCue(int _index, float _volume, float _pitch);
};

}  // namespace pasture
