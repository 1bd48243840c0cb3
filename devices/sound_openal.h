#pragma once
// The OpenAL Soft player: the default output device, one context, one source per sounding sample.

#include <memory>
#include <string>

#include "devices/sound_player.h"
#include "interp/sound_engine.h"

// Opens the default device and loads the four tones ("Tone".."Tone4", WAV files in resourceDir).
// Null when there is no audio device or the audio libraries are missing. May take a while (the
// first call loads the libraries): call it off the interpreter's thread.
std::unique_ptr<SoundPlayer> OpenAlPlayer(const std::string& resourceDir);

// The engine the command line and the GUI use: the music sequencer over the OpenAL player, which
// opens on the sequencer's thread when the first notes arrive and finds the tones in the
// application's resources (DaFileResourcesDir); with sound off, over no player (notes are still
// timed). Call on the main thread before other threads run: it sets the audio library's log level
// in the environment, so a machine without a sound card prints nothing.
std::unique_ptr<SoundEngine> MakeSoundEngine(bool soundOn);
