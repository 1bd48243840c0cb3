// OpenAL output and sample loading (libsndfile). Each sample is decoded to 16-bit PCM and copied
// into an OpenAL buffer; a loop region stored in the file (WAV "smpl") becomes the buffer's loop
// points, so a tone can have a soft attack that is played once before its seamless loop.
#include "devices/sound_openal.h"

#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "dalib/da_array.h"
#include "dalib/da_file.h"
#include "devices/audio_libs.h"
#include "devices/sound_sequencer.h"
#include "interp/play_notes.h"

namespace {

struct Sample {
  std::string name;
  ALuint buffer = 0;
  uint32_t byteSize = 0;
  float defaultGain = 1.0f;
};

struct PlayingSound {
  int32_t id = 0;
  uint32_t flags = 0;
  ALuint source = 0;
  uint32_t byteSize = 0;
  bool started = false;
  float position[3] = {};
  double stopTime = -1.0;  // -1: not scheduled
};

// A full list is cleaned of every sound without the keep flag.
constexpr int32_t kMaxSounds = 16;
// Finished one-shot sounds are released this long after they were seen to end.
constexpr double kRetireDelay = 2.0;
// A stopped sound is first turned down to silence, which the mixer ramps over one update, and
// released after this long: cutting a wave off mid-swing would click at every note's end.
constexpr double kFadeOut = 0.05;

struct FadingSource {
  ALuint source = 0;
  double releaseTime = 0;
};

double WallClock() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

class OpenAlOutput final : public SoundPlayer {
 public:
  OpenAlOutput(const AudioLibs* al, ALCdevice* device, ALCcontext* context)
      : al_(al), device_(device), context_(context) {}
  ~OpenAlOutput() override;
  bool LoadSample(const std::string& path, const char* name, float defaultGain);
  int32_t PlaySample(const char* name, float gain, uint32_t flags, float pitch) override;
  void StopSound(int32_t id) override;
  bool UpdateSounds() override;

 private:
  void StopAt(int32_t index);  // under the player lock
  bool ReleaseFaded(double now);

  const AudioLibs* al_;
  ALCdevice* device_;
  ALCcontext* context_;
  std::mutex lock_;  // the player lock: guards sounds_
  DaArray<Sample> samples_{8};
  DaArray<PlayingSound> sounds_{8};
  DaArray<FadingSource> fading_{8};
  float listener_[3] = {};
  int32_t nextId_ = 1;
  std::minstd_rand random_;
};

OpenAlOutput::~OpenAlOutput() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    while (!sounds_.Empty())
      StopAt(sounds_.Count() - 1);
  }
  // Closing the device under a sound still fading out would end it with a click.
  std::this_thread::sleep_for(std::chrono::duration<double>(fading_.Empty() ? 0.0 : kFadeOut));
  {
    std::lock_guard<std::mutex> lock(lock_);
    ReleaseFaded(std::numeric_limits<double>::infinity());
  }
  for (Sample& sample : samples_)
    al_->alDeleteBuffers(1, &sample.buffer);
  al_->alcMakeContextCurrent(nullptr);
  al_->alcDestroyContext(context_);
  al_->alcCloseDevice(device_);
}

bool OpenAlOutput::LoadSample(const std::string& path, const char* name, float defaultGain) {
  SF_INFO info = {};
  SNDFILE* file = al_->sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return false;
  std::vector<short> pcm;
  bool ok = info.channels > 0 && info.frames > 0 && info.frames < (1 << 26);
  if (ok) {
    pcm.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    ok = al_->sf_readf_short(file, pcm.data(), info.frames) == info.frames;
  }
  SF_INSTRUMENT instrument = {};
  bool looped = ok && al_->sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument) == SF_TRUE &&
                instrument.loop_count > 0;
  al_->sf_close(file);
  if (!ok) return false;

  Sample* sample = samples_.Append();
  sample->name = name;
  sample->defaultGain = defaultGain;
  sample->byteSize = static_cast<uint32_t>(pcm.size() * sizeof(short));
  al_->alGenBuffers(1, &sample->buffer);
  al_->alBufferData(sample->buffer, info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                    static_cast<ALsizei>(sample->byteSize), info.samplerate);
  ALint loop[2] = {static_cast<ALint>(instrument.loops[0].start),
                   static_cast<ALint>(instrument.loops[0].end)};
  if (looped && loop[0] < loop[1] && loop[1] <= info.frames &&
      al_->alIsExtensionPresent("AL_SOFT_loop_points"))
    al_->alBufferiv(sample->buffer, AL_LOOP_POINTS_SOFT, loop);
  return al_->alGetError() == AL_NO_ERROR;
}

