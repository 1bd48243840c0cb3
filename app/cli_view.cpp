#include "app/cli_view.h"

#include <cstddef>
#include <cstring>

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
  Write(text);
  unflushed_ = true;
  if (!trackOpenLine_) return;
  size_t lastBreak = text.rfind('\n');
  if (lastBreak != std::string_view::npos) {
    openLine_.assign(text.substr(lastBreak + 1));
  } else if (openLine_.size() < 1024) {
    openLine_.append(text);
  }
}

// Only this thread writes the stream: its lock would be taken and given back for nothing.
void CliViewHost::Write(std::string_view text) {
#ifdef __GLIBC__
  // Straight into the stream's buffer while it has room, as putc's own macro does: a line-buffered
  // or unbuffered stream shows none, so its texts go through the library and are written as due.
  if (out_->_IO_write_end - out_->_IO_write_ptr >= static_cast<ptrdiff_t>(text.size())) {
    memcpy(out_->_IO_write_ptr, text.data(), text.size());
    out_->_IO_write_ptr += text.size();
    return;
  }
#endif
  fwrite_unlocked(text.data(), 1, text.size(), out_);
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
