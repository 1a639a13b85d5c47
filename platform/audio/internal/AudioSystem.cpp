// The output device, the clip cache and the voices behind AudioSource, on
// OpenAL Soft. A delayed start queues silence ahead of the clip on the same
// voice, so the clip's first sample lands on an exact output sample; a
// looping clip behind such silence is queued twice and switched to looping
// once the silence has played, so it repeats with no seam.
#include "platform/audio/Audio.h"

#include "platform/files/Assets.h"
#include "platform/files/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

namespace pasture {

/// One channel's state in the mixer.
struct AudioVoice {
  ALuint source = 0;  // 0: the mixer had no voice to give; the channel is silent
  std::shared_ptr<const AudioClip> clip;
  float gain = 1.0f;
  // Flush reads this to work out how many silence frames make up a delay.
  float pitch = 1.0f;
  bool loop = false;
  bool pending = false;  // asked to start at the next flush
  // Seconds, already clamped by StartVoice; a second start before the flush overwrites it.
  float pendingDelay = 0.0f;
  int silenceQueued = 0;  // silence buffers still queued ahead of the clip
  ALint silenceFrames = 0;  // their total length, in clip frames
};

namespace {

/// Longest silence queued as one buffer, in seconds; longer delays queue it
/// again, so a delay costs no more memory than this.
constexpr int kSilenceChunkSeconds = 1;
/// Longest delay a start takes; the queue holds one buffer per second of it.
constexpr float kMaxDelaySeconds = 600.0f;

// OpenAL Soft reads its drivers from the environment once, on the first call
// into it, for the whole process.
bool g_libraryPrepared = false;
// A copy of the driver choice as it stood when the library was prepared; later changes to the
// environment do not alter it.
std::string g_driversAtStart;

// Has to run before the first OpenAL call, so both open paths begin with it. Only the first call
// has an effect: a later request for null drivers leaves the earlier choice in place, which
// OpenDevice detects through NullDriversOnly.
void PrepareLibrary(bool wantNull) {
  if (g_libraryPrepared) return;
  g_libraryPrepared = true;
  if (wantNull) {
    // Overwrites a choice already in the environment, because the null output was asked for
    // explicitly; the automatic case below passes 0 and leaves an existing variable alone.
    setenv("ALSOFT_DRIVERS", "null", 1);
  } else if (NeedsNullOutput(ProbeAudioMachine())) {
    setenv("ALSOFT_DRIVERS", "null", 0);
  }
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  g_driversAtStart = drivers != nullptr ? drivers : "";
}

bool NullDriversOnly() { return g_driversAtStart == "null"; }

// The size check comes first because the subtraction would wrap around for a string shorter than
// the ending.
bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

ALenum FormatFor(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

}  // namespace

const char* AudioOutputName(AudioOutput output) {
  switch (output) {
    case AudioOutput::Auto: return "auto";
    case AudioOutput::Device: return "device";
    case AudioOutput::Null: return "null";
    case AudioOutput::Loopback: return "loopback";
    case AudioOutput::Silent: return "silent";
  }
  return "?";
}

AudioMachine ProbeAudioMachine() {
  AudioMachine m;
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  // An empty variable counts as no choice.
  m.driversChosen = drivers != nullptr && *drivers != '\0';
  std::error_code ec;
  // With the error code passed in, a missing /dev/snd gives an empty range instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
    const std::string name = entry.path().filename().string();
    // The trailing p marks a playback device: pcmC0D0p counts, while the capture device pcmC0D0c
    // does not.
    if (name.rfind("pcmC", 0) == 0 && EndsWith(name, "p")) m.soundCard = true;
  }
  const char* server = std::getenv("PULSE_SERVER");
  if (server != nullptr && *server != '\0') m.soundServer = true;
  std::vector<std::string> sockets{"/run/pulse/native", "/var/run/pulse/native"};
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    sockets.push_back(std::string(runtime) + "/pulse/native");
    sockets.push_back(std::string(runtime) + "/pipewire-0");
  }
  // A server counts as reachable when its socket path exists; no connection is tried.
  for (const std::string& s : sockets) {
    if (std::filesystem::exists(s, ec)) m.soundServer = true;
  }
  return m;
}

