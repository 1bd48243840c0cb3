// Text through pango over cairo, the native text backend: measuring, drawing and loading the
// font configuration.
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "dalib/da_error.h"
#include "dalib/da_gfx_libs.h"
#include "terminal/fonts.h"

namespace {

// One layout context for measuring: no hinting, so widths are the same at every scale.
PangoContext* MeasureContext() {
  static PangoContext* context = [] {
    PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(c, options);
    cairo_font_options_destroy(options);
    return c;
  }();
  return context;
}

void LogicalSize(PangoLayout* layout, float* width, float* height) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  if (width) *width = static_cast<float>(logical.width) / PANGO_SCALE;
  if (height) *height = static_cast<float>(logical.height) / PANGO_SCALE;
}

// Pango gives each new font two threads of its own and aborts the process when it cannot start
// them, and fontconfig crashes when it runs out of memory while it reads its configuration. Before
// a font's first layout, two threads are started here (and, before the first font of all, room
// for the configuration is reserved and given back): when they cannot be had, the font is
// refused with DaError(12) ("Out of memory") instead.
constexpr size_t kFontConfigurationRoom = size_t{32} << 20;

// Threads started from here on (pango starts them by the dozen, fontconfig's matching needs
// little stack) take 1 MiB of stack instead of the 8 MiB default.
constexpr size_t kThreadStack = size_t{1} << 20;

void ShrinkThreadStacks() {
  static std::once_flag once;
  std::call_once(once, [] {
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) != 0) return;
    size_t size = 0;
    if (pthread_attr_getstacksize(&attr, &size) == 0 && size > kThreadStack) {
      pthread_attr_setstacksize(&attr, kThreadStack);
      pthread_setattr_default_np(&attr);
    }
    pthread_attr_destroy(&attr);
  });
}

