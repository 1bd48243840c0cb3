#pragma once
// PLAY, VOLUME and PLAYSPEED through the page's Web Audio (web/src/sound.ts): the same tone
// samples, looped at the note table's pitch for each note's duration, three channels.

#include "interp/sound_engine.h"

class WebSoundEngine final : public SoundEngine {
 public:
  void StopAllMusic() override;
  void StopChannel(int32_t channel) override;
  void QueueNotes(int32_t channel, const Note* notes, int32_t count) override;
  void SetVolume(float volume) override;
  void SetSpeed(float speed) override;
  bool MusicPending() override;
};