bool NeedsNullOutput(const AudioMachine& machine) {
  return !machine.driversChosen && !machine.soundCard && !machine.soundServer;
}

struct AudioSystem::Impl {
  AudioOutput chosen = AudioOutput::Auto;
  // What really opened, which can differ from the chosen output; meaningful only while isOpen is
  // true.
  AudioOutput open = AudioOutput::Auto;
  int loopbackRate = 44100;
  int loopbackChannels = 2;
  bool isOpen = false;
  // Remembers a failed attempt so that later sounds neither retry nor log again; SetOutput clears
  // it.
  bool openFailed = false;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  int rate = 0;
  int channels = 0;
  bool directChannels = false;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;  // null: failed, reported
  std::map<std::tuple<int, int, int>, ALuint> silences;  // (channels, rate, frames)
  // Held by pointer so that a voice keeps its address while the vector grows; AudioSource, pending
  // and waiting all hold raw pointers to voices.
  std::vector<std::unique_ptr<AudioVoice>> voices;
  std::vector<AudioVoice*> pending;
  std::vector<AudioVoice*> waiting;  // silence still queued ahead of the clip
  std::vector<ALuint> ids;           // scratch for play and unqueue calls
  std::vector<float> scratch;        // the silent output's mix, thrown away
  // Frames of game time not yet rendered by the silent output, including the fraction left over
  // from earlier frames.
  double silentCarry = 0.0;
  bool sourcesExhaustedReported = false;

  bool OpenDevice(AudioOutput kind);
  bool OpenLoopback(int sampleRate, int channelCount, AudioOutput as);
  void FinishOpen();
  void Close();
  ALuint Silence(int channelCount, int sampleRate, int frames);
};

bool AudioSystem::Impl::OpenDevice(AudioOutput kind) {
  PrepareLibrary(kind == AudioOutput::Null);
  // Once the library runs with real drivers, a null output can only be had
  // as a silent one: asking it for the default device would play.
  if (kind == AudioOutput::Null && !NullDriversOnly()) return false;
  device = alcOpenDevice(nullptr);
  if (device == nullptr) return false;
  context = alcCreateContext(device, nullptr);
  if (context == nullptr) {
    alcCloseDevice(device);
    device = nullptr;
    return false;
  }
  // Reported from the drivers in force, not from the request: Device on a machine with no card or
  // server ends up as Null.
  open = NullDriversOnly() ? AudioOutput::Null : AudioOutput::Device;
  return true;
}

// Opens a device that mixes only when renderSamples is called. It serves both Loopback, where the
// caller takes the samples, and Silent, where the frame drops them; `as` records which one. On
// failure no device is left open.
bool AudioSystem::Impl::OpenLoopback(int sampleRate, int channelCount, AudioOutput as) {
  PrepareLibrary(false);
  // Loopback is an extension, so its presence is checked and its functions are fetched by name at
  // run time.
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) return false;
  auto openLoopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (openLoopback == nullptr || supported == nullptr || renderSamples == nullptr) return false;
  device = openLoopback(nullptr);
  if (device == nullptr) return false;
  const ALCint layout = channelCount == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
  // Asked before creating the context, so that an unsupported rate or layout ends in a plain
  // failure with the device closed again.
  if (supported(device, sampleRate, layout, ALC_FLOAT_SOFT) == ALC_FALSE) {
    alcCloseDevice(device);
    device = nullptr;
    return false;
  }
  // No limiter and no virtual surround: what the channels mix is what comes out.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, sampleRate, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                               ALC_HRTF_SOFT, ALC_FALSE, 0};
  context = alcCreateContext(device, attributes);
  if (context == nullptr) {
    alcCloseDevice(device);
    device = nullptr;
    return false;
  }
  open = as;
  return true;
}

