#pragma once
// The command line's output view: the real terminal view, whose printed text is echoed to a
// stream byte for byte, and whose input field is filled from stdin lines.

#include <cstdio>
#include <string_view>

#include "terminal/tty_view.h"
#include "terminal/view_host.h"

class CliViewHost final : public ViewHost {
 public:
  explicit CliViewHost(FILE* out) : out_(out) {}
  void Printed(std::string_view text) override { fwrite(text.data(), 1, text.size(), out_); }

 private:
  FILE* out_;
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

 private:
  CliViewHost host_;
  FILE* out_;
};
