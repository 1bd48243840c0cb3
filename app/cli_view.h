#pragma once
// The command line's output view: the real terminal view, whose printed text is echoed to a
// stream byte for byte, and whose input field is filled from stdin lines.

#include <cstdio>
#include <string>
#include <string_view>

#include "terminal/tty_view.h"
#include "terminal/view_host.h"

class CliViewHost final : public ViewHost {
 public:
  explicit CliViewHost(FILE* out) : out_(out) {}
  void Printed(std::string_view text) override;

  // The line editor already showed this typed line and its line break: the view's own echo of
  // it (the text, or the first part of it, then "\n") is left out of the stream. Any other
  // output first ends the wait for the echo.
  void SkipEcho(std::string_view line);
  void CancelEcho() { skipping_ = false; }
  // The text after the last line break written, shown again as the line editor's prompt; kept
  // only once asked for (output into pipes and files never needs it).
  void TrackOpenLine() { trackOpenLine_ = true; }
  const std::string& OpenLine() const { return openLine_; }
  // Something was written since the last TakeUnflushed.
  bool TakeUnflushed() {
    bool was = unflushed_;
    unflushed_ = false;
    return was;
  }

 private:
  void Write(std::string_view text);

  FILE* out_;
  bool skipping_ = false;
  std::string echo_;
  size_t echoAt_ = 0;
  bool trackOpenLine_ = false;
  std::string openLine_;
  bool unflushed_ = false;
};

class CliView final : public TTYView {
 public:
  // Fills the device record for a screen of width x height points at the given scale and makes
  // the graphics layer at once, so drawing statements draw from the first command on.
  CliView(FILE* out, int width, int height, double scale);

  // Return pressed with this text in the open field.
  void Commit(std::string_view text);
  // Whoever types needs to see what was printed so far.
  void Input(bool numeric) override;
  void Input2() override;
  CliViewHost& Host() { return host_; }

 private:
  CliViewHost host_;
  FILE* out_;
};
