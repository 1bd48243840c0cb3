#include "app/store/program_store.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/store/program_text.h"
#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "dalib/da_log.h"
#include "interp/engine_host.h"

namespace {

constexpr size_t kMaxIndexName = kMaxStoredName + 1;  // with its terminating zero
constexpr const char* kBackupName = "code_saves_3.ini.damaged";

struct IndexEntry {
  int32_t section;
  char drive;
  std::string fileName;
};

// n of a section named "SECTION n" (n written plainly, 1 or more), else 0.
int32_t EntryNumber(const std::string& name) {
  if (name.size() < 9 || strncasecmp(name.c_str(), "SECTION ", 8) != 0 || name[8] == '0') return 0;
  int64_t n = 0;
  for (size_t i = 8; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + (name[i] - '0');
    if (n >= INT32_MAX) return 0;
  }
  return static_cast<int32_t>(n);
}

// Every entry of the index in section order, read in one pass over its sections.
std::vector<IndexEntry> Entries(const DaIniFile& index) {
  std::vector<IndexEntry> entries;
  for (int32_t i = 0; i < index.SectionCount(); ++i) {
    const DaIniSection& section = index.SectionAt(i);
    int32_t n = EntryNumber(section.name);
    if (!n) continue;
    const std::string* drive = section.Find("DRIVE");
    const std::string* name = section.Find("fileName");
    entries.push_back({n, static_cast<char>(drive ? atoi(drive->c_str()) : 0),
                       name ? name->substr(0, kMaxIndexName - 1) : std::string()});
  }
  std::sort(entries.begin(), entries.end(),
            [](const IndexEntry& a, const IndexEntry& b) { return a.section < b.section; });
  return entries;
}

// The number of entries is the highest entry section present: a numSaves that is damaged (or
// disagrees) can neither hide entries nor make a new one overwrite an old one.
int32_t NumSaves(const DaIniFile& index) {
  int32_t n = 0;
  for (int32_t i = 0; i < index.SectionCount(); ++i)
    n = std::max(n, EntryNumber(index.SectionAt(i).name));
  return n;
}

std::string Section(int32_t n) {
  return "SECTION " + std::to_string(n);
}

std::string FileNameOf(const DaIniFile& index, int32_t n, size_t size = kMaxIndexName) {
  std::vector<char> buffer(size);
  index.GetString(Section(n).c_str(), "fileName", buffer.data(), size, "");
  return buffer.data();
}

// File names are matched without regard to case, as the index matches them: a program is always
// stored under the name its entry holds, so a differently written name reaches the same file.
std::string StoredName(const DaIniFile& index, char drive, const char* name) {
  int32_t n = FindProgramEntry(index, drive, name);
  return n ? FileNameOf(index, n) : std::string(name);
}

bool SameProgram(char drive1, const char* name1, char drive2, const char* name2) {
  return drive1 == drive2 && strcasecmp(name1, name2) == 0;
}

void AppendEntry(DaIniFile& index, char drive, const char* name, const char* title) {
  int32_t n = NumSaves(index) + 1;
  index.SetInt("SAVES", "numSaves", n);
  std::string section = Section(n);
  index.SetInt(section.c_str(), "drive", drive);
  index.SetString(section.c_str(), "fileName", name);
  index.SetString(section.c_str(), "title", title);
}

// The stored name of a documents file that holds a program or data file ("*^&" + drive + name),
// or empty for any other file or a name the index could not hold.
std::string StoredFileName(const std::string& file, char& drive) {
  if (file.size() < 5 || file.compare(0, 3, "*^&") != 0 || (file[3] != 'A' && file[3] != 'B')) return {};
  std::string name = file.substr(4);
  if (name.size() >= kMaxIndexName) return {};
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32) return {};
  drive = file[3];
  return name;
}

