#pragma once
// The program store: programs on drives A and B and in the code slots, stored as documents files
// "*^&" + drive + name and listed in the program index "code_saves_3.ini"; the read-only samples
// listed in "samples.ini". Entries are never removed or reused: deleting blanks the fileName.

#include <cstdint>
#include <string>
#include <vector>

#include "dalib/da_ini.h"
#include "interp/storage_host.h"

constexpr const char* kProgramIndex = "code_saves_3.ini";
constexpr const char* kSampleIndex = "samples.ini";
constexpr const char* kAutoSaveTitle = "SavedCode.bas";
constexpr int32_t kAutoSaveSlot = 100;
constexpr int32_t kParkingSlot = 99;

// Loads what can be read of an index; a missing file reads as an empty index (other errors are
// thrown). True when it was damaged: lines skipped, or a numSaves other than its highest entry
// section. The number of entries is always that highest section present.
bool LoadIndex(DaIniFile& index, const char* file);
// The section number of the first entry with this drive and name (any case), or 0.
int32_t FindProgramEntry(const DaIniFile& index, char drive, const char* name);
// The program list in the stored text format: command texts joined by line feeds, then a zero.
std::string ProgramText(const Interpreter& interp);
// At start: voids index entries whose file is gone, once (SAVES/version 1 marks it done); then
// lists the drive-prefixed files no entry names (oldest first), as a damaged index does when read.
void ConvertLegacyFiles();
// Slot titles for the load and save panels: 99 user slots, or the samples. A slot without an
// entry has has == false.
struct SlotTitle {
  bool has = false;
  std::string title;
};
std::vector<SlotTitle> SlotTitles(bool user);

// Names of stored programs and data files are at most this long (the language cuts them there).
constexpr size_t kMaxStoredName = 127;
// A program's name: its extension (from the last '.') is ".bas" in any case.
bool IsProgramFileName(const std::string& name);
// The data files of the Data Files tab in index order: entries on drive A whose name is not a
// program's and whose file exists (one that is gone could be neither viewed nor mailed).
std::vector<std::string> DataFileNames();
// Whether the index lists any program beyond the automatic save (the load panel then opens on
// the user's slots rather than the samples).
bool HasStoredPrograms();

// The program shown at start: the one saved automatically in slot 100, or sample 2 when there
// is none.
void LoadStartProgram(Interpreter& interp, StorageHost& store);

class ProgramStore : public StorageHost {
 public:
  bool SaveProgram(Interpreter&, char drive, const char* name, const char* title) override;
  // Without an editor the program list is its text: it is written out and parsed again.
  void ParseEditorText(Interpreter&) override;
  // A program over the bounds (kMaxProgramLines, kMaxProgramTokens) is not loaded: the current
  // one stays and DaError(12) is thrown.
  bool LoadProgram(Interpreter&, char drive, const char* name, bool userIndex) override;
  void AddProgramEntry(char drive, const char* name, const char* title) override;
  bool RemoveProgramEntry(const char* name, char drive) override;
  bool SaveToSlot(Interpreter&, int32_t slot, const char* title) override;
  bool LoadSlot(Interpreter&, int32_t slot, bool user) override;
  std::vector<std::string> ProgramNames(char drive) override;
  bool RenameProgram(char drive1, const char* name1, char drive2, const char* name2) override;
  bool CopyProgram(char drive1, const char* name1, char drive2, const char* name2) override;
};