bool RoomForFontThreads() {
  ShrinkThreadStacks();
  static std::atomic<bool> configurationFits{false};
  if (!configurationFits.load()) {
    void* room = mmap(nullptr, kFontConfigurationRoom, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    munmap(room, kFontConfigurationRoom);
    configurationFits.store(true);
  }
  try {
    std::thread first([] {});
    std::thread second([] {});
    first.join();
    second.join();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void CheckRoomForFont(const PangoFontDescription* description) {
  static std::mutex mutex;
  static std::unordered_set<std::string> checked;
  char* name = pango_font_description_to_string(description);
  std::string key = name ? name : "";
  g_free(name);
  std::lock_guard<std::mutex> lock(mutex);
  if (checked.count(key)) return;
  if (!RoomForFontThreads()) throw DaError(12);
  checked.insert(key);
}

}  // namespace

// Made on first use: setting a font must not load the text libraries for a run that only prints.
PangoFontDescription* TextFont::Description() const {
  static std::mutex making;  // the view may be drawn from another thread than the one measuring
  std::lock_guard<std::mutex> lock(making);
  if (description_ || !family_) return description_;
  description_ = pango_font_description_new();
  // The stand-in first, then a broad face so that every script still gets real glyphs.
  std::string families = std::string(family_->standIn) + ",DejaVu Sans";
  pango_font_description_set_family(description_, families.c_str());
  bool bold = family_->standInBold || strstr(face_, "Bold") != nullptr;
  bool italic = strstr(face_, "Italic") != nullptr || strstr(face_, "Oblique") != nullptr;
  pango_font_description_set_weight(description_, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description_, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(description_, std::max(1.0f, size_) * PANGO_SCALE);
  return description_;
}

void TextFont::CheckRoom() const {
  if (roomChecked_ || !IsSet()) return;
  CheckRoomForFont(Description());
  roomChecked_ = true;
}

float MeasureTextWidth(const TextFont& font, const char* utf8, int length) {
  PangoLayout* layout = pango_layout_new(MeasureContext());
  pango_layout_set_font_description(layout, font.Description());
  pango_layout_set_text(layout, utf8, length);
  float width = 0;
  LogicalSize(layout, &width, nullptr);
  g_object_unref(layout);
  return width;
}

void MeasureLineHeight(const TextFont& font, float& lineHeight, float& descent) {
  PangoLayout* layout = pango_layout_new(MeasureContext());
  pango_layout_set_font_description(layout, font.Description());
  pango_layout_set_text(layout, "Ag", 2);
  LogicalSize(layout, nullptr, &lineHeight);
  int baseline = pango_layout_get_baseline(layout);
  descent = lineHeight - static_cast<float>(baseline) / PANGO_SCALE;
  g_object_unref(layout);
}

void ReleaseFontDescription(PangoFontDescription* description) {
  pango_font_description_free(description);
}

namespace {

// The text layout, kept from one text to the next: making a layout (and the pango context it
// brings) for every text took a tenth of a short text's time. One per thread, as pango's font
// maps are; each use brings it up to date with the context it draws on (RETINA replaces the
// layer's).
class KeptLayout {
 public:
  ~KeptLayout() {
    if (layout_) g_object_unref(layout_);
  }

  PangoLayout* For(cairo_t* cr) {
    if (layout_) {
      pango_cairo_update_layout(cr, layout_);
      return layout_;
    }
    // Laid out as text is measured: no hinting, so its size is the same at every scale.
    layout_ = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout_), options);
    pango_layout_context_changed(layout_);
    cairo_font_options_destroy(options);
    return layout_;
  }

 private:
  PangoLayout* layout_ = nullptr;
};

}  // namespace

void DrawTextAt(cairo_t* context, const TextFont& font, std::string_view text, double x, double y,
                double boxWidth, double boxHeight, float* width, float* height) {
  font.CheckRoom();
  thread_local KeptLayout kept;
  PangoLayout* layout = kept.For(context);
  pango_layout_set_font_description(layout, font.Description());
  // Stray bytes would make pango drop the whole text; they show as replacement marks instead.
  // Control characters (a bell, a carriage return) take no room and show nothing.
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\n') clean += c;
  }
  if (g_utf8_validate(clean.data(), static_cast<gssize>(clean.size()), nullptr)) {
    pango_layout_set_text(layout, clean.data(), static_cast<int>(clean.size()));
  } else {
    gchar* valid = g_utf8_make_valid(clean.data(), static_cast<gssize>(clean.size()));
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
  }
  if (boxWidth > 0) {
    pango_layout_set_width(layout, static_cast<int>(boxWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    cairo_save(context);
    cairo_rectangle(context, x, y, boxWidth, boxHeight);
    cairo_clip(context);
    cairo_move_to(context, x, y);
    pango_cairo_show_layout(context, layout);
    cairo_restore(context);
  } else {
    pango_layout_set_width(layout, -1);
    cairo_move_to(context, x, y);
    pango_cairo_show_layout(context, layout);
  }
  LogicalSize(layout, width, height);
}

namespace {

std::atomic<bool> g_fontsReady{false};
std::thread* g_warmUp = nullptr;
pid_t g_warmUpProcess = 0;

// The process ends only once the warm-up has: exit runs the libraries' destructors, and a load on
// the warm-up thread after that would run their constructors a second time (GLib aborts when it
// registers its types again). A forked child has no such thread, and the thread may end the
// process itself when the libraries are missing.
void FinishWarmUp() {
  if (!g_warmUp || getpid() != g_warmUpProcess) return;
  if (g_warmUp->get_id() == std::this_thread::get_id()) return;
  if (g_warmUp->joinable()) g_warmUp->join();
}

}  // namespace

void WarmUpFonts() {
  static std::once_flag once;
  std::call_once(once, [] {
    ShrinkThreadStacks();
    // The libraries are opened here, before the thread, so that their constructors (GLib's type
    // registration among them) run on this thread and the warm-up thread opens nothing.
    DaGfx();
    if (atexit(FinishWarmUp) != 0) return;  // with no way to wait for it, no warm-up
    try {
      g_warmUpProcess = getpid();
      g_warmUp = new std::thread([] {
        if (!RoomForFontThreads()) return;  // the first font reports it
        // Font maps are per thread, the configuration they wait for is shared by all of them.
        PangoFontMap* map = pango_cairo_font_map_get_default();
        if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(map));
        g_fontsReady.store(true, std::memory_order_release);
      });
    } catch (const std::system_error&) {
      // No thread to spare: the fonts load when text is first measured.
    }
  });
}

bool FontsReady() {
  return g_fontsReady.load(std::memory_order_acquire);
}
