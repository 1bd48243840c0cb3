/*
 * Maps the library's own error codes to fixed texts and builds the message for a DaError. Every
 * constructed DaError is logged at once, so a failure appears in the log even if the exception is
 * later caught silently.
 */
#include "dalib/da_error.h"

#include <cstdio>
#include <cstring>

#include "dalib/da_log.h"

namespace {
struct ErrorText {
  int32_t code;
  const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {2, "File not found"},        {kDaErrorInvalidData, "Invalid data"}, {5, "Input/Output error"},
    {12, "Out of memory"},        {13, "Permission denied"},
};
}  // namespace

const char* DaErrorText(int32_t code) {
  // A linear search over the short table; a code that is not listed gives null.
  for (const auto& row : kErrorTexts)
    if (row.code == code) return row.text;
  return nullptr;
}

DaError::DaError(int32_t c) : code(c) { DaLog("DaError constructed: %s", Format().c_str()); }

DaError::DaError(int32_t c, int32_t os) : code(c), osError(os), osErrorText(strerror(os)) {
  DaLog("DaError constructed: %d, %s (%d)", code, osErrorText, osError);
}

std::string DaError::Format() const {
  char buffer[256];
  if (const char* text = DaErrorText(code)) {
    snprintf(buffer, sizeof buffer, "%s.", text);
  } else {
    // Codes outside the table fall back to the system's text for osError.
    const char* system = strerror(osError);
    if (system && *system)
      snprintf(buffer, sizeof buffer, "%s (#%d).", system, code);
    else
      snprintf(buffer, sizeof buffer, "Error #%d.", code);
  }
  return buffer;
}
