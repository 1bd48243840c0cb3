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
  // A wait left behind by a broken run (for the peer, or a SLEEP's) belongs to no line typed here.
  interp.peerWait = false;
  interp.sleepUntil = 0;
  interp.immediateReadsPeer = false;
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
  if (!IsRunning(interp) && interp.errorCode == 0) {
    // The line waits as the next command of a program would, OPEN "wifi" for the peer picker's
    // connect or cancel, SLEEP for its time: its OK, and with it the next prompt, come after.
    bool openedLink =
        command.id == kIdOpen && interp.files.open.Count() > 0 && interp.files.open.Back().isPeer;
    if (openedLink && !PeerWaitOver(interp)) return;
    if (interp.immediateReadsPeer) return;  // INPUT # until a message comes
    if (command.id == kIdSleep) {
      if (interp.sleepUntil > Now()) return;
      interp.sleepUntil = 0;  // SLEEP 0: nothing to wait for
    }
  }
  if (PrintsOk(command.id)) interp.view->Print("OK\n");
}

bool ImmediateLineWaits(const Interpreter& interp) {
  // Only the console's own line, never what a program left (a break or the end of a run clears
  // its waits anyway).
  return (interp.peerWait || interp.sleepUntil != 0 || interp.immediateReadsPeer) && interp.nextIndex == -1 &&
         interp.current == &interp.immediate;
}

bool ImmediateWaitOver(Interpreter& interp) {
  if (interp.peerWait && !PeerWaitOver(interp)) return false;
  if (interp.sleepUntil != 0) {
    if (Now() < interp.sleepUntil) return false;
    interp.sleepUntil = 0;
  }
  if (interp.immediateReadsPeer) {
    // INPUT # again: it reads the message that came, or waits on.
    interp.immediateReadsPeer = false;
    Dispatch(interp, interp.immediate);
    if (interp.immediateReadsPeer) return false;
  }
  if (PrintsOk(interp.immediate.id)) interp.view->Print("OK\n");
  return true;
}
