// The engine as the page drives it (web/src/engine.ts): one view, shell, store and engine, reached
// through the plain functions below. The page runs slices of about 8 ms per animation frame while
// the engine is busy, and hands over lines, touches, Run and Break; the engine tells the page
// through the few calls into web/src (brindleHost: the input field, errors, breaks, a changed
// program, storage to persist).
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "app/store/console_store.h"
#include "app/store/program_store.h"
#include "app/store/settings.h"
#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "dalib/da_ini.h"
#include "dalib/da_log.h"
#include "interp/engine_host.h"
#include "interp/errors.h"
#include "interp/shell.h"
#include "terminal/canvas_web.h"
#include "terminal/device.h"
#include "terminal/tty_view.h"
#include "web/engine/web_devices.h"
#include "web/engine/web_page.h"
#include "web/engine/web_peer.h"
#include "web/engine/web_sound.h"

// clang-format off
EM_JS(void, host_open_field, (double x, double y, double w, double h, const char* text, int numeric), {
  Module.brindleHost.openField(x, y, w, h, UTF8ToString(text), !!numeric);
});
EM_JS(void, host_close_field, (), { Module.brindleHost.closeField(); });
EM_JS(void, host_repaint, (), { Module.brindleHost.repaint(); });
EM_JS(void, host_code_error, (const char* message, int line), {
  Module.brindleHost.codeError(UTF8ToString(message), line);
});
EM_JS(void, host_break, (int line), { Module.brindleHost.breakMessage(line); });
EM_JS(void, host_fault, (const char* message), { Module.brindleHost.fault(UTF8ToString(message)); });
EM_JS(void, host_program_changed, (), { Module.brindleHost.programChanged(); });
EM_JS(void, host_persist, (), { Module.brindleHost.persist(); });
EM_JS(char*, host_editor_text, (), {
  var text = Module.brindleHost.editorText();
  var size = lengthBytesUTF8(text) + 1;
  var at = _malloc(size);
  stringToUTF8(text, at, size);
  return at;
});
EM_JS(void, host_clipboard, (const char* text), { Module.brindleHost.clipboard(UTF8ToString(text)); });
EM_JS(void, host_clipboard_png, (const char* data, int size), {
  Module.brindleHost.clipboardPng(HEAPU8.slice(data, data + size));
});
// clang-format on

namespace {

class PageViewHost final : public ViewHost {
 public:
  void ScheduleRepaint(const DaRect&) override { host_repaint(); }
  void OpenInputField(const DaRect& frame, std::string_view text, bool numeric) override {
    std::string t(text);
    host_open_field(frame.x, frame.y, frame.width, frame.height, t.c_str(), numeric);
  }
  void CloseInputField() override { host_close_field(); }
  void SetClipboardText(const std::string& text) override { host_clipboard(text.c_str()); }
};

class PageShell final : public Shell {
 public:
  void DisplayCodeError(int32_t code, int32_t commandIndex) override {
    if (commandIndex < 0) return;
    host_code_error(ErrorMessage(code), commandIndex);
  }
  void DisplayBreakMessage(int32_t commandIndex) override { host_break(commandIndex); }
  void SaveCodeAndSettings() override;
};

// The store with the page's editor: the engine parses the editor's text and shows a program it
// loaded there.
class PageStore final : public ConsoleStore {
 public:
  void ParseEditorText(Interpreter& interp) override {
    char* text = host_editor_text();
    SetProgramText(interp, text);
    free(text);
  }
  void RebuildEditor(Interpreter&) override { host_program_changed(); }
  // COPY goes to the browser's clipboard too, where a person pastes it elsewhere.
  void CopyToClipboard(Interpreter& interp, int32_t what) override {
    ConsoleStore::CopyToClipboard(interp, what);
    if (what == 0)
      host_clipboard(clipboard.c_str());
    else if (!clipboardPng.empty())
      host_clipboard_png(clipboardPng.data(), static_cast<int>(clipboardPng.size()));
  }
  bool CanSendMail() override { return true; }
  void SendMail(const std::string& subject, const std::string& body) override { WebSendMail(subject, body); }
  bool CanPrint() override { return true; }
  void PrintTerminal(Interpreter& interp) override { WebPrintTerminal(interp); }
};

struct Page {
  Page(float width, float height) : view(&host, width, height) {}
  PageViewHost host;
  TTYView view;
  PageShell shell;
  PageStore store;
  WebSoundEngine sound;
  EnginePtr engine;
};

Page* g_page = nullptr;

void PageShell::SaveCodeAndSettings() {
  ::SaveCodeAndSettings(*g_page->engine, g_page->store, g_page->view);
  host_persist();
}

// The terminal colours the settings file kept, when it holds all six.
void RestoreColors(TTYView& view) {
  try {
    if (!DaFileExists(kSettingsFile)) return;
    DaIniFile ini;
    ini.Load(kSettingsFile);
    const char* keys[] = {"backColorR", "backColorG", "backColorB", "textColorR", "textColorG", "textColorB"};
    float c[6];
    for (int i = 0; i < 6; ++i) {
      char text[64];
      ini.GetString("SETTINGS", keys[i], text, sizeof text, "");
      if (!text[0]) return;
      c[i] = static_cast<float>(atof(text));
    }
    view.SetBkColor(c[0], c[1], c[2]);
    view.SetTextColor(c[3], c[4], c[5]);
  } catch (const DaError& e) {
    DaLog("Web.RestoreColors: %s", e.Format().c_str());
  }
}

// A fault no statement handled (no memory, a failed file operation) ends the run and is shown
// as the window shows it; it must not unwind into the page, which would stop the engine for good.
template <typename Work>
void Guarded(Work work) {
  std::string fault;
  try {
    work();
    return;
  } catch (const DaError& e) {
    fault = e.Format();
  } catch (const std::bad_alloc&) {
    fault = "Out of memory";
  } catch (const std::exception& e) {
    fault = e.what();
  }
  DaLog("Web.Fault: %s", fault.c_str());
  if (IsRunning(*g_page->engine)) EndRun(*g_page->engine);
  host_fault(fault.c_str());
}

std::string g_text;  // the last text handed to the page

const char* Hand(std::string text) {
  g_text = std::move(text);
  return g_text.c_str();
}

}  // namespace