// Shared last step of both open paths; needs device, context and open to be set. The context is
// made current first, since the AL calls after it act on the current context.
void AudioSystem::Impl::FinishOpen() {
  alcMakeContextCurrent(context);
  // Every channel plays flat, at full gain wherever the listener is.
  alDistanceModel(AL_NONE);
  directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
  // The rate is read back from the device, as a real one mixes at its own rate and not at
  // loopbackRate.
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  channels = open == AudioOutput::Loopback || open == AudioOutput::Silent ? loopbackChannels : 2;
  if (open == AudioOutput::Silent) {
    // Room for one full render block, the largest piece AfterLateUpdate asks for at a time.
    scratch.assign(static_cast<std::size_t>(kRenderBlock) * static_cast<std::size_t>(channels), 0.0f);
  }
  pending.reserve(64);
  waiting.reserve(16);
  ids.reserve(64);
  isOpen = true;
}

// Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached to a
// source. The context goes after both, since deleting them needs it current. Does nothing when no
// output is open, so the destructor can call it in either case.
void AudioSystem::Impl::Close() {
  if (!isOpen) return;
  for (const auto& v : voices) {
    if (v->source != 0) {
      alSourceStop(v->source);
      alDeleteSources(1, &v->source);
    }
  }
  voices.clear();
  for (auto& [name, clip] : clips) {
    if (clip != nullptr && clip->buffer_ != 0) alDeleteBuffers(1, &clip->buffer_);
  }
  clips.clear();
  for (auto& [key, buffer] : silences) alDeleteBuffers(1, &buffer);
  silences.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
  context = nullptr;
  device = nullptr;
  isOpen = false;
}

// Returns a buffer of zeros in the clip's own layout and rate, since buffers queued on one source
// must share a format. Buffers are kept until Close and may sit in several queues, or several
// times in one: a long delay repeats the same one-second buffer.
ALuint AudioSystem::Impl::Silence(int channelCount, int sampleRate, int frames) {
  const auto key = std::make_tuple(channelCount, sampleRate, frames);
  if (auto it = silences.find(key); it != silences.end()) return it->second;
  std::vector<ALshort> zeros(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channelCount), 0);
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, FormatFor(channelCount), zeros.data(), static_cast<ALsizei>(zeros.size() * sizeof(ALshort)),
               sampleRate);
  silences.emplace(key, buffer);
  return buffer;
}

AudioSystem::AudioSystem() : impl_(std::make_unique<Impl>()) {}

AudioSystem::~AudioSystem() { impl_->Close(); }

AudioSystem* AudioSystem::Current() {
  Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr ? engine->GetSystem<AudioSystem>() : nullptr;
}

// Allowed after a failed attempt as well as before the first; clearing openFailed lets the next
// sound try the new choice. Rates are held to 8000 to 192000, and a channel count other than 1
// becomes 2.
bool AudioSystem::SetOutput(AudioOutput output, int sampleRate, int channels) {
  if (impl_->isOpen) {
    log::Errorf("audio: the %s output is already open; choose the output before the first sound",
                AudioOutputName(impl_->open));
    return false;
  }
  impl_->chosen = output;
  impl_->loopbackRate = std::clamp(sampleRate, 8000, 192000);
  impl_->loopbackChannels = channels == 1 ? 1 : 2;
  impl_->openFailed = false;
  return true;
}

