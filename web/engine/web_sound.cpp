/*
 * Forwards the sound engine's calls to the page's sound object through EM_JS bridges, one for each
 * operation.
 */
#include "web/engine/web_sound.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, sound_stop_all, (), { Module.brindleHost.sound.stopAll(); });
EM_JS(void, sound_stop, (int channel), { Module.brindleHost.sound.stop(channel); });
EM_JS(void, sound_note, (int channel, int tone, double pitch, double duration), {
  Module.brindleHost.sound.queue(channel, tone, pitch, duration);
});
EM_JS(void, sound_volume, (double volume), { Module.brindleHost.sound.volume = volume; });
EM_JS(void, sound_speed, (double speed), { Module.brindleHost.sound.speed = speed; });
EM_JS(int, sound_pending, (), { return Module.brindleHost.sound.pending() ? 1 : 0; });
// clang-format on

void WebSoundEngine::StopAllMusic() {
  sound_stop_all();
}

void WebSoundEngine::StopChannel(int32_t channel) {
  // A negative channel stops every channel, and a channel at or past kMusicChannels is ignored.
  if (channel < 0) {
    for (int32_t c = 0; c < kMusicChannels; ++c)
      sound_stop(c);
  } else if (channel < kMusicChannels) {
    sound_stop(channel);
  }
}

void WebSoundEngine::QueueNotes(int32_t channel, const Note* notes, int32_t count) {
  // Notes for a channel outside the range are dropped, and the rest go across one call at a time.
  if (channel < 0 || channel >= kMusicChannels) return;
  for (int32_t i = 0; i < count; ++i)
    sound_note(channel, notes[i].tone, notes[i].pitch, notes[i].duration);
}

void WebSoundEngine::SetVolume(float volume) {
  // The float is widened to a double across the bridge and set as a property, so it takes effect
  // at once rather than being queued.
  sound_volume(volume);
}

void WebSoundEngine::SetSpeed(float speed) {
  sound_speed(speed);
}

bool WebSoundEngine::MusicPending() {
  return sound_pending() != 0;
}
