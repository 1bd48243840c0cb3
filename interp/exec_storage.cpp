// Storage and immediate-mode commands: LOAD, SAVE, DIR, RENAME, COPY, DELETE, LIST, EMAIL,
// PASTE, AIRPRINT, NEW, RUN, and the paging of listings.
#include <strings.h>

#include <algorithm>
#include <climits>

#include "dalib/da_error.h"
#include "dalib/da_log.h"
#include "interp/engine.h"
#include "interp/errors.h"
#include "interp/evaluator.h"
#include "interp/executors.h"
#include "interp/interpreter.h"
#include "interp/parser.h"
#include "interp/storage_host.h"
#include "interp/tokenizer.h"

namespace {

// Name arguments are cut to this many characters before they are normalized.
constexpr size_t kMaxName = 127;
constexpr const char* kPausePrompt = "[<< Paused, Touch Screen to Continue >>]\n";

// Index and file failures end the command with a clear error instead of unwinding the engine.
template <typename Body>
void Guarded(Interpreter& interp, const char* what, Body body) {
  // The failure is logged under what. A file error is raised only if the body has not already
  // raised one, so a more specific code stands.
  try {
    body();
  } catch (const DaError& e) {
    DaLog("%s: %s", what, e.Format().c_str());
    if (!interp.errorCode) RaiseError(interp, kErrFileIo);
  }
}

// Raises code unless the evaluation already reported its own error.
void RaiseUnlessReported(Interpreter& interp, uint32_t raisedBefore, int32_t code) {
  // If raisedCount has not changed since raisedBefore, the evaluation raised nothing of its own.
  if (interp.raisedCount == raisedBefore) RaiseError(interp, code);
}

bool AtEnd(Interpreter& interp) {
  // Peeks ahead: the token read is pushed back either way, so the cursor does not move.
  bool end = !NextToken(interp);
  UngetToken(interp);
  return end;
}

bool Immediate(Interpreter& interp) {
  // True outside a run; during a run it raises the immediate-only error and returns false.
  if (!IsRunning(interp)) return true;
  RaiseError(interp, kErrImmediateOnly);
  return false;
}

// A name argument: a string expression cut to 127 characters and normalized. Raises code for a
// non-string or, unless emptyAllowed, an empty name.
bool ReadName(Interpreter& interp, bool withExtension, int32_t code, ProgramName& out,
              bool emptyAllowed = false) {
  uint32_t before = interp.raisedCount;
  Value value;
  Evaluate(interp, value);
  if (interp.errorCode || !value.isString) {
    RaiseUnlessReported(interp, before, code);
    return false;
  }
  std::string text = value.text.substr(0, kMaxName);
  out = NormalizeProgramName(interp.drive, text.c_str(), withExtension);
  // Emptiness is judged after normalizing, so text that normalizes to nothing counts as empty.
  if (out.name.empty() && !emptyAllowed) {
    RaiseError(interp, code);
    return false;
  }
  return true;
}

StorageHost* Host(Interpreter& interp) {
  // Raises invalid file name when no host is attached; callers stop on the null this returns.
  if (!interp.files.host) RaiseError(interp, kErrInvalidFileName);
  return interp.files.host;
}

bool IsWord(Interpreter& interp, const char* word) {
  // Case-insensitive, and never matches a quoted string, so a quoted TTY is read as a file name.
  return interp.tokenType != kString && strcasecmp(interp.tokenText, word) == 0;
}

std::string ListingLine(const Command& command) {
  // Four spaces per level, and a negative level counts as none: level 2 puts eight spaces before
  // the text.
  return std::string(static_cast<size_t>(std::max(command.level, 0)) * 4, ' ') + command.text + "\n";
}

void RebuildProgram(Interpreter& interp) {
  Rebuild(interp);
  // The editor is rebuilt only when a host is attached.
  if (interp.files.host) interp.files.host->RebuildEditor(interp);
}

// Says why a program was refused (as the command line does for its file), then raises code.
void RefuseTooLarge(Interpreter& interp, const std::string& what, int32_t code) {
  interp.view->Print(what + " is too large: " + kProgramTooLarge + "\n");
  RaiseError(interp, code);
}

// Whether pasted command texts stay within a program's bounds; each line is tokenized here only
// to be counted, so a refused paste never holds two programs at once.
bool PastedProgramFits(Interpreter& interp, const std::vector<std::string>& lines) {
  // The line count is checked first. Tokens are then summed line by line, and the walk stops at
  // the first line that passes the limit.
  if (lines.size() > static_cast<size_t>(kMaxProgramLines)) return false;
  int64_t tokens = 0;
  Command scratch;
  for (const std::string& line : lines) {
    scratch.text = line;
    Tokenize(interp, scratch);
    tokens += scratch.tokens.Count();
    if (tokens > kMaxProgramTokens) return false;
  }
  return true;
}

// Parks the editor's program in slot 99 and loads the named one raw; false (raised) on failure.
bool LoadRaw(Interpreter& interp, StorageHost& host, const ProgramName& program, int32_t code) {
  // Without its parked copy the editor's program could not come back: show nothing then.
  if (!host.SaveToSlot(interp, 99, "")) {
    RaiseError(interp, code);
    return false;
  }
  // Set before loading so RestoreParked knows slot 99 holds the editor's program. On success the
  // flag stays set for the caller to restore later.
  interp.rawLoad = true;
  int32_t failure = 0;  // a DaError's code
  try {
    if (host.LoadProgram(interp, program.drive, program.name.c_str(), true)) return true;
  } catch (const DaError& e) {
    DaLog("LoadRaw: %s", e.Format().c_str());
    // Code 12 marks a program too large to fit, and ExecLoad treats it the same way.
    failure = e.code;
  }
  // The editor's program comes back whatever stopped the load.
  interp.rawLoad = false;
  host.LoadSlot(interp, 99, true);
  // A plain false with no DaError raises code; any other DaError raises a file error.
  if (failure == 12)
    RefuseTooLarge(interp, program.name, kErrFileIo);
  else
    RaiseError(interp, failure ? kErrFileIo : code);
  return false;
}

void RestoreParked(Interpreter& interp) {
  if (!interp.rawLoad) return;
  // Cleared before reloading, so a second call does nothing.
  interp.rawLoad = false;
  if (interp.files.host) interp.files.host->LoadSlot(interp, 99, true);
}

void FinishListing(Interpreter& interp) {
  FileState& files = interp.files;
  // Only LIST parks a program. The restore is guarded, so a DaError from the slot load becomes a
  // file error instead of leaving this function.
  if (files.listPaging) Guarded(interp, "LIST", [&] { RestoreParked(interp); });
  // Both paging modes end together, and the catalogue names are dropped.
  files.listPaging = files.dirPaging = false;
  files.dirNames.clear();
  interp.view->UnlockOrientation();
  interp.view->Print("OK\n");
}

std::string ProgramListing(Interpreter& interp) {
  std::string body;
  for (const Command& command : interp.commands)
    body += ListingLine(command);
  return body;
}

}  // namespace

