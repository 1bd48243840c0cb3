// The recording player: what the sequencer started and stopped, and when.
#include <algorithm>

#include "devices/sound_player.h"
#include "devices/sound_sequencer.h"

// Ids come from a counter that starts at 1, so the first sound is 1 and the next is 2. Each start
// is stamped with the sequencer's clock, so tests can set it beside note timings.
int32_t RecordingPlayer::PlaySample(const char* name, float gain, uint32_t flags, float pitch) {
  std::lock_guard<std::mutex> lock(lock_);
  int32_t id = nextId_++;
  events_.push_back({MusicSequencer::Now(), true, id, name, gain, pitch, flags});
  sounding_.push_back(id);
  return id;
}

// Only an id still in sounding_ records a stop, so stopping twice or stopping an unknown id leaves
// events_ as it was.
void RecordingPlayer::StopSound(int32_t id) {
  std::lock_guard<std::mutex> lock(lock_);
  auto found = std::find(sounding_.begin(), sounding_.end(), id);
  if (found == sounding_.end()) return;
  sounding_.erase(found);
  events_.push_back({MusicSequencer::Now(), false, id, {}, 0, 0, 0});
}

std::vector<SoundEvent> RecordingPlayer::Events() {
  std::lock_guard<std::mutex> lock(lock_);
  return events_;
}

// Walks events_ in order and keeps the starts whose id is still sounding, so the result follows
// start order.
std::vector<SoundEvent> RecordingPlayer::Sounding() {
  std::lock_guard<std::mutex> lock(lock_);
  std::vector<SoundEvent> starts;
  for (const SoundEvent& e : events_) {
    if (e.start && std::find(sounding_.begin(), sounding_.end(), e.id) != sounding_.end())
      starts.push_back(e);
  }
  return starts;
}