// Appends an entry for every drive-prefixed file in the documents folder that no entry lists,
// oldest file first: a program saved or a data file created just before a kill or on a full
// disk, or the entries a damaged index forgot, so nothing stored becomes unreachable. Returns
// how many were added.
int32_t ListUnlistedFiles(DaIniFile& index) {
  std::vector<DaFileEntry> files = DaFileList("");
  std::sort(files.begin(), files.end(), [](const DaFileEntry& a, const DaFileEntry& b) {
    return a.time != b.time ? a.time < b.time : a.name < b.name;
  });
  int32_t added = 0;
  for (const DaFileEntry& file : files) {
    char drive = 0;
    std::string name = StoredFileName(file.name, drive);
    if (name.empty() || FindProgramEntry(index, drive, name.c_str())) continue;
    std::string title;
    for (int32_t slot = 1; slot <= kAutoSaveSlot && drive == 'A' && title.empty(); ++slot)
      if (strcasecmp(name.c_str(), CodeSlotName(slot).c_str()) == 0)
        title = slot == kAutoSaveSlot ? kAutoSaveTitle : "Code Slot " + std::to_string(slot);
    AppendEntry(index, drive, name.c_str(), title.c_str());
    DaLog("ProgramIndex: \"%s\" was not listed; it is listed now.", file.name.c_str());
    ++added;
  }
  return added;
}

// The user's program index for reading: a damaged one also lists the files it forgot.
bool ReadUserIndex(DaIniFile& index) {
  bool damaged = LoadIndex(index, kProgramIndex);
  if (damaged) ListUnlistedFiles(index);
  return damaged;
}

// The program index as loaded, and whether it was damaged (lines skipped, a wrong numSaves).
struct ProgramIndex {
  DaIniFile ini;
  bool damaged = false;
};

ProgramIndex LoadProgramIndex() {
  ProgramIndex index;
  index.damaged = ReadUserIndex(index.ini);
  return index;
}

// Keeps the damaged documents copy of the index beside it, under the first free backup name,
// before it is rewritten; without a backup it is not rewritten.
void BackUpDamagedIndex() {
  if (!DaFileExists(kProgramIndex)) return;
  std::string backup = kBackupName;
  for (int i = 2; DaFileExists(backup.c_str()); ++i)
    backup = std::string(kBackupName) + "-" + std::to_string(i);
  if (!DaFileCopy(kProgramIndex, backup.c_str())) throw DaError(5);
  DaLog("ProgramIndex: the damaged index is kept as \"%s\".", backup.c_str());
}

void SaveProgramIndex(ProgramIndex& index) {
  if (index.damaged) BackUpDamagedIndex();
  index.ini.SetInt("SAVES", "numSaves", NumSaves(index.ini));
  index.ini.Save(kProgramIndex);
  index.damaged = false;
}

// A program over the bounds is not loaded: DaError(12), "Out of memory", tells the caller why.
[[noreturn]] void RefuseTooLarge(const std::string& name) {
  DaLog("ProgramStore.LoadProgram: %s is too large: %s", name.c_str(), kProgramTooLarge);
  throw DaError(12);
}

}  // namespace

static bool ConvertIndex(DaIniFile& index);

bool LoadIndex(DaIniFile& index, const char* file) {
  int32_t skipped = 0;
  try {
    skipped = index.LoadReadable(file);
  } catch (const DaError& e) {
    if (e.code != 2) throw;
    index.Clear();
    return false;
  }
  int32_t stated = index.GetInt("SAVES", "numSaves", 0);
  int32_t present = NumSaves(index);
  if (stated != present) DaLog("%s: numSaves is %d, the entries go to %d.", file, stated, present);
  return skipped > 0 || stated != present;
}

int32_t FindProgramEntry(const DaIniFile& index, char drive, const char* name) {
  for (const IndexEntry& entry : Entries(index))
    if (entry.drive == drive && strcasecmp(entry.fileName.c_str(), name) == 0) return entry.section;
  return 0;
}

std::string ProgramText(const Interpreter& interp) {
  std::string text;
  for (int32_t i = 0; i < ProgramLineCount(interp); ++i) {
    if (i > 0) text += '\n';
    text += ProgramLine(interp, i);
  }
  text += '\0';
  return text;
}

