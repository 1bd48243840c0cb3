#pragma once
// OpenAL Soft and libsndfile, opened when the first notes play: a program without music never
// loads them, nor the codecs and sound servers they bring along.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

// clang-format off
#define BRINDLE_OPENAL_FUNCTIONS(X)                                                               \
  X(alcOpenDevice) X(alcCloseDevice) X(alcCreateContext) X(alcDestroyContext)                    \
  X(alcMakeContextCurrent) X(alGetError) X(alIsExtensionPresent) X(alGenBuffers)                 \
  X(alDeleteBuffers) X(alBufferData) X(alBufferiv) X(alGenSources) X(alDeleteSources)            \
  X(alSourcef) X(alSourcei) X(alSourcefv) X(alGetSourcei) X(alSourcePlay) X(alSourceStop)        \
  X(alListenerfv)
#define BRINDLE_SNDFILE_FUNCTIONS(X) X(sf_open) X(sf_readf_short) X(sf_command) X(sf_close)
// clang-format on

struct AudioLibs {
#define BRINDLE_AUDIO_POINTER(name) decltype(&::name) name = nullptr;
  BRINDLE_OPENAL_FUNCTIONS(BRINDLE_AUDIO_POINTER)
  BRINDLE_SNDFILE_FUNCTIONS(BRINDLE_AUDIO_POINTER)
#undef BRINDLE_AUDIO_POINTER
};

// The libraries' functions, loaded by the first call (from any thread); null when a library or
// one of its functions is missing, which means silence. ALSA's complaints about a missing sound
// card are silenced as the libraries load.
const AudioLibs* LoadAudioLibs();
