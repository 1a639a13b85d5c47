// The sound manager: the music at scene start, cue playback with the option
// volume, the random sheep cry, music ducking, jingles and the title's end.
#include "core/SoundManager.h"

#include "core/GameStatusManager.h"
#include "core/SaveDataManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Random.h"

#include <algorithm>

namespace pasture {

PASTURE_REGISTER_COMPONENT(SoundManager);

namespace {

// A save record edited by hand could hold any number: more than full gain
// would only distort.
float OptionGain(int _tenths) { return std::clamp(static_cast<float>(_tenths) * 0.1f, 0.0f, 1.0f); }

}  // namespace

void SoundManager::Fields(FieldVisitor& v) {
  v("sourcePreBGM", sourcePreBGM);
  v("sourceBGM", sourceBGM);
  v("sourceTailBGM", sourceTailBGM);
  v("clearJingle", clearJingle);
  v("failJingle", failJingle);
  v("sourceSE", sourceSE);
  v("volumeSE", volumeSE);
  v("volumeBGM", volumeBGM);
  v("originalSEVolume", originalSEVolume);
  v("originalSEPitch", originalSEPitch);
  v("originalBGMVolume", originalBGMVolume);
}

// The reference and the editor values are taken on waking, before any first
// frame of the scene: a dog selected or a marker set in some other start must
// find the manager ready, whatever order the starts run in. The music waits
// for the first frame.
void SoundManager::Awake() {
  Instance = this;
  originalSEVolume.assign(sourceSE.size(), 0.0f);
  originalSEPitch.assign(sourceSE.size(), 0.0f);
  for (std::size_t i = 0; i < sourceSE.size(); ++i) {
    if (const AudioSource* s = sourceSE[i].Get()) {
      originalSEVolume[i] = s->Volume();
      originalSEPitch[i] = s->Pitch();
    }
  }
  if (const AudioSource* bgm = sourceBGM.Get()) originalBGMVolume = bgm->Volume();
  SetBGMVolume(1.0f);
}

// A slider or button may set the music level (its value is the ducking
// factor, 0 to 1, over the option level).
void SoundManager::Methods(MethodVisitor& m) { m("SetBGMVolume", &SoundManager::SetBGMVolume); }

void SoundManager::Start() {
  // A scene started on its own has no status manager: it plays a stage's music.
  const GameStatusManager* status = GameStatusManager::Instance;
  const bool menuMusic =
      status != nullptr && (status->gameStatus == GameStatus::Title || status->gameStatus == GameStatus::MainMenu);
  if (menuMusic) {
    if (AudioSource* bgm = sourceBGM.Get()) bgm->Play();
    return;
  }
  // Both starts leave in this frame's one batch, so the loop follows the
  // intro to the sample.
  if (AudioSource* intro = sourcePreBGM.Get()) intro->Play();
  if (AudioSource* bgm = sourceBGM.Get()) bgm->PlayDelayed(kIntroLength);
}

void SoundManager::RefreshVolumeSE() {
  // Without a save-data manager (a scene started on its own) the defaults stay.
  if (const SaveDataManager* saved = SaveDataManager::Instance) volumeSE = OptionGain(saved->savedata.volumeSE);
}

void SoundManager::StartCue(int _index, float _volume, float _pitch) {
  AudioSource* channel = sourceSE[static_cast<std::size_t>(_index)].Get();
  if (channel == nullptr) return;
  const auto i = static_cast<std::size_t>(_index);
  const float base = i < originalSEVolume.size() ? originalSEVolume[i] : 0.0f;
  const float pitch = i < originalSEPitch.size() ? originalSEPitch[i] : 0.0f;
  channel->SetVolume(volumeSE * (base * _volume));
  channel->SetPitch(pitch * _pitch);
  // One voice per cue: a cue still sounding starts over.
  channel->Play();
}

void SoundManager::PlaySE(SEName _name, float _volume, float _pitch) {
  const int index = static_cast<int>(_name);
  // A cue without a channel slot is silent, like an empty slot.
  if (index < 0 || static_cast<std::size_t>(index) >= sourceSE.size() || !sourceSE[static_cast<std::size_t>(index)]) {
    return;
  }
  RefreshVolumeSE();
  StartCue(index, _volume, _pitch);
}

void SoundManager::PlaySERandomSheep() {
  // Every draw is made even for an empty slot, so that the random sequence
  // of a run does not depend on the scene's channels.
  const int index = random::Range(0, kSheepCryCount) + kFirstSheepCry;
  RefreshVolumeSE();
  const float volume = random::Range(0.5f, 1.0f);
  const float pitch = random::Range(0.9f, 1.1f);
  if (static_cast<std::size_t>(index) >= sourceSE.size()) return;
  StartCue(index, volume, pitch);
}

void SoundManager::SetBGMVolume(float _volume) {
  AudioSource* bgm = sourceBGM.Get();
  if (bgm == nullptr) return;
  if (const SaveDataManager* saved = SaveDataManager::Instance) volumeBGM = OptionGain(saved->savedata.volumeBGM);
  // The intro takes the loop's base volume, so the two sound as one piece.
  const float volume = volumeBGM * (originalBGMVolume * _volume);
  if (AudioSource* intro = sourcePreBGM.Get()) intro->SetVolume(volume);
  bgm->SetVolume(volume);
}

void SoundManager::PlayJingle(bool _cleared) {
  AudioSource* jingle = _cleared ? clearJingle.Get() : failJingle.Get();
  if (jingle != nullptr) jingle->Play();
}

void SoundManager::EndTitleBGM() {
  if (AudioSource* bgm = sourceBGM.Get()) bgm->Stop();
  if (AudioSource* tail = sourceTailBGM.Get()) tail->Play();
}

SoundManager::~SoundManager() { OnDestroy(); }

void SoundManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

}  // namespace pasture
