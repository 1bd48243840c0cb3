#include "devices/audio_libs.h"

#include <dlfcn.h>

#include "dalib/da_log.h"

namespace {

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA comes with OpenAL (through its sound-server libraries); its error handler is set through
// the copy OpenAL loaded, so nothing extra is linked.
void QuietAlsaOf(void* openal) {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* setHandler = dlsym(openal, "snd_lib_error_set_handler");
  if (setHandler) reinterpret_cast<int (*)(Handler)>(setHandler)(QuietAlsa);
}

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

AudioLibs* Open() {
  void* openal = dlopen("libopenal.so.1", RTLD_NOW | RTLD_LOCAL);
  void* sndfile = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!openal || !sndfile) {
    DaLog("Sound: no audio libraries (%s)", dlerror());
    return nullptr;
  }
  QuietAlsaOf(openal);
  static AudioLibs libs;
  bool found = true;
#define BRINDLE_FIND_OPENAL(name) found &= Find(openal, #name, libs.name);
#define BRINDLE_FIND_SNDFILE(name) found &= Find(sndfile, #name, libs.name);
  BRINDLE_OPENAL_FUNCTIONS(BRINDLE_FIND_OPENAL)
  BRINDLE_SNDFILE_FUNCTIONS(BRINDLE_FIND_SNDFILE)
#undef BRINDLE_FIND_SNDFILE
#undef BRINDLE_FIND_OPENAL
  if (!found) DaLog("Sound: the audio libraries lack a function");
  return found ? &libs : nullptr;
}

}  // namespace

const AudioLibs* LoadAudioLibs() {
  static const AudioLibs* libs = Open();  // the libraries stay loaded for the process
  return libs;
}
