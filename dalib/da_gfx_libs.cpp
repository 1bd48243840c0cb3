/*
 * Maps the two drawing libraries once, fills a static table with every function DA_GFX_FUNCTIONS
 * names, and publishes it in g_daGfxLibs; the macro above keeps the header from redirecting those
 * names here.
 */
#define DA_GFX_LIBS_LOADER
#include "dalib/da_gfx_libs.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "dalib/da_log.h"

std::atomic<const DaGfxLibs*> g_daGfxLibs{nullptr};

namespace {

// pangocairo brings cairo, pango, gobject and glib along; the fontconfig font map is pangoft2's.
constexpr const char* kLibraries[] = {"libpangocairo-1.0.so.0", "libpangoft2-1.0.so.0"};

[[noreturn]] void Missing(const char* what) {
  DaLog("Graphics: %s", what);
  fprintf(stderr, "brindle: the drawing libraries cannot be loaded: %s\n", what);
  exit(1);
}

// Takes the first library, in kLibraries order, that exports the name; if none does, the process
// ends, so no entry stays null.
template <typename Function>
void Find(void* const* handles, const char* name, Function& function) {
  for (size_t i = 0; i < std::size(kLibraries); ++i) {
    function = reinterpret_cast<Function>(dlsym(handles[i], name));
    if (function) return;
  }
  Missing(name);
}

const DaGfxLibs* Open() {
  void* handles[std::size(kLibraries)];
  for (size_t i = 0; i < std::size(kLibraries); ++i) {
    handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
    if (!handles[i]) Missing(dlerror());
  }
  static DaGfxLibs libs;
#define DA_GFX_FIND(name) Find(handles, #name, libs.name);
  DA_GFX_FUNCTIONS(DA_GFX_FIND)
#undef DA_GFX_FIND
  return &libs;
}

}  // namespace

const DaGfxLibs& DaLoadGfxLibs() {
  static const DaGfxLibs* libs = Open();  // the libraries stay loaded for the process
  // Every caller stores the same pointer, so repeated stores change nothing; later DaGfx calls see
  // it and skip this function.
  g_daGfxLibs.store(libs, std::memory_order_release);
  return *libs;
}
