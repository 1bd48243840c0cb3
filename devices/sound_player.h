#pragma once
// SoundPlayer: plays named samples at a gain and pitch, under the music sequencer. The OpenAL player
// is the real one; the null player sounds nothing (no audio device, --no-sound); the recording
// player keeps a timed list of what was started and stopped, for tests.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// PlaySample flags
constexpr uint32_t kSoundKeep = 1;         // survives the clean-up of a full list
constexpr uint32_t kSoundLoop = 2;         // loops until stopped
constexpr uint32_t kSoundRandomPitch = 4;  // pitch drawn at random from 0.5..2.0

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts the sample of that name; gain -1 takes the sample's default gain. Returns the sound's
  // id, or -1 when nothing could be played.
  virtual int32_t PlaySample(const char* name, float gain, uint32_t flags, float pitch) = 0;
  // Stops and forgets a sound; an unknown id is ignored.
  virtual void StopSound(int32_t id) = 0;
  // Retires finished one-shot sounds; true while some are still watched (call again soon).
  virtual bool UpdateSounds() = 0;
};

class NullPlayer final : public SoundPlayer {
 public:
  int32_t PlaySample(const char*, float, uint32_t, float) override { return -1; }
  void StopSound(int32_t) override {}
  bool UpdateSounds() override { return false; }
};

struct SoundEvent {
  double time = 0;     // the sequencer's clock
  bool start = false;  // false: stopped
  int32_t id = 0;
  std::string name;
  float gain = 0;
  float pitch = 0;
  uint32_t flags = 0;
};

class RecordingPlayer final : public SoundPlayer {
 public:
  int32_t PlaySample(const char* name, float gain, uint32_t flags, float pitch) override;
  void StopSound(int32_t id) override;
  bool UpdateSounds() override { return false; }
  std::vector<SoundEvent> Events();
  std::vector<SoundEvent> Sounding();  // the start of every sound not stopped yet

 private:
  std::mutex lock_;
  std::vector<SoundEvent> events_;
  std::vector<int32_t> sounding_;
  int32_t nextId_ = 1;
};
