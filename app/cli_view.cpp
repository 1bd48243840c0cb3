#include "app/cli_view.h"

#include "terminal/device.h"

namespace {

// The device record must be filled before the view measures its font.
ViewHost* WithDevice(ViewHost* host, int width, int height, double scale) {
  FillDeviceRecord(width, height, static_cast<float>(scale), false);
  return host;
}

}  // namespace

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
