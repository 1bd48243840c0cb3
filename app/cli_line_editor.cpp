#include "app/cli_line_editor.h"

#include <dlfcn.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "dalib/da_error.h"
#include "dalib/da_file.h"

namespace {

// The part of the readline interface the console uses, as the library exports it.
struct EditLibrary {
  void (*handlerInstall)(const char*, void (*)(char*));
  void (*readChar)();
  void (*handlerRemove)();
  void (*freeLineState)();
  void (*sigCleanup)();
  void (*cleanupAfterSignal)();
  int (*addHistory)(const char*);
  void (*stifleHistory)(int);
  int (*variableBind)(const char*, const char*);
  void (*prepTerminal)(int);
  int (*setEchoing)(int);
};

EditLibrary g_lib;

// The line handler's result for Read: set while a line is being read.
bool g_done = false;
bool g_ended = false;
std::string* g_line = nullptr;

void OnLine(char* text) {
  // Removed at once, so the editor does not show its prompt again before the line is used.
  g_lib.handlerRemove();
  g_done = true;
  g_ended = text == nullptr;
  if (text && g_line) g_line->assign(text);
  free(text);
}

template <typename F>
bool Bind(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

constexpr int kHistoryLines = 500;
// Typed lines are private: a new history file is the user's alone.
constexpr int kHistoryFileMode = 0600;

// The history file's lines, oldest first. It is read through the file layer like every documents
// file, so a link never makes it read or write anything outside the documents folder.
std::vector<std::string> ReadHistory(const std::string& name) {
  std::vector<std::string> lines;
  if (!DaFileExists(name.c_str())) return lines;  // never the resources' file of that name
  try {
    std::unique_ptr<char[]> data;
    int32_t size = DaFileLoad(name.c_str(), data);
    std::string text(data.get(), static_cast<size_t>(size));
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      if (end > start) lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  } catch (const DaError&) {
  }
  return lines;
}

// Rewritten whole once it holds twice the lines kept, so it never grows without bound.
void AppendHistory(const std::string& name, const std::string& line, int& lines) {
  try {
    if (++lines > 2 * kHistoryLines) {
      std::vector<std::string> kept = ReadHistory(name);
      size_t from = kept.size() > kHistoryLines ? kept.size() - kHistoryLines : 0;
      std::string text;
      for (size_t i = from; i < kept.size(); ++i)
        text += kept[i] + "\n";
      text += line + "\n";
      DaFileSave(name.c_str(), text.data(), static_cast<int32_t>(text.size()), kHistoryFileMode);
      lines = static_cast<int>(kept.size() - from) + 1;
      return;
    }
    int fd = DaFileOpenWrite(name.c_str(), true, kHistoryFileMode);
    std::string text = line + "\n";
    try {
      DaFileWrite(fd, text.data(), static_cast<int32_t>(text.size()));
    } catch (const DaError&) {
      DaFileClose(fd);
      throw;
    }
    DaFileClose(fd);
  } catch (const DaError&) {
    // A history that cannot be kept costs only the recall in the next session.
  }
}

termios g_savedTerminal;
termios g_heldTerminal;
volatile bool g_terminalHeld = false;

}  // namespace

// From the first line on, the terminal never echoes nor gathers lines by itself: keys typed while
// a program runs wait, unshown, for the next line the editor reads, and keys typed while the
// editor starts or ends a line are neither shown twice nor edited by the terminal, and a Ctrl-D
// is not lost (a terminal gathering lines keeps it as a line end that reaches the editor as a
// NUL). Ctrl-C still breaks.
void HoldTerminal() {
  if (g_terminalHeld || tcgetattr(0, &g_savedTerminal) != 0) return;
  g_heldTerminal = g_savedTerminal;
  g_heldTerminal.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  g_heldTerminal.c_cc[VMIN] = 1;
  g_heldTerminal.c_cc[VTIME] = 0;
  if (tcsetattr(0, TCSANOW, &g_heldTerminal) == 0) g_terminalHeld = true;
}

namespace {

// The editor sets up its own mode from the held one (and goes back to it when the line ends), but
// echoes the typed text as the user's terminal did.
void PrepareEditing(int metaFlag) {
  g_lib.prepTerminal(metaFlag);
  if (g_terminalHeld) g_lib.setEchoing((g_savedTerminal.c_lflag & ECHO) != 0);
}

void HoldAgain() {
  if (g_terminalHeld) tcsetattr(0, TCSANOW, &g_heldTerminal);
}

}  // namespace

void ReleaseTerminal() {
  if (g_terminalHeld) tcsetattr(0, TCSANOW, &g_savedTerminal);
  g_terminalHeld = false;
}

LineEditor* LineEditor::Open(const std::string& history) {
  static LineEditor* editor = []() -> LineEditor* {
    void* library = dlopen("libreadline.so.8", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    int* catchSignals = nullptr;
    void (**prepHook)(int) = nullptr;
    bool ok = Bind(library, "rl_callback_handler_install", g_lib.handlerInstall) &&
              Bind(library, "rl_callback_read_char", g_lib.readChar) &&
              Bind(library, "rl_callback_handler_remove", g_lib.handlerRemove) &&
              Bind(library, "rl_free_line_state", g_lib.freeLineState) &&
              Bind(library, "rl_callback_sigcleanup", g_lib.sigCleanup) &&
              Bind(library, "rl_cleanup_after_signal", g_lib.cleanupAfterSignal) &&
              Bind(library, "rl_catch_signals", catchSignals) &&
              Bind(library, "add_history", g_lib.addHistory) &&
              Bind(library, "stifle_history", g_lib.stifleHistory) &&
              Bind(library, "rl_variable_bind", g_lib.variableBind) &&
              Bind(library, "rl_prep_terminal", g_lib.prepTerminal) &&
              Bind(library, "rl_tty_set_echoing", g_lib.setEchoing) &&
              Bind(library, "rl_prep_term_function", prepHook);
    if (!ok) return nullptr;
    *catchSignals = 0;  // Ctrl-C is the console's break: its own handler sees it
    *prepHook = PrepareEditing;
    // Pasted program lines are entered one by one, as if typed.
    g_lib.variableBind("enable-bracketed-paste", "off");
    HoldTerminal();
    return new LineEditor;
  }();
  if (!editor) ReleaseTerminal();  // no editor: the terminal edits and echoes lines itself
  if (editor && editor->history_.empty() && !history.empty()) {
    editor->history_ = history;
    g_lib.stifleHistory(kHistoryLines);
    std::vector<std::string> lines = ReadHistory(history);
    editor->historyLines_ = static_cast<int>(lines.size());
    for (const std::string& line : lines)
      g_lib.addHistory(line.c_str());
  }
  return editor;
}

void LineEditor::Begin(const std::string& prompt) {
  fflush(stdout);
  // The prompt is drawn again from the line's start, over the same text.
  if (!prompt.empty()) fputs("\r", stdout);
  fflush(stdout);
  g_done = false;
  editing_ = true;
  g_lib.handlerInstall(prompt.c_str(), OnLine);
  fflush(stdout);
}

LineEditor::Feed LineEditor::Read(std::string& line) {
  g_line = &line;
  g_lib.readChar();
  g_line = nullptr;
  fflush(stdout);
  if (!g_done) return Feed::kMore;
  editing_ = false;
  HoldAgain();
  return g_ended ? Feed::kEnd : Feed::kLine;
}

void LineEditor::Cancel() {
  if (!editing_) return;
  editing_ = false;
  g_lib.freeLineState();
  g_lib.sigCleanup();
  g_lib.cleanupAfterSignal();
  g_lib.handlerRemove();
  HoldAgain();
  fflush(stdout);
}

void LineEditor::Remember(const std::string& line) {
  if (line.empty() || line == last_) return;
  last_ = line;
  g_lib.addHistory(line.c_str());
  if (!history_.empty() && line.find('\n') == std::string::npos) AppendHistory(history_, line, historyLines_);
}
