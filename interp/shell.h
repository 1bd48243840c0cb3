#pragma once
// Shell: what the engine tells the program's host (the GUI's code editor, or the command line)
// about errors, breaks and the visibility of the output.

#include <cstdint>

class Shell {
 public:
  virtual ~Shell() = default;
  // A running program failed at the given command (editor line) index.
  virtual void DisplayCodeError(int32_t /*code*/, int32_t /*commandIndex*/) {}
  // The user broke a running program; the index is the line to show.
  virtual void DisplayBreakMessage(int32_t /*commandIndex*/) {}
  // A program only advances while its output is shown.
  virtual bool OutputVisible() const { return true; }
  // The periodic automatic save while no program runs (the program and the terminal colours).
  virtual void SaveCodeAndSettings() {}
};
