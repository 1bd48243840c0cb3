// Data files: OPEN, CLOSE, PRINT #, INPUT #, EOF. The name "wifi" is the peer link.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "dalib/da_log.h"
#include "interp/engine.h"
#include "interp/errors.h"
#include "interp/evaluator.h"
#include "interp/executors.h"
#include "interp/interpreter.h"
#include "interp/storage_host.h"
#include "interp/tokenizer.h"

namespace {

constexpr size_t kMaxValue = 16383;  // INPUT # reads into a 16384-byte field
constexpr size_t kMaxFileName = 127;
constexpr const char* kQuoteText = "\" + CHR$(34) + \"";  // how INPUT rebuilds a quote

bool IsFileNumberToken(const Interpreter& interp) {
  return interp.tokenType == kName || interp.tokenText[0] == '#';
}

int32_t FileNumber(const Interpreter& interp) {
  return atoi(interp.tokenText + 1);
}

int32_t FindFile(const Interpreter& interp, int32_t fileId) {
  for (int32_t i = 0; i < interp.files.open.Count(); ++i)
    if (interp.files.open[i].fileId == fileId) return i;
  return -1;
}

bool IsKeyword(const Interpreter& interp, int32_t id) {
  return interp.tokenType == kKeyword && interp.keywordId == id;
}

void CloseRecord(Interpreter& interp, DataFileRecord& record) {
  if (record.isPeer)
    interp.peer->Close();
  else
    DaFileClose(record.descriptor);
}

// Opens the record's file; OUTPUT and APPEND list it in the program index. False on failure.
bool OpenRecord(Interpreter& interp, DataFileRecord& record, int32_t mode) {
  const char* name = record.name.c_str();
  std::string path = DaFileExists(name) ? record.name : ProgramFilePath(record.drive, name);
  try {
    if (mode == kIdInput) {
      record.descriptor = DaFileOpenRead(path.c_str());
    } else {
      record.descriptor = DaFileOpenWrite(path.c_str(), mode == kIdAppend);
      if (interp.files.host) interp.files.host->AddProgramEntry(record.drive, name, "");
    }
    return true;
  } catch (const DaError& e) {
    DaLog("OPEN \"%s\": %s", name, e.Format().c_str());
    DaFileClose(record.descriptor);
    return false;
  }
}

// Next byte of an input file; false at the end of the file or on a read error.
bool ReadByte(DataFileRecord& record, char& c) {
  if (record.readPos >= record.readBuffer.size()) {
    char chunk[4096];
    ssize_t n;
    do {
      n = read(record.descriptor, chunk, sizeof chunk);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    record.readBuffer.assign(chunk, static_cast<size_t>(n));
    record.readPos = 0;
  }
  c = record.readBuffer[record.readPos++];
  return true;
}

// Room for the value in the assignment that AssignFromText builds (target=value, at most 255
// bytes): a longer value would be cut inside its quotes and fail as a syntax error.
size_t AssignmentRoom(const Interpreter& interp, bool isString) {
  size_t used = strlen(interp.restText) + 1 + (isString ? 2 : 0);
  size_t limit = sizeof interp.lineBuffer - 1;
  return used < limit ? limit - used : 0;
}

// One value: a string stops at a line feed or zero byte, a number also at a space. A value
// longer than fits is cut; the rest up to the stop byte is skipped.
// A message of the link as INPUT # assigns it: cut like a value read from a file, so that the
// assignment always fits its line.
void FitMessage(Interpreter& interp, std::string& value, bool isString) {
  size_t room = std::min(AssignmentRoom(interp, isString), kMaxValue);
  size_t used = 0, kept = 0;
  for (; kept < value.size(); ++kept) {
    size_t width = (isString && value[kept] == '"') ? strlen(kQuoteText) : 1;
    if (used + width > room) break;
    used += width;
  }
  value.resize(kept);
}

std::string ReadValue(Interpreter& interp, DataFileRecord& record, bool isString) {
  std::string value;
  size_t room = std::min(AssignmentRoom(interp, isString), kMaxValue);
  size_t used = 0;
  char c;
  for (;;) {
    if (!ReadByte(record, c)) {
      interp.files.eofFlag = true;
      break;
    }
    if (c == '\n' || (isString && c == 0) || (!isString && c == ' ')) break;
    size_t width = (isString && c == '"') ? strlen(kQuoteText) : 1;  // a quote is rebuilt
    if (used + width > room) {
      room = used;  // nothing more fits, not even a shorter byte after a long one
      continue;
    }
    value += c;
    used += width;
  }
  return value;
}

// The target variable's text into restText, as INPUT keeps it for AssignFromText.
bool CollectTarget(Interpreter& interp) {
  std::string target;
  while (NextToken(interp))
    target += interp.tokenText;
  if (target.empty()) return false;
  size_t n = target.size() < sizeof interp.restText - 1 ? target.size() : sizeof interp.restText - 1;
  memcpy(interp.restText, target.data(), n);
  interp.restText[n] = 0;
  return true;
}

}  // namespace

void ExecOpen(Interpreter& interp) {
  uint32_t reported = interp.raisedCount;
  Value value;
  Evaluate(interp, value);
  if (interp.errorCode || !value.isString) {
    // An error the expression reported itself is not reported twice.
    if (interp.raisedCount == reported) RaiseError(interp, kErrInvalidArgument);
    return;
  }
  std::string text = value.text.substr(0, kMaxFileName);
  ProgramName file = NormalizeProgramName(interp.drive, text.c_str(), false);
  if (file.name.empty()) return RaiseError(interp, kErrInvalidArgument);
  bool peer = strcasecmp(file.name.c_str(), "wifi") == 0;

  if (!NextToken(interp) || interp.tokenType != kKeyword) return RaiseError(interp, kErrSyntax);
  int32_t mode = kIdInput;
  if (!peer) {
    if (interp.keywordId != kIdFor) return RaiseError(interp, kErrSyntax);
    if (!NextToken(interp) ||
        !(IsKeyword(interp, kIdInput) || IsKeyword(interp, kIdOutput) || IsKeyword(interp, kIdAppend)))
      return RaiseError(interp, kErrSyntax);
    mode = interp.keywordId;
    NextToken(interp);
  }
  if (!IsKeyword(interp, kIdAs)) return RaiseError(interp, kErrSyntax);
  if (!NextToken(interp) || !IsFileNumberToken(interp)) return RaiseError(interp, kErrSyntax);
  int32_t fileId = FileNumber(interp);
  if (FindFile(interp, fileId) >= 0) return RaiseError(interp, kErrFileAlreadyOpen);

  DataFileRecord* record = interp.files.open.Append();
  record->drive = file.drive;
  record->name = file.name;
  record->fileId = fileId;
  record->isInput = mode == kIdInput;
  record->isPeer = peer;
  if (peer) return interp.peer->Open();
  // A failed open keeps its number taken until CLOSE; only writing reports it.
  if (!OpenRecord(interp, *record, mode) && mode != kIdInput) RaiseError(interp, kErrFileIo);
}

void ExecClose(Interpreter& interp) {
  if (!NextToken(interp) || !IsFileNumberToken(interp)) return RaiseError(interp, kErrSyntax);
  int32_t slot = FindFile(interp, FileNumber(interp));
  if (slot < 0) return RaiseError(interp, kErrInvalidFileId);
  DataFileRecord& record = interp.files.open[slot];
  bool failed = false;
  if (record.isPeer) {
    interp.peer->Close();
  } else {
    try {
      DaFileFinish(record.descriptor);
    } catch (const DaError& e) {
      // The old contents of an OUTPUT file stay when the new ones could not be completed.
      DaLog("CLOSE #%d: %s", record.fileId, e.Format().c_str());
      failed = true;
    }
  }
  interp.files.open.RemoveAt(slot);
  interp.files.eofFlag = false;
  if (failed) RaiseError(interp, kErrFileIo);
}

int32_t SelectPrintFile(Interpreter& interp) {
  int32_t slot = FindFile(interp, FileNumber(interp));
  if (slot < 0) {
    RaiseError(interp, kErrInvalidFileId);
    return -1;
  }
  if (NextToken(interp) && !(interp.tokenType == kPunctuation && interp.tokenText[0] == ',')) {
    RaiseError(interp, kErrSyntax);
    return -1;
  }
  return slot;
}

void WriteDataFile(Interpreter& interp, int32_t slot, std::string_view text) {
  if (interp.errorCode || slot < 0 || slot >= interp.files.open.Count()) return;
  DataFileRecord& record = interp.files.open[slot];
  // Every piece is a message of the link, an empty one too; a file has nothing to write for it.
  if (record.isPeer) return interp.peer->Send(text);
  if (text.empty()) return;
  try {
    DaFileWrite(record.descriptor, text.data(), static_cast<int32_t>(text.size()));
  } catch (const DaError& e) {
    DaLog("PRINT #%d: %s", record.fileId, e.Format().c_str());
    RaiseError(interp, kErrFileIo);
  }
}

bool IsPeerFile(Interpreter& interp, int32_t slot) {
  return slot >= 0 && slot < interp.files.open.Count() && interp.files.open[slot].isPeer;
}

void ExecInputFile(Interpreter& interp) {
  interp.files.eofFlag = false;
  int32_t slot = FindFile(interp, FileNumber(interp));
  if (slot < 0) return RaiseError(interp, kErrInvalidFileId);
  if (!NextToken(interp) || interp.tokenType != kPunctuation || interp.tokenText[0] != ',')
    return RaiseError(interp, kErrSyntax);
  if (!CollectTarget(interp)) return RaiseError(interp, kErrSyntax);
  DataFileRecord& record = interp.files.open[slot];
  std::string value;
  if (record.isPeer) {
    // Wait for a message while the link is up: the statement runs again in the next slice.
    // A link that is down (or never connected) reads an empty value.
    // Typed at the console, the line waits the same way (immediate.cpp runs it again).
    if (!interp.peer->TakeMessage(value) && interp.peer->IsConnected()) {
      if (interp.nextIndex > 0) {
        --interp.nextIndex;
        return;
      }
      if (interp.current == &interp.immediate) {
        interp.immediateReadsPeer = true;
        return;
      }
    }
    FitMessage(interp, value, strchr(interp.restText, '$') != nullptr);
  } else if (record.descriptor >= 0) {
    value = ReadValue(interp, record, strchr(interp.restText, '$') != nullptr);
  }
  AssignFromText(interp, value.c_str());
}

void CloseAllFiles(Interpreter& interp) {
  for (DataFileRecord& record : interp.files.open)
    CloseRecord(interp, record);
  interp.files.open.Clear();
  interp.files.eofFlag = false;
}

void CommitDataFiles(Interpreter& interp) {
  for (DataFileRecord& record : interp.files.open) {
    if (record.isPeer || record.descriptor < 0) continue;
    try {
      DaFileCommit(record.descriptor);
    } catch (const DaError& e) {
      DaLog("#%d: %s", record.fileId, e.Format().c_str());
    }
  }
}

bool DataFileEof(Interpreter& interp) {
  if (interp.files.open.Count() > 0 && interp.files.open[0].isPeer)
    interp.files.eofFlag = interp.peer->DataAvailable();
  return interp.files.eofFlag;
}

bool PeerWaitOver(Interpreter& interp) {
  PeerLink& link = *interp.peer;
  link.AgeEvents();
  if (link.IsPickerVisible()) {
    interp.peerWait = true;
    return false;
  }
  if (interp.peerWait) {
    // A wait left behind by a run broken while it waited, its link closed since (a new run closes
    // every file), has no event to come: it is over.
    bool linkOpen = false;
    for (const DataFileRecord& record : interp.files.open)
      linkOpen = linkOpen || record.isPeer;
    // A cancel goes first: the program then runs on with the link not connected.
    if (linkOpen && !link.ConsumeCancelEvent() && !link.ConsumeConnectEvent()) return false;
    interp.peerWait = false;
  }
  return true;
}
