// The audio channel component: its scene fields and its voice in the mixer.
#include "platform/audio/Audio.h"

#include "platform/scene/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace pasture {

// Keeps a channel's settings on the component and forwards them to one mixer voice, taken in Awake
// and given back in the destructor. Setters store the value first and pass it on only when a voice
// exists, so they also work before Awake, whose Apply hands everything over.
PASTURE_REGISTER_COMPONENT(AudioSource);

namespace {

// std::clamp lets NaN through, so it is caught first and becomes silence; 1.7 becomes 1.
float CleanVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
float CleanPitch(float p) {
  return std::isnan(p) ? 1.0f : std::clamp(p, AudioSource::kMinPitch, AudioSource::kMaxPitch);
}

}  // namespace

AudioSource::~AudioSource() {
  // Engine shutdown frees components before the systems, so the mixer is
  // still there to take the voice back.
  if (system_ != nullptr && voice_ != nullptr) system_->DestroyVoice(voice_);
}

void AudioSource::Fields(FieldVisitor& v) {
  v("clip", clipName_);
  v("volume", volume_);
  v("pitch", pitch_);
  v("loop", loop_);
  v("playOnAwake", playOnAwake_);
}

void AudioSource::Awake() {
  system_ = AudioSystem::Current();
  if (system_ == nullptr) return;
  voice_ = system_->CreateVoice();
  clip_ = system_->LoadClip(clipName_);
  Apply();
}

// Fields exposes the members directly, past the clamping in the setters, so the values are cleaned
// here before they reach the voice.
void AudioSource::Apply() {
  volume_ = CleanVolume(volume_);
  pitch_ = CleanPitch(pitch_);
  if (voice_ == nullptr) return;
  system_->SetVoiceClip(*voice_, clip_);
  system_->SetVoiceGain(*voice_, volume_);
  system_->SetVoicePitch(*voice_, pitch_);
  system_->SetVoiceLoop(*voice_, loop_);
}

// Runs on enabling, so a channel switched off and on again starts its clip anew.
void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Without a voice only the name is kept, for Awake to load. With one, the voice stops even if the
// name is unchanged or the new clip fails to load.
void AudioSource::SetClip(std::string_view name) {
  clipName_ = std::string(name);
  if (voice_ == nullptr) return;
  clip_ = system_->LoadClip(clipName_);
  system_->SetVoiceClip(*voice_, clip_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = CleanVolume(volume);
  if (voice_ != nullptr) system_->SetVoiceGain(*voice_, volume_);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = CleanPitch(pitch);
  if (voice_ != nullptr) system_->SetVoicePitch(*voice_, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (voice_ != nullptr) system_->SetVoiceLoop(*voice_, loop_);
}

void AudioSource::Play() { PlayDelayed(0.0f); }

void AudioSource::PlayDelayed(float seconds) {
  // A channel switched off stays silent, as it stops when switched off.
  if (voice_ == nullptr || clip_ == nullptr || !IsActiveAndEnabled()) return;
  // Only records the start; sound begins at the system's next Flush.
  system_->StartVoice(*voice_, seconds);
}

void AudioSource::Stop() {
  if (voice_ != nullptr) system_->StopVoice(*voice_);
}

bool AudioSource::IsPlaying() const { return voice_ != nullptr && system_->VoicePlaying(*voice_); }

float AudioSource::Time() const { return voice_ != nullptr ? system_->VoiceTime(*voice_) : 0.0f; }

}  // namespace pasture