bool ProgramStore::SaveProgram(Interpreter& interp, char drive, const char* name, const char* title) {
  try {
    ParseEditorText(interp);
    DaIniFile index;
    ReadUserIndex(index);
    std::string stored = StoredName(index, drive, name);
    std::string text = ProgramText(interp);
    DaFileSave(ProgramFilePath(drive, stored.c_str()).c_str(), text.data(),
               static_cast<int32_t>(text.size()));
    AddProgramEntry(drive, stored.c_str(), title);
    return true;
  } catch (const DaError& e) {
    DaLog("ProgramStore.SaveProgram: %s", e.Format().c_str());
    return false;
  }
}

void ProgramStore::ParseEditorText(Interpreter& interp) {
  // The program as the editor writes it, parsed again (as saving from the editor does): the
  // stored text is exactly what loading gives back, final empty command included.
  if (!IsRunning(interp)) SetProgramText(interp, GetProgramText(interp));
}

void ProgramStore::AddProgramEntry(char drive, const char* name, const char* title) {
  ProgramIndex index = LoadProgramIndex();
  if (int32_t n = FindProgramEntry(index.ini, drive, name)) {
    // Nothing changes (a data file opened again): the index is not rewritten.
    char old[256];
    index.ini.GetString(Section(n).c_str(), "title", old, sizeof old, "");
    if (strcmp(old, title) == 0 && !index.damaged) return;
    index.ini.SetString(Section(n).c_str(), "title", title);
  } else {
    AppendEntry(index.ini, drive, name, title);
  }
  SaveProgramIndex(index);
}

bool ProgramStore::RemoveProgramEntry(const char* name, char drive) {
  ProgramIndex index = LoadProgramIndex();
  int32_t n = FindProgramEntry(index.ini, drive, name);
  if (!n) return false;
  DaFileDelete(ProgramFilePath(drive, FileNameOf(index.ini, n).c_str()).c_str());
  index.ini.SetString(Section(n).c_str(), "fileName", "");
  SaveProgramIndex(index);
  return true;
}

bool ProgramStore::LoadProgram(Interpreter& interp, char drive, const char* name, bool userIndex) {
  bool raw = BeginProgramLoad(interp);
  DaIniFile index;
  if (userIndex)
    ReadUserIndex(index);
  else
    LoadIndex(index, kSampleIndex);
  int32_t n = FindProgramEntry(index, drive, name);
  if (!n) return false;
  std::string stored = FileNameOf(index, n);
  std::unique_ptr<char[]> data;
  int32_t size = 0;
  try {
    std::string path = ProgramFilePath(drive, stored.c_str());
    size = DaFileLoad(DaFileExists(path.c_str()) ? path.c_str() : stored.c_str(), data);
  } catch (const DaError& e) {
    DaLog("ProgramStore.LoadProgram: %s", e.Format().c_str());
    ClearProgram(interp);  // an unreadable program leaves none
    ResetTerminalColors(interp);
    RebuildEditor(interp);
    return false;
  }
  // Too many lines are refused before anything changes, without splitting them all. The empty
  // line a saved program ends with is no line of its own, as when the text is parsed: a program
  // at the bound comes back.
  size_t count = CountProgramLines(data.get(), static_cast<size_t>(size));
  if (EndsWithEmptyLine(data.get(), static_cast<size_t>(size))) --count;
  if (count > static_cast<size_t>(kMaxProgramLines)) RefuseTooLarge(stored);
  std::vector<std::string> lines = SplitProgramLines(data.get(), static_cast<size_t>(size), raw);
  data.reset();
  // The tokens are counted as the lines go in; for a program that proves too large the one that
  // was loaded comes back, so nothing half loaded is left.
  std::vector<std::string> previous;
  previous.reserve(static_cast<size_t>(ProgramLineCount(interp)));
  for (int32_t i = 0; i < ProgramLineCount(interp); ++i)
    previous.push_back(ProgramLine(interp, i));
  ClearProgram(interp);
  ResetTerminalColors(interp);
  try {
    for (std::string& line : lines)
      AddProgramLine(interp, std::move(line));
  } catch (const DaError& e) {
    if (e.code != 12) {
      DaLog("ProgramStore.LoadProgram: %s", e.Format().c_str());
      RebuildEditor(interp);
      return false;
    }
    lines.clear();
    ClearProgram(interp);
    for (std::string& line : previous)
      AddProgramLine(interp, std::move(line));
    EndProgramLoad(interp);
    RebuildEditor(interp);
    RefuseTooLarge(stored);
  }
  EndProgramLoad(interp);
  RebuildEditor(interp);
  return true;
}