// Called by each clip load and voice creation, so both the open and the failed case return at
// once. Device kinds fall back to a silent loopback; only when that fails too is the failure
// remembered. An explicit Loopback or Silent choice has no fallback.
bool AudioSystem::Open() {
  Impl& m = *impl_;
  if (m.isOpen) return true;
  if (m.openFailed) return false;
  bool ok = false;
  switch (m.chosen) {
    case AudioOutput::Auto:
    case AudioOutput::Device:
    case AudioOutput::Null:
      ok = m.OpenDevice(m.chosen);
      if (!ok) {
        // A machine whose device will not open still runs the game: its
        // channels mix on the game clock into nothing.
        if (m.chosen != AudioOutput::Null) {
          log::Warning("audio: the sound device could not be opened; the game plays silently");
        }
        ok = m.OpenLoopback(m.loopbackRate, m.loopbackChannels, AudioOutput::Silent);
      }
      break;
    case AudioOutput::Loopback:
    case AudioOutput::Silent:
      ok = m.OpenLoopback(m.loopbackRate, m.loopbackChannels, m.chosen);
      break;
  }
  if (!ok) {
    m.openFailed = true;
    log::Errorf("audio: no %s output could be opened; the game runs without sound", AudioOutputName(m.chosen));
    return false;
  }
  m.FinishOpen();
  return true;
}

bool AudioSystem::IsOpen() const { return impl_->isOpen; }
AudioOutput AudioSystem::Output() const { return impl_->isOpen ? impl_->open : impl_->chosen; }
int AudioSystem::OutputRate() const { return impl_->isOpen ? impl_->rate : 0; }
int AudioSystem::OutputChannels() const { return impl_->isOpen ? impl_->channels : 0; }

// "DogBark" and "DogBark.wav" both give sounds/DogBark.wav under the generated assets; a name
// starting with a slash is returned untouched, with no extension added.
std::string AudioSystem::ClipPath(std::string_view name) {
  if (!name.empty() && name.front() == '/') return std::string(name);
  std::string relative = "sounds/";
  relative += name;
  if (!EndsWith(name, ".wav")) relative += ".wav";
  return assets::GeneratedPath(relative);
}

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(std::string_view name) {
  // Returns before touching the cache, so a clip asked for while no output opens is not marked as
  // failed and can still load after SetOutput.
  if (name.empty() || !Open()) return nullptr;
  Impl& m = *impl_;
  if (auto it = m.clips.find(name); it != m.clips.end()) return it->second;
  const std::string key(name);
  const std::string path = ClipPath(name);
  // Caches a null under the name, so the next request finds it above and returns null without
  // reading the file or logging again.
  auto fail = [&](const char* why) -> std::shared_ptr<const AudioClip> {
    log::Errorf("audio: sound clip \"%s\" not loaded from %s: %s", key.c_str(), path.c_str(), why);
    m.clips.emplace(key, nullptr);
    return nullptr;
  };

  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return fail(sf_strerror(nullptr));
  if (info.channels != 1 && info.channels != 2) {
    sf_close(file);
    return fail("only mono and stereo clips are played");
  }
  if (info.frames <= 0 || info.samplerate <= 0) {
    sf_close(file);
    return fail("the file holds no sound");
  }
  std::vector<short> samples(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  // libsndfile converts to 16-bit here whatever the file stores. Fewer frames than the header
  // promised are accepted: the clip's length and the upload below both use the count actually
  // read.
  const sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  if (read <= 0) return fail("the file could not be read");

  auto clip = std::make_shared<AudioClip>();
  clip->name_ = key;
  clip->path_ = path;
  clip->sampleRate_ = info.samplerate;
  clip->channels_ = info.channels;
  clip->frames_ = read;
  // Clears any error left by an earlier call, so that the check below concerns this upload alone.
  alGetError();
  alGenBuffers(1, &clip->buffer_);
  alBufferData(clip->buffer_, FormatFor(info.channels), samples.data(),
               static_cast<ALsizei>(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels) *
                                    sizeof(short)),
               info.samplerate);
  if (alGetError() != AL_NO_ERROR) {
    if (clip->buffer_ != 0) alDeleteBuffers(1, &clip->buffer_);
    return fail("the mixer refused its samples");
  }
  m.clips.emplace(key, clip);
  return clip;
}

