#pragma once
// Line editing for a console on a terminal: arrow keys, Ctrl-A/E, history (Up for the last line),
// through the system's line-editing library. The library is loaded only when a terminal asks for
// it, so runs over pipes and files never pay for it.

#include <string>

// Keys typed from now on wait, unshown, for the editor (which echoes them once): call before the
// first prompt that the editor answers is shown. Open does it too.
void HoldTerminal();
// Gives the terminal back as it was before the editor was opened; safe in a signal handler.
void ReleaseTerminal();

class LineEditor {
 public:
  // The editor, or null when the library cannot be loaded. history: the documents file of the
  // lines kept between sessions, one a line (empty: none). From then on the terminal is the editor's until
  // ReleaseTerminal.
  static LineEditor* Open(const std::string& history);

  // Starts editing a line after the prompt (the text already on the cursor's line, drawn again
  // by the editor), with the terminal in editing mode until the line ends.
  void Begin(const std::string& prompt);
  enum class Feed { kMore, kLine, kEnd };
  // Reads what stdin holds (call when it is readable); kLine with the typed line, kEnd for
  // Ctrl-D on an empty line.
  Feed Read(std::string& line);
  // Leaves the line unfinished (a break) and gives the terminal back.
  void Cancel();
  // Keeps a typed command for Up and for the next session.
  void Remember(const std::string& line);

 private:
  LineEditor() = default;
  std::string history_;
  int historyLines_ = 0;  // lines in the history file
  std::string last_;
  bool editing_ = false;
};