bool ProgramStore::SaveToSlot(Interpreter& interp, int32_t slot, const char* title) {
  return SaveProgram(interp, 'A', CodeSlotName(slot).c_str(), title);
}

bool ProgramStore::LoadSlot(Interpreter& interp, int32_t slot, bool user) {
  std::string name = CodeSlotName(slot);
  if (!user) {
    DaIniFile samples;
    LoadIndex(samples, kSampleIndex);
    name = FileNameOf(samples, slot, 256);
  }
  return LoadProgram(interp, 'A', name.c_str(), user);
}

std::vector<std::string> ProgramStore::ProgramNames(char drive) {
  DaIniFile index;
  ReadUserIndex(index);
  std::vector<std::string> names;
  for (IndexEntry& entry : Entries(index)) {
    if (entry.drive != drive) continue;
    if (!entry.fileName.empty() && entry.fileName.compare(0, 2, "__") != 0)
      names.push_back(std::move(entry.fileName));
  }
  return names;
}

bool ProgramStore::RenameProgram(char drive1, const char* name1, char drive2, const char* name2) {
  ProgramIndex index = LoadProgramIndex();
  int32_t n = FindProgramEntry(index.ini, drive1, name1);
  if (!n) return false;
  // Onto itself: removing the target first would lose the program, so nothing happens.
  if (SameProgram(drive1, name1, drive2, name2)) return true;
  std::string from = ProgramFilePath(drive1, FileNameOf(index.ini, n).c_str());
  // The file moves over any program of the new name in one step; only then does the index
  // change, so a failure leaves both programs and their entries as they were.
  if (DaFileExists(from.c_str()) && DaFileRename(from.c_str(), ProgramFilePath(drive2, name2).c_str())) {
    DaLog("RENAME: \"%s\" could not be moved.", from.c_str());
    throw DaError(5);
  }
  if (int32_t old = FindProgramEntry(index.ini, drive2, name2))
    index.ini.SetString(Section(old).c_str(), "fileName", "");
  index.ini.SetString(Section(n).c_str(), "fileName", name2);
  index.ini.SetInt(Section(n).c_str(), "drive", drive2);
  SaveProgramIndex(index);
  return true;
}

bool ProgramStore::CopyProgram(char drive1, const char* name1, char drive2, const char* name2) {
  ProgramIndex index = LoadProgramIndex();
  std::string from = ProgramFilePath(drive1, StoredName(index.ini, drive1, name1).c_str());
  if (!DaFileExists(from.c_str())) return false;
  if (SameProgram(drive1, name1, drive2, name2)) return true;
  // The copy goes to a temporary renamed over the target: a failure (a full disk) reports the
  // error and leaves the target and the index as they were.
  std::string stored = StoredName(index.ini, drive2, name2);
  if (!DaFileCopy(from.c_str(), ProgramFilePath(drive2, stored.c_str()).c_str())) throw DaError(5);
  // As if the program of that name had been deleted first: its entry leaves its place and the
  // copy is listed last. It keeps the stored file name, which the copy has just replaced.
  if (int32_t old = FindProgramEntry(index.ini, drive2, name2))
    index.ini.SetString(Section(old).c_str(), "fileName", "");
  AppendEntry(index.ini, drive2, stored.c_str(), "");
  SaveProgramIndex(index);
  return true;
}