void ExecLoad(Interpreter& interp) {
  ProgramName program;
  // A non-string name raises a type mismatch. LOAD, unlike SAVE, is allowed during a run.
  if (!ReadName(interp, true, kErrTypeMismatch, program)) return;
  StorageHost* host = Host(interp);
  if (!host) return;
  try {
    if (!host->LoadProgram(interp, program.drive, program.name.c_str(), true))
      RaiseError(interp, kErrInvalidFileName);
  } catch (const DaError& e) {
    // The store keeps the program as it was when the new one would not fit (code 12).
    DaLog("LOAD: %s", e.Format().c_str());
    // Other DaErrors raise a file error unless the load has already raised one.
    if (e.code == 12)
      RefuseTooLarge(interp, program.name, kErrFileIo);
    else if (!interp.errorCode)
      RaiseError(interp, kErrFileIo);
  }
}

void ExecSave(Interpreter& interp) {
  ProgramName program;
  // The name is read before the immediate check, so a bad name during a run reports a type
  // mismatch.
  if (!ReadName(interp, true, kErrTypeMismatch, program) || !Immediate(interp)) return;
  StorageHost* host = Host(interp);
  if (host && !host->SaveProgram(interp, program.drive, program.name.c_str(), ""))
    RaiseError(interp, kErrInvalidFileName);
}

void ExecDir(Interpreter& interp) {
  char drive = interp.drive;
  // Only the drive keywords are accepted; with no argument the current drive is listed.
  if (NextToken(interp)) {
    if (interp.tokenType == kKeyword && interp.keywordId == kIdDriveA)
      drive = 'A';
    else if (interp.tokenType == kKeyword && interp.keywordId == kIdDriveB)
      drive = 'B';
    else
      return RaiseError(interp, kErrSyntax);
  }
  StorageHost* host = Host(interp);
  if (!host) return;
  Guarded(interp, "DIR", [&] {
    // The catalogue is read once, and the paging state is set before the first page is printed.
    interp.files.dirNames = host->ProgramNames(drive);
    interp.files.dirNext = 0;
    interp.files.dirPaging = true;
    interp.view->LockOrientation();
    ContinueListing(interp);
  });
}

