// Sound: clips loaded once from WAV files, audio channels (AudioSource) that
// play them, and the output device that mixes the channels (AudioSystem).
// OpenAL Soft and libsndfile stay behind this header, in platform/audio/.
//
// Starts are gathered during a frame and begin together at its end (or at
// Flush()), in one call to the mixer, so that channels started in the same
// frame start on the same output sample: a loop scheduled with
// PlayDelayed(d) next to an intro started with Play() begins exactly d
// seconds after the intro, to the sample.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pasture {

/// Which output the audio system opens the first time a sound needs it.
enum class AudioOutput {
  /// Device when the machine has a sound card or a sound server, else Null
  /// (headless machines, CI). A choice only: what opens is one of the others.
  Auto,
  /// The machine's default sound device.
  Device,
  /// OpenAL Soft's null output: mixes on the real clock and plays nothing.
  Null,
  /// Mixes only when asked (RenderLoopback): deterministic, for tests.
  Loopback,
  /// What Auto and Null fall back to when no device opens: a loopback output
  /// that the frame drives on the game clock and throws away.
  Silent,
};

const char* AudioOutputName(AudioOutput output);

/// What the machine offers for sound, as the automatic choice sees it.
struct AudioMachine {
  bool driversChosen = false;  ///< the environment names OpenAL Soft's drivers (ALSOFT_DRIVERS)
  bool soundCard = false;      ///< an ALSA playback device exists (/dev/snd/pcm*p)
  bool soundServer = false;    ///< a PulseAudio or PipeWire server is reachable
};

/// Looks at this machine.
AudioMachine ProbeAudioMachine();
/// True when an automatic output must take the null output: nothing to play
/// on and nobody chose the drivers. Opening the default device there would
/// only fail, noisily.
bool NeedsNullOutput(const AudioMachine& machine);

/// A sound read once from a WAV file (16-bit, mono or stereo) and shared by
/// every channel that names it.
class AudioClip {
 public:
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }
  int SampleRate() const { return sampleRate_; }  ///< frames per second
  int Channels() const { return channels_; }      ///< 1 or 2
  std::int64_t Frames() const { return frames_; }
  /// Seconds at pitch 1.
  double Length() const { return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0.0; }

 private:
  friend class AudioSystem;
  std::string name_;
  std::string path_;
  int sampleRate_ = 0;
  int channels_ = 0;
  std::int64_t frames_ = 0;
  std::uint32_t buffer_ = 0;  // the mixer's buffer name
};

class AudioSource;
struct AudioVoice;

/// The output device and its channels; one per engine, added by the engine.
class AudioSystem final : public EngineSystem {
 public:
  PASTURE_PROFILE_FAMILY("sound")
  /// Frames a loopback output renders between two looks at waiting channels.
  static constexpr int kRenderBlock = 256;

  AudioSystem();
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// The live engine's audio system, or null when no engine is live.
  static AudioSystem* Current();

  /// Chooses the output before anything has opened it. `sampleRate` and
  /// `channels` (1 or 2) apply to Loopback and Silent outputs; the real
  /// device mixes at its own rate. False (with an error line) once open.
  bool SetOutput(AudioOutput output, int sampleRate = 44100, int channels = 2);
  /// Opens the chosen output unless it is open; false when none could be.
  /// Sounds open it on first use, so calling this is optional.
  bool Open();
  bool IsOpen() const;
  /// The output that is open (Auto resolves to Device or Null); the chosen
  /// one before opening.
  AudioOutput Output() const;
  /// Mixing rate in frames per second, and channels of the output; 0 until open.
  int OutputRate() const;
  int OutputChannels() const;

  /// The clip of that name, loaded on first request: a bare name ("DogBark")
  /// is the generated file sounds/DogBark.wav, an absolute path is used as
  /// it is. Null when the file cannot be read; each such file is reported
  /// once, in one error line naming it.
  std::shared_ptr<const AudioClip> LoadClip(std::string_view name);
  /// The file a clip name stands for.
  static std::string ClipPath(std::string_view name);

  /// Starts every channel asked to start since the last flush, all on the
  /// same output sample. The frame does this at its end.
  void Flush();

  /// Loopback only: flushes, then mixes `frames` frames into `out`
  /// (interleaved float samples, OutputChannels() per frame). False when the
  /// output is not a loopback one.
  bool RenderLoopback(float* out, int frames);

  void AfterLateUpdate(float dt) override;

 private:
  friend class AudioSource;
  AudioVoice* CreateVoice();
  void DestroyVoice(AudioVoice* voice);
  void SetVoiceClip(AudioVoice& voice, std::shared_ptr<const AudioClip> clip);
  void SetVoiceGain(AudioVoice& voice, float gain);
  void SetVoicePitch(AudioVoice& voice, float pitch);
  void SetVoiceLoop(AudioVoice& voice, bool loop);
  void StartVoice(AudioVoice& voice, float delaySeconds);
  void StopVoice(AudioVoice& voice);
  bool VoicePlaying(const AudioVoice& voice) const;
  float VoiceTime(const AudioVoice& voice) const;

  struct Impl;
  void Service();
  std::unique_ptr<Impl> impl_;
};

/// One audio channel: a clip with its volume, pitch and loop flag, started
/// at once or after a delay, and stopped. Plays flat (not placed in the
/// world). Scene fields: "clip", "volume", "pitch", "loop", "playOnAwake".
class AudioSource : public Component {
  PASTURE_COMPONENT(AudioSource)
 public:
  PASTURE_PROFILE_FAMILY("sound")
  /// Lowest and highest playback-rate factor; values outside are clamped.
  static constexpr float kMinPitch = 1.0f / 64.0f;
  static constexpr float kMaxPitch = 8.0f;

  AudioSource() = default;
  ~AudioSource() override;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Clip name as LoadClip takes it; empty for none. Stops the channel.
  void SetClip(std::string_view name);
  const std::string& ClipName() const { return clipName_; }
  /// The loaded clip, or null (none named, or its file missing).
  const AudioClip* Clip() const { return clip_.get(); }

  /// Gain, 0 (silent) to 1 (the clip as recorded); values outside are clamped,
  /// since more than full gain would clip.
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  /// Playback-rate factor: 2 is an octave up and twice as fast.
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);
  /// A looping channel starts over at its clip's end until stopped.
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  bool PlayOnAwake() const { return playOnAwake_; }

  /// Starts the clip from its beginning, restarting it if it is sounding: a
  /// channel has one voice.
  void Play();
  /// As Play, with the first sample `seconds` after the frame's starts.
  void PlayDelayed(float seconds);
  void Stop();
  /// True from Play until the clip has ended (never, looping) or Stop;
  /// also while a delayed start waits.
  bool IsPlaying() const;
  /// Seconds into the clip at pitch 1; 0 while waiting or stopped.
  float Time() const;

 private:
  void Apply();
  std::string clipName_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = false;
  std::shared_ptr<const AudioClip> clip_;
  AudioSystem* system_ = nullptr;
  AudioVoice* voice_ = nullptr;
};

}  // namespace pasture