// Returns a voice in every case. If no output opens or the mixer runs out of sources, its source
// stays 0 and the other voice methods skip their mixer calls, so callers need no special case.
AudioVoice* AudioSystem::CreateVoice() {
  Impl& m = *impl_;
  auto voice = std::make_unique<AudioVoice>();
  if (Open()) {
    alGetError();
    alGenSources(1, &voice->source);
    if (alGetError() != AL_NO_ERROR) {
      voice->source = 0;
      if (!m.sourcesExhaustedReported) {
        m.sourcesExhaustedReported = true;
        log::Errorf("audio: the mixer has no more channels (%zu in use); further channels stay silent",
                    m.voices.size());
      }
    } else {
      // Position is relative to the listener and sits at the origin with no rolloff, so moving the
      // listener cannot change the sound.
      alSourcei(voice->source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(voice->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
      alSourcef(voice->source, AL_ROLLOFF_FACTOR, 0.0f);
      if (m.directChannels) alSourcei(voice->source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
  }
  m.voices.push_back(std::move(voice));
  return m.voices.back().get();
}

// The voice leaves pending and waiting before it is freed; otherwise the next Flush or Service
// would follow a dangling pointer.
void AudioSystem::DestroyVoice(AudioVoice* voice) {
  if (voice == nullptr) return;
  Impl& m = *impl_;
  std::erase(m.pending, voice);
  std::erase(m.waiting, voice);
  if (voice->source != 0) {
    alSourceStop(voice->source);
    alSourcei(voice->source, AL_BUFFER, 0);
    alDeleteSources(1, &voice->source);
  }
  std::erase_if(m.voices, [voice](const std::unique_ptr<AudioVoice>& v) { return v.get() == voice; });
}

// Stops first, which also detaches the old clip's buffers. Service and VoiceTime read the queue
// using voice.clip's rate and length, so the clip must not change under a filled queue.
void AudioSystem::SetVoiceClip(AudioVoice& voice, std::shared_ptr<const AudioClip> clip) {
  StopVoice(voice);
  voice.clip = std::move(clip);
}

void AudioSystem::SetVoiceGain(AudioVoice& voice, float gain) {
  voice.gain = gain;
  if (voice.source != 0) alSourcef(voice.source, AL_GAIN, gain);
}

// The source's pitch speeds up queued silence as well as the clip, which is why Flush scales the
// silence by it.
void AudioSystem::SetVoicePitch(AudioVoice& voice, float pitch) {
  voice.pitch = pitch;
  if (voice.source != 0) alSourcef(voice.source, AL_PITCH, pitch);
}

void AudioSystem::SetVoiceLoop(AudioVoice& voice, bool loop) {
  voice.loop = loop;
  // Behind queued silence the flag waits until the silence has played.
  if (voice.source != 0 && voice.silenceQueued == 0) alSourcei(voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// Records the request without touching the mixer, so a voice already sounding plays on until
// Flush. Starting twice in one frame leaves one entry in pending, with the later delay. NaN and
// infinite delays become 0, negative ones too, and 1000 becomes 600.
void AudioSystem::StartVoice(AudioVoice& voice, float delaySeconds) {
  if (!voice.pending) impl_->pending.push_back(&voice);
  voice.pending = true;
  voice.pendingDelay = std::isfinite(delaySeconds) ? std::clamp(delaySeconds, 0.0f, kMaxDelaySeconds) : 0.0f;
}

// Cancels a start not yet flushed, a delay still running and the sound itself. Leaves the voice
// out of both lists with its silence counts at zero.
void AudioSystem::StopVoice(AudioVoice& voice) {
  if (voice.pending) {
    voice.pending = false;
    std::erase(impl_->pending, &voice);
  }
  if (voice.silenceQueued > 0) std::erase(impl_->waiting, &voice);
  voice.silenceQueued = 0;
  voice.silenceFrames = 0;
  if (voice.source != 0) {
    // Stop comes before clearing the buffer, since OpenAL rejects a buffer change on a playing
    // source. Setting buffer 0 drops the entire queue.
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
  }
}

// A pending start counts as playing, so the answer is already true in the frame that called Play.
bool AudioSystem::VoicePlaying(const AudioVoice& voice) const {
  if (voice.pending) return true;
  if (voice.source == 0) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

float AudioSystem::VoiceTime(const AudioVoice& voice) const {
  if (voice.pending || voice.source == 0 || voice.clip == nullptr) return 0.0f;
  ALint state = AL_STOPPED;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  // A finished or never started source counts as 0 rather than as the clip's end.
  if (state != AL_PLAYING && state != AL_PAUSED) return 0.0f;
  ALint offset = 0;
  alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &offset);
  // The offset counts from the head of the queue: first the silence still
  // queued, then one or two copies of the clip.
  const std::int64_t intoClip = static_cast<std::int64_t>(offset) - voice.silenceFrames;
  if (intoClip < 0) return 0.0f;
  // The remainder folds the second queued copy back onto the first. With a 1000-frame clip and 500
  // silence frames still queued, offset 1700 is 1200 frames past the silence, so frame 200 of the
  // clip.
  const std::int64_t frame = intoClip % voice.clip->Frames();
  return static_cast<float>(static_cast<double>(frame) / voice.clip->SampleRate());
}

// Rebuilds each pending voice's queue from scratch, then starts all of them together. A voice
// without a source or clip just loses its pending mark. Undelayed starts attach the clip directly;
// delayed ones queue silence, then the clip, and join waiting so that Service follows them.
void AudioSystem::Flush() {
  Impl& m = *impl_;
  if (m.pending.empty()) return;
  m.ids.clear();
  for (AudioVoice* v : m.pending) {
    v->pending = false;
    if (v->source == 0 || v->clip == nullptr) continue;
    const ALuint src = v->source;
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, 0);
    // A restart during an earlier delay must leave waiting first, or the voice would be listed
    // twice once it is added again below.
    if (v->silenceQueued > 0) std::erase(m.waiting, v);
    v->silenceQueued = 0;
    v->silenceFrames = 0;

    const AudioClip& clip = *v->clip;
    // Silence plays at the voice's rate, as the clip does.
    const double frames = std::round(static_cast<double>(v->pendingDelay) * clip.SampleRate() * v->pitch);
    // A delay that rounds to less than one frame takes the direct path. A delay of 0.5 s at 44100
    // Hz and pitch 2 gives 44100 frames, which the source plays in half a second.
    if (frames >= 1.0) {
      const int chunk = clip.SampleRate() * kSilenceChunkSeconds;
      auto left = static_cast<std::int64_t>(frames);
      std::vector<ALuint> queue;
      // Room for the full chunks, a shorter last one and up to two copies of the clip.
      queue.reserve(static_cast<std::size_t>(left / chunk) + 3);
      // Full one-second chunks come first and the remainder last, an order Service relies on when
      // it subtracts whole seconds. For 2.5 s at 44100 Hz and pitch 1, 110250 frames become 44100,
      // 44100 and 22050.
      while (left > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(left, chunk));
        queue.push_back(m.Silence(clip.Channels(), clip.SampleRate(), n));
        left -= n;
      }
      v->silenceQueued = static_cast<int>(queue.size());
      v->silenceFrames = static_cast<ALint>(frames);
      queue.push_back(clip.buffer_);
      // A looping clip is queued twice: the second copy plays while the
      // frame after the silence switches the voice to looping.
      if (v->loop) queue.push_back(clip.buffer_);
      // Looping would repeat the whole queue, silence included, and a looping source reports no
      // buffers as processed, so Service could never remove the silence.
      alSourcei(src, AL_LOOPING, AL_FALSE);
      alSourceQueueBuffers(src, static_cast<ALsizei>(queue.size()), queue.data());
      m.waiting.push_back(v);
    } else {
      alSourcei(src, AL_BUFFER, static_cast<ALint>(clip.buffer_));
      alSourcei(src, AL_LOOPING, v->loop ? AL_TRUE : AL_FALSE);
    }
    m.ids.push_back(src);
  }
  m.pending.clear();
  // One call for all: the mixer starts them on the same sample.
  if (!m.ids.empty()) alSourcePlayv(static_cast<ALsizei>(m.ids.size()), m.ids.data());
}

// Drops silence that has finished playing and, once none is left, applies the loop flag. VoiceTime
// depends on silenceFrames shrinking in step with the unqueued buffers, as the source's offset is
// counted from the new head of the queue.
void AudioSystem::Service() {
  Impl& m = *impl_;
  for (std::size_t i = 0; i < m.waiting.size();) {
    AudioVoice& v = *m.waiting[i];
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    // Capped at the silence count, so that a copy of the clip that has already finished stays
    // queued for the loop.
    const int n = std::min<int>(processed, v.silenceQueued);
    if (n > 0) {
      // The ids are thrown away because the silence buffers belong to the cache; the fixed array
      // takes up to 16 per call, so 20 finished buffers go in two calls.
      ALuint done[16];
      int left = n;
      while (left > 0) {
        const int k = std::min(left, 16);
        alSourceUnqueueBuffers(v.source, k, done);
        left -= k;
      }
      v.silenceQueued -= n;
      // The last chunk may be shorter than a second, so the total is set to 0 outright. Before
      // that only full chunks have gone: 110250 frames less one chunk at 44100 Hz leaves 66150.
      if (v.silenceQueued == 0) v.silenceFrames = 0;
      else v.silenceFrames = std::max<ALint>(0, v.silenceFrames - n * v.clip->SampleRate() * kSilenceChunkSeconds);
    }
    if (v.silenceQueued == 0) {
      // Set only now that the queue holds nothing but the clip, so the loop runs over the clip
      // alone.
      alSourcei(v.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
      // The last entry fills the gap, so i stays put to look at that entry next; the order of
      // waiting does not matter.
      m.waiting[i] = m.waiting.back();
      m.waiting.pop_back();
    } else {
      ++i;
    }
  }
}

// `out` must hold frames times OutputChannels() floats. Rendering in blocks gives Service a turn
// between them, so a delayed loop is switched within a block of its silence ending: 1000 frames
// are mixed as 256, 256, 256 and 232.
bool AudioSystem::RenderLoopback(float* out, int frames) {
  Impl& m = *impl_;
  if (!m.isOpen || m.open != AudioOutput::Loopback) return false;
  Flush();
  while (frames > 0) {
    const int n = std::min(frames, kRenderBlock);
    m.renderSamples(m.device, out, n);
    out += static_cast<std::ptrdiff_t>(n) * m.channels;
    frames -= n;
    Service();
  }
  return true;
}

// Flushes on every open output, so the frame's starts begin together, then tends the delayed
// voices. Only the silent output also has to be mixed here, as nothing else moves its playback
// forward.
void AudioSystem::AfterLateUpdate(float dt) {
  Impl& m = *impl_;
  if (!m.isOpen) return;
  Flush();
  Service();
  if (m.open == AudioOutput::Silent) {
    // A negative dt adds nothing. At 44100 Hz a frame of 1/60 s adds 735 frames, mixed as 256, 256
    // and 223; a fraction below one frame stays for the next call, so rounding does not build up
    // into drift.
    m.silentCarry += static_cast<double>(std::max(dt, 0.0f)) * m.rate;
    while (m.silentCarry >= 1.0) {
      const int n = static_cast<int>(std::min<double>(m.silentCarry, kRenderBlock));
      m.renderSamples(m.device, m.scratch.data(), n);
      m.silentCarry -= n;
      // Runs after each block, as in RenderLoopback, so one long game frame cannot carry a delayed
      // loop far past its silence before it is switched.
      Service();
    }
  }
}

}  // namespace pasture