Engine& PageEngine() {
  return *g_page->engine;
}

ConsoleStore& PageProgramStore() {
  return g_page->store;
}

TTYView& PageView() {
  return g_page->view;
}

void PagePersist() {
  host_persist();
}

extern "C" {

// Start-up in the order of the desktop: the device record, the engine, the start program (slot
// 100, or sample 2). The banner and the kept colours follow with bw_init_terminal.
EMSCRIPTEN_KEEPALIVE void bw_create(int width, int height, double scale, int tablet) {
  FillDeviceRecord(width, height, static_cast<float>(scale), tablet != 0);
  DaFileSetDocumentsDir("/documents");
  DaFileSetResourcesDir("/resources");
  g_page = new Page(static_cast<float>(width), static_cast<float>(height));
  g_page->engine = CreateEngine({.view = &g_page->view,
                                 .shell = &g_page->shell,
                                 .storage = &g_page->store,
                                 .sound = &g_page->sound,
                                 .accel = &WebAccel(),
                                 .face = &WebFaces(),
                                 .peer = &WebPeer()});
  try {
    ConvertLegacyFiles();
    LoadStartProgram(*g_page->engine, g_page->store);
  } catch (const DaError& e) {
    DaLog("Web.Start: %s", e.Format().c_str());
  }
}

// The terminal's first Init prints the banner and sets the default colours; the kept ones follow.
EMSCRIPTEN_KEEPALIVE void bw_init_terminal() {
  g_page->view.Init();
  RestoreColors(g_page->view);
  g_page->view.Redraw();
}

EMSCRIPTEN_KEEPALIVE void bw_resize(int width, int height) {
  RefillDeviceRecord(width, height, Device().scaleFactor, Device().isTablet);
  g_page->view.DidChangeOrientation(static_cast<float>(width), static_cast<float>(height));
}

EMSCRIPTEN_KEEPALIVE void bw_set_program(const char* text) {
  SetProgramText(*g_page->engine, text);
}

EMSCRIPTEN_KEEPALIVE const char* bw_program() {
  return Hand(GetProgramText(*g_page->engine));
}

// Run: the editor's text becomes the program, which is saved with the colours, then runs.
EMSCRIPTEN_KEEPALIVE void bw_run(const char* text) {
  Engine& engine = *g_page->engine;
  Guarded([&] {
    SetProgramText(engine, text);
    g_page->shell.SaveCodeAndSettings();
    StartRun(engine);
  });
}

EMSCRIPTEN_KEEPALIVE void bw_break() {
  Engine& engine = *g_page->engine;
  if (!EngineBusy(engine)) return;
  bool lineWaits = IsConsoleLineWaiting(engine);
  BreakRun(engine);
  // A line typed at the console that waited (SLEEP, the peer picker) ends with the break: the
  // prompt opens again at once, as after a run's break.
  if (lineWaits && !g_page->view.IsInputing()) g_page->view.Input(false);
}

// Slices for up to budget milliseconds. Returns what the page waits for: 0 nothing (idle),
// 1 more slices, 2 a line in the field, 3 a touch (PAUSE or a listing page), 4 a sleep (see
// bw_sleep_left), 5 the peer link (the page wakes the engine when the link stirs).
EMSCRIPTEN_KEEPALIVE int bw_slices(double budget) {
  Engine& engine = *g_page->engine;
  double start = emscripten_get_now();
  int wait = 0;
  Guarded([&] {
    // The clock is a call out of the module, dear beside a slice of PRINT: it is read after a
    // run of slices, which doubles while runs are short beside the budget. At most kMostSlices
    // between reads keeps a Break answered in time when slices turn slow (drawing) mid-run.
    constexpr int kMostSlices = 32;
    int slices = 1;
    for (double before = start;;) {
      if (!g_page->view.Drawn()) g_page->view.Redraw();
      switch (RunUntilHostNeeded(engine, {.slices = slices, .codeStretch = 2048})) {
        case HostNeed::kEnded:
          wait = g_page->view.IsInputing() ? 2 : 0;  // the immediate prompt's field
          return;
        case HostNeed::kInput:
          wait = 2;
          return;
        case HostNeed::kPause:
        case HostNeed::kListing:
          wait = 3;
          return;
        case HostNeed::kSleep:
          wait = 4;
          return;
        case HostNeed::kStalled:
          EndRun(engine);  // an empty program list has nothing to wait for
          continue;
        case HostNeed::kPeer:
          wait = 5;
          return;
        case HostNeed::kBudget:
          break;
      }
      double now = emscripten_get_now();
      if (now - start >= budget) {
        wait = 1;
        return;
      }
      if (slices < kMostSlices && (now - before) * 8 < budget) slices *= 2;
      before = now;
    }
  });
  return wait;
}

EMSCRIPTEN_KEEPALIVE double bw_sleep_left() {
  return IsSleeping(*g_page->engine) ? (SleepUntil(*g_page->engine) - Now()) * 1000 : 0;
}

EMSCRIPTEN_KEEPALIVE int bw_is_running() {
  return IsRunning(*g_page->engine);
}

// Return in the field with this text; the immediate prompt opens a field of its own after.
EMSCRIPTEN_KEEPALIVE void bw_commit(const char* text) {
  Guarded([&] {
    g_page->view.Redraw();
    g_page->view.CommitInput(text);
  });
}

EMSCRIPTEN_KEEPALIVE void bw_open_prompt() {
  if (!g_page->view.IsInputing() && !EngineBusy(*g_page->engine)) g_page->view.Input(false);
}

EMSCRIPTEN_KEEPALIVE void bw_field_text(const char* text) {
  g_page->view.SetFieldText(text);
}

// The four keys of the toolbar and the field's Up/Down: 0 left, 1 right, 2 up, 3 down.
EMSCRIPTEN_KEEPALIVE const char* bw_key(int key) {
  TTYView& view = g_page->view;
  if (key == 0) view.LeftKey();
  if (key == 1) view.RightKey();
  if (key == 2) view.UpKey();
  if (key == 3) view.DownKey();
  return view.FieldText().c_str();
}

// One finger (pointer id) down, moved or up (phase 0, 1, 2), in points: the view decides what a
// touch means (a program's fingers, a tap that releases a pause or leaves the field).
EMSCRIPTEN_KEEPALIVE void bw_touch(int phase, int id, double x, double y) {
  TouchPoint point{id + 1, static_cast<float>(x), static_cast<float>(y)};
  if (phase == 2) {
    g_page->view.OnTouchUp(&point, 1);
  } else if (phase == 1) {
    g_page->view.OnTouchDown(&point, 1);
  } else {
    g_page->view.TouchesBegan(&point, 1);
  }
}

// Paints the layer and the terminal into the page's screen canvas (registered under id).
EMSCRIPTEN_KEEPALIVE void bw_paint(int screen) {
  std::unique_ptr<Canvas> canvas = CanvasOverScreen(screen);
  g_page->view.RedrawInto(canvas.get());
}

// The editor's Recalibrate: the present tilt reads as level from now on.
EMSCRIPTEN_KEEPALIVE void bw_recalibrate() {
  RecalibrateTilt(*g_page->engine);
}

EMSCRIPTEN_KEEPALIVE void bw_save() {
  Guarded([] { g_page->shell.SaveCodeAndSettings(); });
}

EMSCRIPTEN_KEEPALIVE const char* bw_terminal_text() {
  return Hand(g_page->view.TerminalText());
}

}  // extern "C"
