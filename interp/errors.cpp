// Reporting interpreter errors: the message goes to the terminal, the run stops, and the host
// shows the failing line.
#include "interp/errors.h"

#include "interp/interpreter.h"

namespace {
// The texts held in the table, not pointed to: a table of pointers is relocated at every start.
constexpr size_t kLongestMessage = 95;
const char kMessages[][kLongestMessage + 1] = {
#define BRINDLE_ERROR_TEXT(name, code, text) text,
    BRINDLE_ERROR_LIST(BRINDLE_ERROR_TEXT)
#undef BRINDLE_ERROR_TEXT
};
constexpr int32_t kMessageCount = sizeof kMessages / sizeof kMessages[0];
}  // namespace

const char* ErrorMessage(int32_t code) {
  return code >= 0 && code < kMessageCount ? kMessages[code] : "";
}
const char* ErrorMessage(const Interpreter& interp) {
  return ErrorMessage(interp.errorCode);
}

void RaiseError(Interpreter& interp, int32_t code) {
  if (interp.view) interp.view->AbortInput(false);
  interp.immediateInput = false;
  interp.pendingInput = false;
  interp.errorCode = code;
  ++interp.raisedCount;
  if (interp.view) {
    interp.view->Print("ERROR: ");
    interp.view->Print(ErrorMessage(code));
    interp.view->Print("\n");
  }
  if (interp.nextIndex != -1) {
    CommitDataFiles(interp);
    interp.errorIndex = interp.nextIndex - 1;
    interp.nextIndex = -1;
    if (interp.shell) interp.shell->DisplayCodeError(code, interp.errorIndex);
  }
}
