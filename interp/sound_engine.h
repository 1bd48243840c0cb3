#pragma once
// SoundEngine: the tone player behind PLAY, VOLUME and PLAYSPEED. The null engine does nothing.

class SoundEngine {
 public:
  virtual ~SoundEngine() = default;
  virtual void StopAllMusic() {}
};
