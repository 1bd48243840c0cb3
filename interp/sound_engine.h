#pragma once
// SoundEngine: the tone player behind PLAY, VOLUME and PLAYSPEED. Three music channels each hold a
// list of notes that a sequencer plays in the background while the program goes on. This base class
// is the null engine: it plays nothing and never has music pending.

#include <cstdint>

constexpr int32_t kMusicChannels = 3;

struct Note {
  int32_t tone = -1;     // the sample: 0 "Tone", 1 "Tone2", 2 "Tone3", 3 "Tone4"; -1 a rest
  float pitch = 0;       // playback rate of the sample
  double duration = 0;   // seconds at speed 1
  double startTime = 0;  // seconds on the sequencer's clock, set when the note begins
};

class SoundEngine {
 public:
  virtual ~SoundEngine() = default;
  // Silences every channel and sets volume and speed back to 1.0: a new run, a break, NEW.
  virtual void StopAllMusic() {}
  // Silences one channel (0..2), or every channel for -1, leaving volume and speed alone.
  virtual void StopChannel(int32_t) {}
  // Appends notes to a channel; a silenced channel starts its first note on the next pass.
  virtual void QueueNotes(int32_t, const Note*, int32_t) {}
  // Gain of the notes that start afterwards, 0..1.
  virtual void SetVolume(float) {}
  // Factor on every duration, also of the sounding note; larger is slower.
  virtual void SetSpeed(float) {}
  // True while any channel has notes left to play.
  virtual bool MusicPending() { return false; }
};
