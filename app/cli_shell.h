#pragma once
// The command line's shell: a failed run's `FILE:LINE: MESSAGE` on stderr (`LINE: MESSAGE` for a
// program run from an interactive console), one line even for a message of two. Shared by the
// native command line and the wasm engine's one under node.

#include <cstdio>
#include <string>
#include <utility>

#include "interp/errors.h"
#include "interp/shell.h"

class CliShell final : public Shell {
 public:
  CliShell(std::string file, bool reportLines) : file_(std::move(file)), reportLines_(reportLines) {}
  void DisplayCodeError(int32_t code, int32_t commandIndex) override {
    failed = true;
    if (!reportLines_ || commandIndex < 0) return;
    std::string message = ErrorMessage(code);
    for (char& c : message)
      if (c == '\n') c = ' ';
    fflush(stdout);
    if (file_.empty())
      fprintf(stderr, "%d: %s\n", commandIndex + 1, message.c_str());
    else
      fprintf(stderr, "%s:%d: %s\n", file_.c_str(), commandIndex + 1, message.c_str());
  }
  bool failed = false;

 private:
  std::string file_;
  bool reportLines_;
};
