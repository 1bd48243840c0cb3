/*
 * Names, checks and writes the data files kept on drive A of the program index; a save writes the
 * bytes to the file's path, then adds its index entry.
 */
#include "app/gui/data_files.h"

#include "dalib/da_file.h"

std::string DataFilePath(const std::string& name) {
  return ProgramFilePath('A', name.c_str());
}

std::string DataFileNameError(const std::string& name) {
  if (name.empty()) return "Please type a name.";
  if (name.size() > kMaxStoredName) return "The name is too long.";
  // name[0] is read only after the empty check above.
  if (name.find_first_of("/\\") != std::string::npos || name[0] == '.')
    return "A name cannot hold / or \\ or begin with a dot.";
  if (IsProgramFileName(name)) return "Names ending in .bas are kept for programs.";
  return {};
}

void SaveDataFile(StorageHost& store, const std::string& name, const std::string& bytes) {
  // The entry is added only after the write; a write that throws never reaches it.
  DaFileSave(DataFilePath(name).c_str(), bytes.data(), static_cast<int32_t>(bytes.size()));
  store.AddProgramEntry('A', name.c_str(), "");
}
