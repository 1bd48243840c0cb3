// Pictures of the documents folder by name, for every build: the file layer finds and opens the
// file, and the build's own decoder reads it from the descriptor.
#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "dalib/da_image.h"
#include "dalib/da_log.h"

DaImageResult DaImageLoadNamed(const char* name, DaBitmap& bitmap) {
  int fd = -1;
  try {
    fd = DaFileOpenRead(name);
  } catch (const DaError& error) {
    // Missing, refused or unreadable: there is no picture of that name for us.
    if (error.code != 2) DaLog("DaImage.Load: \"%s\": %s", name, error.Format().c_str());
    return DaImageResult::kNotFound;
  }
  return DaImageLoadFrom(fd, bitmap);
}
