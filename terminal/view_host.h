#pragma once
// ViewHost: what only a real screen (the Qt output panel) or the command line can do for the
// terminal view. Every method has a do-nothing default so a test can host the view with none.

#include <string>
#include <string_view>

#include "dalib/da_bitmap.h"

class ViewHost {
 public:
  virtual ~ViewHost() = default;
  // A region of the view (points) needs repainting.
  virtual void ScheduleRepaint(const DaRect& /*rect*/) {}
  // The input field opened at frame (points) with its initial text, or closed.
  virtual void OpenInputField(const DaRect& /*frame*/, std::string_view /*text*/, bool /*numeric*/) {}
  virtual void CloseInputField() {}
  virtual void SetClipboardText(const std::string& /*text*/) {}
  virtual void SetClipboardImage(DaBitmap& /*image*/) {}
  // A screenshot was taken (and put on the clipboard); the host offers to save it.
  virtual void ScreenshotTaken(DaBitmap& /*image*/) {}
  // Every text given to Print, byte for byte, before it is wrapped into lines.
  virtual void Printed(std::string_view /*text*/) {}
};
