#include "app/gui/data_files.h"

#include <strings.h>

#include "app/store/program_store.h"
#include "dalib/da_file.h"
#include "dalib/da_ini.h"

namespace {
bool IsProgramName(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot != std::string::npos && strcasecmp(name.c_str() + dot, ".bas") == 0;
}
}  // namespace

std::string DataFilePath(const std::string& name) {
  return ProgramFilePath('A', name.c_str());
}

std::vector<std::string> DataFileNames() {
  std::vector<std::string> names;
  DaIniFile index;
  LoadIndex(index, kProgramIndex);
  int32_t count = index.GetInt("SAVES", "numSaves", 0);
  for (int32_t n = 1; n <= count; ++n) {
    std::string section = "SECTION " + std::to_string(n);
    if (index.GetInt(section.c_str(), "DRIVE", 0) != 'A') continue;
    char name[kDataFileNameMax + 1];
    index.GetString(section.c_str(), "fileName", name, sizeof name, "");
    // An entry whose file is gone is not offered: it could be neither viewed nor mailed.
    if (!name[0] || IsProgramName(name) || !DaFileExists(DataFilePath(name).c_str())) continue;
    names.emplace_back(name);
  }
  return names;
}

std::string DataFileNameError(const std::string& name) {
  if (name.empty()) return "Please type a name.";
  if (name.size() > kDataFileNameMax) return "The name is too long.";
  if (name.find_first_of("/\\") != std::string::npos || name[0] == '.')
    return "A name cannot hold / or \\ or begin with a dot.";
  if (IsProgramName(name)) return "Names ending in .bas are kept for programs.";
  return {};
}

void SaveDataFile(StorageHost& store, const std::string& name, const std::string& bytes) {
  DaFileSave(DataFilePath(name).c_str(), bytes.data(), static_cast<int32_t>(bytes.size()));
  store.AddProgramEntry('A', name.c_str(), "");
}
