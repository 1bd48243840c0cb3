#include "app/cli_view.h"

#include "terminal/device.h"

namespace {

// The device record must be filled before the view measures its font.
ViewHost* WithDevice(ViewHost* host, int width, int height, double scale) {
  FillDeviceRecord(width, height, static_cast<float>(scale), false);
  return host;
}

}  // namespace

void CliViewHost::Printed(std::string_view text) {
  while (skipping_ && !text.empty()) {
    if (text[0] == '\n') {  // the echo ends here, whole or cut short
      skipping_ = false;
      text.remove_prefix(1);
      break;
    }
    if (echoAt_ >= echo_.size() || text[0] != echo_[echoAt_]) {
      skipping_ = false;
      break;
    }
    ++echoAt_;
    text.remove_prefix(1);
  }
  if (text.empty()) return;
  // Only this thread writes the stream: its lock would be taken and given back for nothing. The
  // short texts PRINT gives item by item go in byte by byte, cheaper than a call per text.
  if (text.size() <= 16) {
    for (char c : text)
      putc_unlocked(c, out_);
  } else {
    fwrite_unlocked(text.data(), 1, text.size(), out_);
  }
  unflushed_ = true;
  if (!trackOpenLine_) return;
  size_t lastBreak = text.rfind('\n');
  if (lastBreak != std::string_view::npos) {
    openLine_.assign(text.substr(lastBreak + 1));
  } else if (openLine_.size() < 1024) {
    openLine_.append(text);
  }
}

void CliViewHost::SkipEcho(std::string_view line) {
  echo_.assign(line);
  echoAt_ = 0;
  skipping_ = true;
  openLine_.clear();
}

CliView::CliView(FILE* out, int width, int height, double scale)
    : TTYView(WithDevice(&host_, width, height, scale), static_cast<float>(width),
              static_cast<float>(height)),
      host_(out),
      out_(out) {
  SetBannerEnabled(false);
  DeferLayout();  // a run that only prints never waits for the fonts
  Init();
  Redraw();
}

void CliView::Commit(std::string_view text) {
  Redraw();  // the screen has caught up with the last command (a RETINA recreates the layer)
  SetFieldText(text);
  AbortInput(true);
}

void CliView::Input(bool numeric) {
  fflush(out_);
  TTYView::Input(numeric);
}

void CliView::Input2() {
  fflush(out_);
  TTYView::Input2();
}