void ConvertLegacyFiles() {
  try {
    // Loaded once: the conversion and the listing work on the same copy, saved once if either
    // changed it. A damaged index lists its files on reading, as every reader does.
    ProgramIndex index;
    index.damaged = LoadIndex(index.ini, kProgramIndex);
    int32_t listed = index.damaged ? ListUnlistedFiles(index.ini) : 0;
    bool converted = ConvertIndex(index.ini);
    listed += ListUnlistedFiles(index.ini);
    if (converted || listed > 0) SaveProgramIndex(index);
  } catch (const DaError& e) {
    // A damaged index is left as it is: the storage commands report it when they meet it.
    DaLog("ConvertLegacyFiles: %s", e.Format().c_str());
  }
}

// Voids the entries whose file is gone, once; false when the index was converted already.
bool ConvertIndex(DaIniFile& index) {
  if (index.GetInt("SAVES", "version", 0) >= 1) return false;
  for (int32_t i = 0; i < index.SectionCount(); ++i) {
    char section[64] = {};
    index.SectionName(i, section, sizeof section);
    index.SelectSection("%s", section);
    char name[kMaxIndexName];
    index.GetString("fileName", name, sizeof name, "");
    char drive = static_cast<char>(index.GetInt("DRIVE", 0));
    if (!name[0] || !DaFileExists(ProgramFilePath(drive, name).c_str())) {
      index.SetString("fileName", "");
      index.SetInt("DRIVE", 88);
    }
  }
  index.SetInt("SAVES", "version", 1);
  return true;
}

std::vector<SlotTitle> SlotTitles(bool user) {
  DaIniFile index;
  if (user)
    ReadUserIndex(index);
  else
    LoadIndex(index, kSampleIndex);
  int32_t count = NumSaves(index);
  std::vector<SlotTitle> titles(static_cast<size_t>(user ? 99 : count));
  char title[256];
  for (const IndexEntry& entry : Entries(index)) {
    if (entry.drive != 'A' || entry.fileName.empty()) continue;
    index.GetString(Section(entry.section).c_str(), "title", title, sizeof title, "");
    if (!user) {
      titles[static_cast<size_t>(entry.section - 1)] = {true, title};
      continue;
    }
    for (int32_t k = 1; k <= 99; ++k)
      if (strcasecmp(entry.fileName.c_str(), CodeSlotName(k).c_str()) == 0)
        titles[static_cast<size_t>(k - 1)] = {true, title};
  }
  return titles;
}

bool IsProgramFileName(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot != std::string::npos && strcasecmp(name.c_str() + dot, ".bas") == 0;
}

std::vector<std::string> DataFileNames() {
  DaIniFile index;
  ReadUserIndex(index);
  std::vector<std::string> names;
  for (IndexEntry& entry : Entries(index)) {
    if (entry.drive != 'A' || entry.fileName.empty() || IsProgramFileName(entry.fileName)) continue;
    if (!DaFileExists(ProgramFilePath('A', entry.fileName.c_str()).c_str())) continue;
    names.push_back(std::move(entry.fileName));
  }
  return names;
}

bool HasStoredPrograms() {
  DaIniFile index;
  ReadUserIndex(index);
  // Any entry but the automatic save's, which need not come first: a slot saved before any run
  // is the only entry.
  std::string autoSave = CodeSlotName(kAutoSaveSlot);
  for (const IndexEntry& entry : Entries(index))
    if (strcasecmp(entry.fileName.c_str(), autoSave.c_str()) != 0) return true;
  return false;
}

void LoadStartProgram(Interpreter& interp, StorageHost& store) {
  try {
    store.LoadSlot(interp, kAutoSaveSlot, true);
    if (ProgramLineCount(interp) == 0) store.LoadSlot(interp, 2, false);
  } catch (const DaError& e) {
    DaLog("LoadStartProgram: %s", e.Format().c_str());
  }
}
