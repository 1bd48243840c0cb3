#include "app/store/program_store.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "app/store/program_text.h"
#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "dalib/da_log.h"
#include "interp/engine_host.h"

namespace {

constexpr size_t kMaxIndexName = 128;    // names are read with at most 127 characters
constexpr int32_t kMaxEntries = 100000;  // a damaged count must not make every lookup endless

int32_t NumSaves(const DaIniFile& index) {
  int32_t n = index.GetInt("SAVES", "numSaves", 0);
  return n < 0 ? 0 : (n > kMaxEntries ? kMaxEntries : n);
}

std::string Section(int32_t n) {
  return "SECTION " + std::to_string(n);
}

std::string FileNameOf(const DaIniFile& index, int32_t n, size_t size = kMaxIndexName) {
  std::vector<char> buffer(size);
  index.GetString(Section(n).c_str(), "fileName", buffer.data(), size, "");
  return buffer.data();
}

char DriveOf(const DaIniFile& index, int32_t n) {
  return static_cast<char>(index.GetInt(Section(n).c_str(), "DRIVE", 0));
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

}  // namespace

static void ConvertIndex();

void LoadIndex(DaIniFile& index, const char* file) {
  try {
    index.Load(file);
  } catch (const DaError& e) {
    if (e.code != 2) throw;
    index.Clear();
  }
}

int32_t FindProgramEntry(const DaIniFile& index, char drive, const char* name) {
  int32_t count = NumSaves(index);
  for (int32_t n = 1; n <= count; ++n) {
    if (DriveOf(index, n) != drive) continue;
    if (strcasecmp(FileNameOf(index, n).c_str(), name) == 0) return n;
  }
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
    LoadIndex(index, kProgramIndex);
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

void ProgramStore::AddProgramEntry(char drive, const char* name, const char* title) {
  DaIniFile index;
  LoadIndex(index, kProgramIndex);
  if (int32_t n = FindProgramEntry(index, drive, name))
    index.SetString(Section(n).c_str(), "title", title);
  else
    AppendEntry(index, drive, name, title);
  index.Save(kProgramIndex);
}

bool ProgramStore::RemoveProgramEntry(const char* name, char drive) {
  DaIniFile index;
  LoadIndex(index, kProgramIndex);
  int32_t n = FindProgramEntry(index, drive, name);
  if (!n) return false;
  DaFileDelete(ProgramFilePath(drive, FileNameOf(index, n).c_str()).c_str());
  index.SetString(Section(n).c_str(), "fileName", "");
  index.Save(kProgramIndex);
  return true;
}

bool ProgramStore::LoadProgram(Interpreter& interp, char drive, const char* name, bool userIndex) {
  bool raw = BeginProgramLoad(interp);
  DaIniFile index;
  LoadIndex(index, userIndex ? kProgramIndex : kSampleIndex);
  int32_t n = FindProgramEntry(index, drive, name);
  if (!n) return false;
  std::string stored = FileNameOf(index, n);
  ClearProgram(interp);
  ResetTerminalColors(interp);
  try {
    std::string path = ProgramFilePath(drive, stored.c_str());
    std::unique_ptr<char[]> data;
    int32_t size = DaFileLoad(DaFileExists(path.c_str()) ? path.c_str() : stored.c_str(), data);
    for (std::string& line : SplitProgramLines(data.get(), static_cast<size_t>(size), raw))
      AddProgramLine(interp, std::move(line));
  } catch (const DaError& e) {
    DaLog("ProgramStore.LoadProgram: %s", e.Format().c_str());
    RebuildEditor(interp);
    return false;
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
  LoadIndex(index, kProgramIndex);
  std::vector<std::string> names;
  int32_t count = NumSaves(index);
  for (int32_t n = 1; n <= count; ++n) {
    if (DriveOf(index, n) != drive) continue;
    std::string name = FileNameOf(index, n);
    if (!name.empty() && name.compare(0, 2, "__") != 0) names.push_back(std::move(name));
  }
  return names;
}

bool ProgramStore::RenameProgram(char drive1, const char* name1, char drive2, const char* name2) {
  DaIniFile index;
  LoadIndex(index, kProgramIndex);
  int32_t n = FindProgramEntry(index, drive1, name1);
  if (!n) return false;
  // Onto itself: removing the target first would lose the program, so nothing happens.
  if (SameProgram(drive1, name1, drive2, name2)) return true;
  std::string from = ProgramFilePath(drive1, FileNameOf(index, n).c_str());
  RemoveProgramEntry(name2, drive2);
  DaFileRename(from.c_str(), ProgramFilePath(drive2, name2).c_str());
  LoadIndex(index, kProgramIndex);
  index.SetString(Section(n).c_str(), "fileName", name2);
  index.SetInt(Section(n).c_str(), "drive", drive2);
  index.Save(kProgramIndex);
  return true;
}

bool ProgramStore::CopyProgram(char drive1, const char* name1, char drive2, const char* name2) {
  DaIniFile index;
  LoadIndex(index, kProgramIndex);
  std::string from = ProgramFilePath(drive1, StoredName(index, drive1, name1).c_str());
  if (!DaFileExists(from.c_str())) return false;
  if (SameProgram(drive1, name1, drive2, name2)) return true;
  RemoveProgramEntry(name2, drive2);
  DaFileCopy(from.c_str(), ProgramFilePath(drive2, name2).c_str());
  LoadIndex(index, kProgramIndex);
  if (!FindProgramEntry(index, drive2, name2)) AppendEntry(index, drive2, name2, "");
  index.Save(kProgramIndex);
  return true;
}

void ConvertLegacyFiles() {
  try {
    ConvertIndex();
  } catch (const DaError& e) {
    // A damaged index is left as it is: the storage commands report it when they meet it.
    DaLog("ConvertLegacyFiles: %s", e.Format().c_str());
  }
}

void ConvertIndex() {
  DaIniFile index;
  LoadIndex(index, kProgramIndex);
  if (index.GetInt("SAVES", "version", 0) >= 1) return;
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
  index.Save(kProgramIndex);
}

std::vector<SlotTitle> SlotTitles(bool user) {
  DaIniFile index;
  LoadIndex(index, user ? kProgramIndex : kSampleIndex);
  int32_t count = NumSaves(index);
  std::vector<SlotTitle> titles(static_cast<size_t>(user ? 99 : (count > 0 ? count : 0)));
  char title[256];
  for (int32_t n = 1; n <= count; ++n) {
    std::string name = FileNameOf(index, n);
    if (DriveOf(index, n) != 'A' || name.empty()) continue;
    index.GetString(Section(n).c_str(), "title", title, sizeof title, "");
    if (!user) {
      titles[static_cast<size_t>(n - 1)] = {true, title};
      continue;
    }
    for (int32_t k = 1; k <= 99; ++k)
      if (strcasecmp(name.c_str(), CodeSlotName(k).c_str()) == 0)
        titles[static_cast<size_t>(k - 1)] = {true, title};
  }
  return titles;
}

void LoadStartProgram(Interpreter& interp, StorageHost& store) {
  try {
    store.LoadSlot(interp, kAutoSaveSlot, true);
    if (ProgramLineCount(interp) == 0) store.LoadSlot(interp, 2, false);
  } catch (const DaError& e) {
    DaLog("LoadStartProgram: %s", e.Format().c_str());
  }
}
