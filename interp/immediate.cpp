// Immediate mode: a line committed at the console answers a pending INPUT typed there, or is run
// at once, or, when it begins with a number, goes into the program as a numbered line.
#include <cstring>
#include <string>

#include "dalib/da_log.h"
#include "interp/engine.h"
#include "interp/errors.h"
#include "interp/file_state.h"
#include "interp/interpreter.h"
#include "interp/parser.h"
#include "interp/tokenizer.h"

namespace {
constexpr size_t kConsoleLineMax = 254;

bool PrintsOk(int32_t id) {
  return id != kIdInput && id != kIdRun && id != kIdList && id != kIdDir;
}
}  // namespace

void ImmediateLine(Interpreter& interp, std::string_view line) {
  if (interp.immediateInput) {
    interp.immediateInput = false;
    CompleteInput(interp);
    interp.view->Print("OK\n");
    return;
  }
  if (IsRunning(interp) || line.empty()) return;
  // A peer wait left behind by a broken run belongs to no line typed here.
  interp.peerWait = false;
  line = line.substr(0, std::min(line.size(), kConsoleLineMax));
  if (interp.view->InputLine() == -1) interp.view->Print(line);
  interp.view->Print("\n");
  // The record stays in place (current may point at it); only its contents are replaced.
  Command& command = interp.immediate;
  command.text.assign(line);
  Tokenize(interp, command);
  if (command.tokens.Count() > 0 && command.tokens[0].keywordId == kIdLabel) {
    if (!EnterNumberedLine(interp, std::move(command))) {
      // As the editor and PASTE refuse a program over the bounds: why, then the error.
      interp.view->Print(std::string("The program is too large: ") + kProgramTooLarge + "\n");
      RaiseError(interp, kErrInvalidArgument);
    }
    command = Command();
    if (interp.view->InputLine() == -1)
      interp.view->Input(false);
    else
      interp.view->Input2();
    return;
  }
  if (interp.trace) DaLog("Trace: %s", command.text.c_str());
  Dispatch(interp, command);
  if (command.id == kIdInput) interp.immediateInput = interp.pendingInput;
  // OPEN "wifi" waits for the peer picker as the next command of a program would: its OK, and
  // with it the console's next prompt, come once the picker connects or is cancelled.
  if (command.id == kIdOpen && !IsRunning(interp) && interp.errorCode == 0 && !PeerWaitOver(interp)) return;
  if (PrintsOk(command.id)) interp.view->Print("OK\n");
}

bool ImmediateWaitsForPeer(const Interpreter& interp) {
  // Only the console's own line: a program broken while it waited leaves peerWait set too.
  return interp.peerWait && interp.nextIndex == -1 && interp.current == &interp.immediate;
}

bool ImmediatePeerWaitOver(Interpreter& interp) {
  if (!PeerWaitOver(interp)) return false;
  interp.view->Print("OK\n");
  return true;
}
