#pragma once
// DaError: the foundation library's exception for resource failures (memory, files). Interpreter
// errors of BASIC programs are codes, not exceptions (see interp/errors.h).

#include <cstdint>
#include <string>

constexpr int32_t kDaErrorInvalidData = 0x0BADDA7A;

class DaError {
 public:
  explicit DaError(int32_t code);
  DaError(int32_t code, int32_t osError);

  // The message text: "File not found." for the library's own codes, "<system text> (#code)."
  // when the system has a text for osError, otherwise "Error #code.".
  std::string Format() const;

  int32_t code = 0;
  int32_t osError = 0;
  const char* osErrorText = nullptr;
};

// The text of one of the library's own codes (2, 5, 12, 13, 0x0BADDA7A), or null.
const char* DaErrorText(int32_t code);
