#include "web/engine/web_devices.h"

#include <emscripten.h>

#include <string>

#include "dalib/da_error.h"
#include "dalib/da_image.h"
#include "dalib/da_log.h"
#include "interp/storage_host.h"
#include "interp/view.h"
#include "terminal/device.h"
#include "terminal/tty_view.h"
#include "web/engine/web_page.h"

// clang-format off
EM_JS(void, devices_face_start, (), { Module.brindleDevices.faceStart(); });
EM_JS(void, devices_face_stop, (), { Module.brindleDevices.faceStop(); });
EM_JS(void, devices_face_error, (const char* title, const char* message, const char* button), {
  Module.brindleDevices.faceError(UTF8ToString(title), UTF8ToString(message), UTF8ToString(button));
});
EM_JS(void, page_send_mail, (const char* subject, const char* body), {
  Module.brindleShare.mail(UTF8ToString(subject), UTF8ToString(body));
});
EM_JS(void, page_print, (const char* listing), { Module.brindleShare.print(UTF8ToString(listing)); });
// clang-format on

namespace {

// The PNG bytes of the last screenshot.
std::string g_screenshot;

// The orientation the screen reports (1 to 4), or -1 before the page has said.
int g_screenOrientation = -1;

// The record follows the screen; while a program holds the lock it stays in the locked family
// (the browser may not let the page lock the screen itself). kept: the orientation it had.
void FollowScreen(int32_t kept) {
  DeviceRecord& d = Device();
  int32_t wanted = g_screenOrientation;
  if (wanted < 1 || wanted > 4) return;
  bool locked = d.tabletMask != 30;
  if (locked && kept >= 1 && (d.tabletMask & (1 << wanted)) == 0) wanted = kept;
  SetOrientation(wanted);
}

}  // namespace

void WebAccelSource::Set(float x, float y, float z) {
  x_ = x, y_ = y, z_ = z;
  have_ = true;
}

bool WebAccelSource::Read(float& x, float& y, float& z) {
  if (!have_) return false;
  x = x_, y = y_, z = z_;
  return true;
}

void WebFaceRecognizer::Start() {
  if (running_) Stop();
  recognized_ = false;
  // The camera is on top only in portrait; elsewhere (or with no camera) nothing starts, and a
  // program learns of it through IsFaceOnScreen staying 0.
  if (Device().orientation != 1 || !camera_) return;
  running_ = true;
  devices_face_start();
}

void WebFaceRecognizer::Stop() {
  if (!running_) return;
  running_ = false;
  recognized_ = false;
  devices_face_stop();
}

void WebFaceRecognizer::Apply(bool found, double x, double y, double width, double height, double frameWidth,
                              double frameHeight) {
  if (!running_) return;  // a frame still on its way when the camera stopped
  if (Device().orientation != 1) {
    AbortOffPortrait();
    return;
  }
  recognized_ = false;
  if (!found || frameWidth <= 0 || frameHeight <= 0) return;  // the position stays
  // As natively: FaceX mirrored (as a front camera's preview is), FaceY from the top down.
  faceX_ = 1.0 - (x + width / 2.0) / frameWidth;
  faceY_ = (y + height / 2.0) / frameHeight;
  recognized_ = true;
  DaLog("Face detected: x = %f, y = %f", faceX_, faceY_);
}

void WebFaceRecognizer::AbortOffPortrait() {
  if (!running_) return;
  Stop();
  devices_face_error(
      "Face Recognizer Error",
      "Device orientation has changed -- camera is no longer on top. Aborting face recognition.", "Dismiss");
}

WebAccelSource& WebAccel() {
  static WebAccelSource source;
  return source;
}

WebFaceRecognizer& WebFaces() {
  static WebFaceRecognizer faces;
  return faces;
}

void RefillDeviceRecord(int width, int height, float scale, bool tablet) {
  const DeviceRecord before = Device();
  FillDeviceRecord(width, height, scale, tablet);
  Device().phoneMask = before.phoneMask;
  Device().tabletMask = before.tabletMask;
  FollowScreen(before.orientation);
}

// EMAIL and AIRPRINT: the page offers the mail to the share sheet or a mailto: link, and prints
// the terminal's listing with the browser's print.
void WebSendMail(const std::string& subject, const std::string& body) {
  page_send_mail(subject.c_str(), body.c_str());
}

void WebPrintTerminal(Interpreter& interp) {
  View* view = StorageView(interp);
  if (view) page_print(view->TerminalText().c_str());
}

extern "C" {

// The Screenshot button: the screen composed as natively (the layer at its own size with the
// text over it) as PNG bytes; returns their count, 0 when there is no screen yet. The bytes stay
// at bw_screenshot_data until the next call.
EMSCRIPTEN_KEEPALIVE int bw_screenshot() {
  g_screenshot.clear();
  DaBitmap shot;
  try {
    if (!PageView().ComposeScreen(shot) || !DaImageEncodePng(shot, g_screenshot)) g_screenshot.clear();
  } catch (const DaError& e) {
    DaLog("Web.Screenshot: %s", e.Format().c_str());
    g_screenshot.clear();
  }
  DaBitmapRelease(shot);
  return static_cast<int>(g_screenshot.size());
}

EMSCRIPTEN_KEEPALIVE const char* bw_screenshot_data() {
  return g_screenshot.data();
}

// A reading in g with the device's own axes (x right, y up the screen, z out of it; lying flat
// face up reads 0, 0, -1).
EMSCRIPTEN_KEEPALIVE void bw_tilt(double x, double y, double z) {
  WebAccel().Set(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// The screen's orientation, 1 portrait, 2 upside down, 3 and 4 the two landscapes.
EMSCRIPTEN_KEEPALIVE void bw_screen_orientation(int orientation) {
  g_screenOrientation = orientation;
  FollowScreen(Device().orientation);
  if (Device().orientation != 1) WebFaces().AbortOffPortrait();
}

// The orientation the record keeps (the screen's, unless a program's lock holds another).
EMSCRIPTEN_KEEPALIVE int bw_device_orientation() {
  return Device().orientation;
}

// The lock a program holds: 0 none, 1 portrait, 2 landscape.
EMSCRIPTEN_KEEPALIVE int bw_orientation_lock() {
  int32_t mask = Device().tabletMask;
  return mask == 30 ? 0 : mask == 6 ? 1 : 2;
}

EMSCRIPTEN_KEEPALIVE void bw_face_camera(int present) {
  WebFaces().SetCamera(present != 0);
}

EMSCRIPTEN_KEEPALIVE void bw_face_result(int found, double x, double y, double width, double height,
                                         double frameWidth, double frameHeight) {
  WebFaces().Apply(found != 0, x, y, width, height, frameWidth, frameHeight);
}

}  // extern "C"