void ExecRename(Interpreter& interp) {
  ProgramName from, to;
  if (!ReadName(interp, true, kErrInvalidFileName, from)) return;
  if (!NextToken(interp) || interp.tokenType != kPunctuation || interp.tokenText[0] != ',')
    return RaiseError(interp, kErrSyntax);
  if (!ReadName(interp, true, kErrInvalidFileName, to)) return;
  StorageHost* host = Host(interp);
  if (!host) return;
  Guarded(interp, "RENAME", [&] {
    if (!host->RenameProgram(from.drive, from.name.c_str(), to.drive, to.name.c_str()))
      RaiseError(interp, kErrInvalidFileName);
  });
}

void ExecCopy(Interpreter& interp) {
  StorageHost* host = Host(interp);
  if (!host) return;
  // No argument or TTY copies with mode 0. GFX, which must end the statement, copies with mode 1.
  // Anything else is pushed back and read as a file name.
  if (!NextToken(interp) || IsWord(interp, "TTY")) return host->CopyToClipboard(interp, 0);
  if (IsWord(interp, "GFX")) {
    if (!AtEnd(interp)) return RaiseError(interp, kErrInvalidArgument);
    return host->CopyToClipboard(interp, 1);
  }
  UngetToken(interp);
  ProgramName from, to;
  if (!ReadName(interp, true, kErrInvalidFileName, from)) return;
  if (!NextToken(interp) || interp.tokenType != kPunctuation || interp.tokenText[0] != ',')
    return RaiseError(interp, kErrSyntax);
  // The destination keeps an extension only when the source name has a '.'.
  bool extension = from.name.find('.') != std::string::npos;
  if (!ReadName(interp, extension, kErrInvalidFileName, to)) return;
  Guarded(interp, "COPY", [&] {
    if (!host->CopyProgram(from.drive, from.name.c_str(), to.drive, to.name.c_str()))
      RaiseError(interp, kErrInvalidFileName);
  });
}

void ExecDelete(Interpreter& interp) {
  ProgramName program;
  // ReadName accepts an empty name here, and DELETE then ends silently.
  if (!ReadName(interp, true, kErrInvalidFileName, program, true) || program.name.empty()) return;
  StorageHost* host = Host(interp);
  if (!host) return;
  Guarded(interp, "DELETE", [&] { host->RemoveProgramEntry(program.name.c_str(), program.drive); });
}

void ExecList(Interpreter& interp) {
  if (!Immediate(interp)) return;
  interp.files.listNext = 0;
  // With a name, the program is loaded raw in place of the parked editor program; without one, the
  // current program is listed.
  if (!AtEnd(interp)) {
    ProgramName program;
    if (!ReadName(interp, true, kErrInvalidFileName, program)) return;
    StorageHost* host = Host(interp);
    if (!host) return;
    bool loaded = false;
    Guarded(interp, "LIST", [&] { loaded = LoadRaw(interp, *host, program, kErrInvalidFileName); });
    if (!loaded) return;
  }
  interp.files.listPaging = true;
  interp.view->LockOrientation();
  ContinueListing(interp);
}

void ContinueListing(Interpreter& interp) {
  FileState& files = interp.files;
  bool dir = files.dirPaging;
  // A view without a line capacity shows the whole listing at once.
  int32_t lines = interp.view->MaxLines();
  // DIR keeps two lines free and LIST four, with at least one line per page: 20 lines give 18
  // names or 16 commands.
  int32_t page = lines <= 0 ? INT32_MAX : std::max(1, lines - (dir ? 2 : 4));
  // A reference to the stored cursor, so a paused listing resumes where it stopped.
  int32_t& next = dir ? files.dirNext : files.listNext;
  int32_t count = dir ? static_cast<int32_t>(files.dirNames.size()) : interp.commands.Count();
  for (int32_t printed = 0; next < count; ++next, ++printed) {
    // The page-full check comes before printing, so next still points at the first unprinted line
    // when the listing pauses.
    if (printed == page) {
      interp.view->Print(kPausePrompt);
      interp.paused = true;
      return;
    }
    if (dir)
      interp.view->Print(files.dirNames[static_cast<size_t>(next)] + "\n");
    else
      interp.view->Print(ListingLine(interp.commands[next]));
  }
  // Reached only once every item is printed; FinishListing then prints OK.
  FinishListing(interp);
}

