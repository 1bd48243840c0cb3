// The music sequencer thread and the channel operations the interpreter calls.
#include "devices/sound_sequencer.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "interp/play_notes.h"

namespace {

// Advance returns this for an idle channel; when every channel does, Run waits with no deadline.
constexpr double kNever = std::numeric_limits<double>::infinity();
// How soon to look again while the player watches one-shot sounds to retire.
constexpr double kWatchInterval = 0.05;

}  // namespace

MusicSequencer::MusicSequencer(PlayerFactory openPlayer) : openPlayer_(std::move(openPlayer)) {}

// quit_ is set under the lock so the wait predicate in Run sees it. Nothing is joined when no
// notes were ever queued, because the thread then never started.
MusicSequencer::~MusicSequencer() {
  {
    std::lock_guard<std::mutex> lock(music_);
    quit_ = true;
  }
  changed_.notify_one();
  if (thread_.joinable()) thread_.join();
}

// This uses the steady clock, so note timing does not jump when the wall clock is set.
double MusicSequencer::Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Under the music lock.
void MusicSequencer::Silence(MusicChannel& channel) {
  // player_ is null until the thread has opened the player; before that, only the queue is
  // cleared.
  if (channel.soundId != -1 && player_) player_->StopSound(channel.soundId);
  channel.soundId = -1;
  channel.notes.Clear();
  channel.currentIndex = -1;
}

// Under the music lock.
void MusicSequencer::Wake() {
  // Run's wait predicate checks woken_, so a notify sent while the thread is busy is not lost.
  woken_ = true;
  changed_.notify_one();
}

void MusicSequencer::StopAllMusic() {
  std::lock_guard<std::mutex> lock(music_);
  for (MusicChannel& channel : channels_)
    Silence(channel);
  volume_ = 1.0f;
  speed_ = 1.0f;
}

void MusicSequencer::StopChannel(int32_t channel) {
  std::lock_guard<std::mutex> lock(music_);
  if (channel < 0) {
    for (MusicChannel& each : channels_)
      Silence(each);
  } else if (channel < kMusicChannels) {
    Silence(channels_[channel]);
  }
}

void MusicSequencer::QueueNotes(int32_t channel, const Note* notes, int32_t count) {
  if (channel < 0 || channel >= kMusicChannels || count <= 0) return;
  std::lock_guard<std::mutex> lock(music_);
  MusicChannel& target = channels_[channel];
  for (int32_t i = 0; i < count; ++i)
    *target.notes.Append() = notes[i];
  // The first queued notes start the thread; later calls find it joinable and reuse it.
  if (!thread_.joinable()) thread_ = std::thread(&MusicSequencer::Run, this);
  Wake();
}

void MusicSequencer::SetVolume(float volume) {
  volume_ = volume;
}

void MusicSequencer::SetSpeed(float speed) {
  std::lock_guard<std::mutex> lock(music_);
  speed_ = speed;
  Wake();  // the sounding note's end moves
}

bool MusicSequencer::MusicPending() {
  std::lock_guard<std::mutex> lock(music_);
  return std::any_of(std::begin(channels_), std::end(channels_),
                     [](const MusicChannel& channel) { return !channel.notes.Empty(); });
}

// Under the music lock: ends the sounding note when it is due and starts the next. Returns the
// time the channel next needs a pass.
double MusicSequencer::Advance(MusicChannel& channel, double now) {
  if (channel.notes.Empty()) return kNever;
  float speed = speed_;
  if (channel.currentIndex >= 0) {
    const Note& note = channel.notes[channel.currentIndex];
    // A note ends at its start plus its duration times speed_. Started at 10.0 with duration 0.5
    // and speed 2, it ends at 11.0, so a pass at 10.6 just returns 11.0.
    double due = note.startTime + note.duration * speed;
    if (due > now) return due;
  }
  // Samples start with kSoundLoop, so the previous note's sample must be stopped before the next
  // note begins or it keeps sounding.
  if (channel.soundId != -1) player_->StopSound(channel.soundId);
  channel.soundId = -1;
  // currentIndex starts at -1, so the first pass moves to note 0.
  if (++channel.currentIndex >= channel.notes.Count()) {
    channel.notes.Clear();  // idle until the next PLAY
    channel.currentIndex = -1;
    return kNever;
  }
  Note& note = channel.notes[channel.currentIndex];
  note.startTime = now;
  // A negative tone plays no sample but still takes its full duration.
  if (note.tone >= 0)
    channel.soundId = player_->PlaySample(kToneNames[note.tone], volume_, kSoundLoop, note.pitch);
  return now + note.duration * speed;
}

void MusicSequencer::Run() {
  // The player is opened before the music lock is taken, so a slow open does not hold up the
  // interpreter's calls.
  std::unique_ptr<SoundPlayer> opened = openPlayer_ ? openPlayer_() : nullptr;
  if (!opened) opened = std::make_unique<NullPlayer>();
  std::unique_lock<std::mutex> lock(music_);
  player_ = std::move(opened);
  while (!quit_) {
    double now = Now();
    double due = kNever;
    for (MusicChannel& channel : channels_)
      due = std::min(due, Advance(channel, now));
    // The music lock is released around UpdateSounds so the interpreter's calls are not held up
    // while the player works.
    lock.unlock();
    bool watching = player_->UpdateSounds();  // only this thread replaces player_
    lock.lock();
    // While one-shot sounds are watched, the thread wakes at least every 0.05 seconds even with no
    // note due.
    if (watching) due = std::min(due, Now() + kWatchInterval);
    auto ready = [this] { return woken_ || quit_; };
    if (due == kNever) {
      changed_.wait(lock, ready);
    } else {
      using namespace std::chrono;
      // due is in the same steady-clock seconds as Now(), so converting it gives an absolute
      // deadline.
      steady_clock::time_point until(duration_cast<steady_clock::duration>(duration<double>(due)));
      changed_.wait_until(lock, until, ready);
    }
    // Cleared after every wake so the next loop waits again; anything changed before this is
    // picked up by the next pass over the channels.
    woken_ = false;
  }
  for (MusicChannel& channel : channels_)
    Silence(channel);
  // The player is moved out under the lock, so player_ is null from here on; it is destroyed when
  // closing goes out of scope, after the unlock.
  std::unique_ptr<SoundPlayer> closing = std::move(player_);
  lock.unlock();
}