int32_t OpenAlOutput::PlaySample(const char* name, float gain, uint32_t flags, float pitch) {
  std::lock_guard<std::mutex> lock(lock_);
  if (sounds_.Count() >= kMaxSounds) {
    int32_t before = sounds_.Count();
    for (int32_t i = sounds_.Count() - 1; i >= 0; --i) {
      if (!(sounds_[i].flags & kSoundKeep)) StopAt(i);
    }
    if (sounds_.Count() == before) return -1;
  }
  const Sample* sample = nullptr;
  for (const Sample& each : samples_) {
    if (strcasecmp(each.name.c_str(), name) == 0) sample = &each;
  }
  if (!sample) return -1;

  PlayingSound* sound = sounds_.Append();
  sound->id = nextId_++;
  sound->flags = flags;
  sound->byteSize = sample->byteSize;
  sound->started = true;
  std::copy(listener_, listener_ + 3, sound->position);
  al_->alGenSources(1, &sound->source);
  ALuint source = sound->source;
  const float zero[3] = {};
  al_->alSourcef(source, AL_REFERENCE_DISTANCE, 50.0f);
  al_->alSourcei(source, AL_BUFFER, static_cast<ALint>(sample->buffer));
  al_->alSourcefv(source, AL_POSITION, sound->position);
  al_->alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
  al_->alSourcef(source, AL_CONE_INNER_ANGLE, 360.0f);
  al_->alSourcef(source, AL_CONE_OUTER_ANGLE, 360.0f);
  al_->alSourcef(source, AL_CONE_OUTER_GAIN, 0.0f);
  al_->alSourcefv(source, AL_DIRECTION, zero);
  al_->alSourcefv(source, AL_VELOCITY, zero);
  al_->alSourcef(source, AL_GAIN, gain == -1.0f ? sample->defaultGain : gain);
  if (flags & kSoundRandomPitch) pitch = std::uniform_real_distribution<float>(0.5f, 2.0f)(random_);
  al_->alSourcef(source, AL_PITCH, pitch);
  al_->alSourcei(source, AL_LOOPING, (flags & kSoundLoop) ? AL_TRUE : AL_FALSE);
  al_->alSourcePlay(source);
  return sound->id;
}

void OpenAlOutput::StopAt(int32_t index) {
  al_->alSourcef(sounds_[index].source, AL_GAIN, 0.0f);
  *fading_.Append() = {sounds_[index].source, WallClock() + kFadeOut};
  sounds_.RemoveAt(index);
}

// Under the player lock: stops and deletes the sources faded out by now; true while some remain.
bool OpenAlOutput::ReleaseFaded(double now) {
  for (int32_t i = fading_.Count() - 1; i >= 0; --i) {
    if (fading_[i].releaseTime > now) continue;
    al_->alSourceStop(fading_[i].source);
    al_->alDeleteSources(1, &fading_[i].source);
    fading_.RemoveAt(i);
  }
  return !fading_.Empty();
}

void OpenAlOutput::StopSound(int32_t id) {
  std::lock_guard<std::mutex> lock(lock_);
  for (int32_t i = 0; i < sounds_.Count(); ++i) {
    if (sounds_[i].id == id) {
      StopAt(i);
      return;
    }
  }
}

bool OpenAlOutput::UpdateSounds() {
  std::lock_guard<std::mutex> lock(lock_);
  double now = WallClock();
  bool watching = ReleaseFaded(now);
  for (int32_t i = 0; i < sounds_.Count();) {
    PlayingSound& sound = sounds_[i];
    if (sound.flags & kSoundLoop) {
      ++i;
      continue;
    }
    watching = true;
    ALint offset = 0;
    al_->alGetSourcei(sound.source, AL_BYTE_OFFSET, &offset);
    bool finished = (offset == 0 && !sound.started) || static_cast<uint32_t>(offset) >= sound.byteSize;
    if (!finished) sound.started = false;
    if (finished && sound.stopTime == -1.0) sound.stopTime = now + kRetireDelay;
    if (finished && sound.stopTime != -1.0 && now > sound.stopTime) {
      StopAt(i);
      i = 0;
      continue;
    }
    ++i;
  }
  return watching;
}

}  // namespace

std::unique_ptr<SoundEngine> MakeSoundEngine(bool soundOn) {
  if (!soundOn) return std::make_unique<MusicSequencer>(nullptr);
  setenv("ALSOFT_LOGLEVEL", "0", 0);  // quiet without a sound card; a user's own setting wins
  return std::make_unique<MusicSequencer>([] { return OpenAlPlayer(DaFileResourcesDir()); });
}

std::unique_ptr<SoundPlayer> OpenAlPlayer(const std::string& resourceDir) {
  const AudioLibs* al = LoadAudioLibs();
  if (!al) return nullptr;
  ALCdevice* device = al->alcOpenDevice(nullptr);
  if (!device) return nullptr;
  ALCcontext* context = al->alcCreateContext(device, nullptr);
  if (!context || !al->alcMakeContextCurrent(context)) {
    if (context) al->alcDestroyContext(context);
    al->alcCloseDevice(device);
    return nullptr;
  }
  auto output = std::make_unique<OpenAlOutput>(al, device, context);
  const float origin[3] = {};
  al->alListenerfv(AL_POSITION, origin);
  for (const char* tone : kToneNames) {
    std::string path = resourceDir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += std::string(tone) + ".wav";
    output->LoadSample(path, tone, 1.0f);
  }
  return output;
}