void EndListing(Interpreter& interp) {
  FinishListing(interp);
}

void ExecEmail(Interpreter& interp) {
  StorageHost* host = interp.files.host;
  // Without mail support a message is printed and no error is raised, even during a run.
  if (!host || !host->CanSendMail()) {
    interp.view->Print("ERROR: Email is not available on this device\n");
    return;
  }
  if (!Immediate(interp)) return;
  if (NextToken(interp) && IsWord(interp, "GFX")) {
    if (!AtEnd(interp)) RaiseError(interp, kErrSyntax);
    return;
  }
  UngetToken(interp);
  // The token read above is pushed back. With nothing left, the listing of the current program is
  // mailed.
  if (AtEnd(interp)) return host->SendMail("Basic Code", ProgramListing(interp));
  ProgramName program;
  if (!ReadName(interp, true, kErrInvalidArgument, program)) return;
  Guarded(interp, "EMAIL", [&] {
    // The named program is loaded raw, mailed, and then the editor's program is restored.
    if (!LoadRaw(interp, *host, program, kErrInvalidFileName)) return;
    host->SendMail("Basic Code", ProgramListing(interp));
    RestoreParked(interp);
  });
}

void ExecPaste(Interpreter& interp) {
  if (!Immediate(interp)) return;
  if (!AtEnd(interp)) return RaiseError(interp, kErrSyntax);
  // Messages print only while output is visible; the paste itself goes ahead either way.
  bool shown = interp.shell->OutputVisible();
  std::string text = interp.files.host ? interp.files.host->ClipboardText() : std::string();
  // An empty clipboard leaves the program alone rather than clearing it for nothing.
  if (text.empty()) {
    if (shown) interp.view->Print("No text in the clipboard to paste.\n");
    return;
  }
  std::vector<std::string> lines = PasteCommandTexts(text, kMaxProgramLines);
  for (std::string& line : lines) {
    // Leading spaces and tabs are removed, so a line of only blanks becomes empty.
    size_t blanks = line.find_first_not_of(" \t");
    line.erase(0, blanks == std::string::npos ? line.size() : blanks);
  }
  // Too large a program is refused before the old one is cleared: nothing half pasted.
  if (!PastedProgramFits(interp, lines)) return RefuseTooLarge(interp, "The clipboard", kErrInvalidArgument);
  ClearProgram(interp);
  int32_t added = 0;
  for (std::string& line : lines) {
    Command* command = interp.commands.Append();
    command->text = std::move(line);
    Tokenize(interp, *command);
    command->tokens.ShrinkToFit();
    // The program's token count grows by each line's tokens, the same count PastedProgramFits
    // checked.
    interp.programTokens += command->tokens.Count();
    ++added;
  }
  RebuildProgram(interp);
  // No message appears when nothing was added or when output is hidden.
  if (added > 0 && shown) interp.view->Print("Pasted " + std::to_string(added) + " commands.\n");
}

void PasteProgram(Interpreter& interp) {
  // Runs PASTE through the dispatcher as typed text, so its immediate-only and end-of-statement
  // checks apply.
  DispatchText(interp, "PASTE");
}

View* StorageView(Interpreter& interp) {
  return interp.view;
}

void ExecAirPrint(Interpreter& interp) {
  StorageHost* host = interp.files.host;
  // As with EMAIL, a device without support prints a message and raises no error.
  if (!host || !host->CanPrint()) {
    interp.view->Print("AirPrinting is not supported on this device\n");
    return;
  }
  if (!Immediate(interp)) return;
  if (!AtEnd(interp)) return RaiseError(interp, kErrSyntax);
  host->PrintTerminal(interp);
}

void ExecNew(Interpreter& interp) {
  // Trailing tokens are checked before the immediate check, so a syntax error is reported first.
  if (!AtEnd(interp)) return RaiseError(interp, kErrSyntax);
  if (!Immediate(interp)) return;
  ClearProgram(interp);
  RebuildProgram(interp);
}

void ExecRun(Interpreter& interp) {
  // As with NEW, the syntax check comes first; StartRun then begins the run.
  if (!AtEnd(interp)) return RaiseError(interp, kErrSyntax);
  if (!Immediate(interp)) return;
  StartRun(interp);
}
