#pragma once
// The music sequencer: the SoundEngine that plays the three channels' notes on its own thread.
// The thread starts with the first queued notes (text-only programs never pay for audio), opens
// its player there, and sleeps until the next note is due or the interpreter changes the music.
// Lock order: the music lock (channels), then the player's own lock, never the other way.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "dalib/da_array.h"
#include "devices/sound_player.h"
#include "interp/sound_engine.h"

using PlayerFactory = std::function<std::unique_ptr<SoundPlayer>()>;

struct MusicChannel {
  DaArray<Note> notes{8};
  int32_t currentIndex = -1;  // the sounding note; -1 not started
  int32_t soundId = -1;       // the player's id of the sounding sample; -1 none
};

class MusicSequencer final : public SoundEngine {
 public:
  // openPlayer runs on the sequencer thread; a null result means silence.
  explicit MusicSequencer(PlayerFactory openPlayer);
  ~MusicSequencer() override;

  void StopAllMusic() override;
  void StopChannel(int32_t channel) override;
  void QueueNotes(int32_t channel, const Note* notes, int32_t count) override;
  void SetVolume(float volume) override;
  void SetSpeed(float speed) override;
  bool MusicPending() override;

  // Seconds on the monotonic clock the notes are timed by.
  static double Now();

 private:
  void Run();
  double Advance(MusicChannel& channel, double now);
  void Silence(MusicChannel& channel);
  void Wake();

  PlayerFactory openPlayer_;
  std::mutex music_;
  std::condition_variable changed_;
  bool woken_ = false;
  bool quit_ = false;
  MusicChannel channels_[kMusicChannels];
  std::unique_ptr<SoundPlayer> player_;  // set by the thread, under the music lock
  std::atomic<float> volume_{1.0f};
  std::atomic<float> speed_{1.0f};
  std::thread thread_;
};
