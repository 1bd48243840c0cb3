#pragma once
// Open data files and the listing/catalogue paging state. Owned by the storage and data-file
// executors.

#include <cstdint>
#include <string>
#include <vector>

#include "dalib/da_array.h"

class StorageHost;
struct Interpreter;

// One file opened by OPEN, in order of opening. The "wifi" file is the peer link.
struct DataFileRecord {
  bool isInput = false;
  bool isPeer = false;
  char drive = 'A';
  std::string name;        // after the drive prefix, at most 127 characters
  int descriptor = -1;     // -1 when the open failed
  int32_t fileId = 0;      // the number after '#'
  std::string readBuffer;  // INPUT # reads through this rather than a byte per system call
  size_t readPos = 0;
};

struct FileState {
  bool eofFlag = false;
  DaArray<DataFileRecord> open{8};

  bool listPaging = false;
  int32_t listNext = 0;
  bool dirPaging = false;
  int32_t dirNext = 0;
  std::vector<std::string> dirNames;  // the catalogue being listed

  StorageHost* host = nullptr;  // the program store and the editor; set by the host
};

// The EOF system variable: the end-of-file flag, or, when the first open file is the peer link,
// whether a message is waiting there.
bool DataFileEof(Interpreter& interp);
// Files opened FOR OUTPUT take the place of their old contents when closed; a run that stops by
// an error or a break publishes what they hold so far (they stay open for GO).
void CommitDataFiles(Interpreter& interp);

// The run loop's wait for the peer picker: ages the link's events, waits while the picker shows,
// then until its connect or cancel event is taken. True when the program may go on.
bool PeerWaitOver(Interpreter& interp);
