#pragma once
// A PNG encoder for the browser build, which has no image library: 8-bit RGBA rows (RGB when no
// pixel is transparent), each behind the filter that suits it best, deflated by da_deflate.

#include <string>

#include "dalib/da_bitmap.h"

// The PNG bytes of a 32-bit bitmap (alpha un-premultiplied) in out; false for a 16-bit or empty one.
bool DaPngEncode(const DaBitmap& bitmap, std::string& out);
