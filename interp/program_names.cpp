// Names of stored programs and data files: drive prefixes, the ".bas" rule, file names.
#include <cstring>

#include "dalib/da_file.h"
#include "interp/storage_host.h"

namespace {
constexpr size_t kMaxName = 127;
}

std::string ProgramFilePath(char drive, const char* name) {
  std::string path = "*^&";
  path += drive;
  path += name;
  return path;
}

std::string CodeSlotName(int32_t slot) {
  return "__code_slot_" + std::to_string(slot) + ".bas";
}

ProgramName NormalizeProgramName(char currentDrive, const char* name, bool withExtension) {
  ProgramName result;
  result.drive = currentDrive;
  std::string text(name, strnlen(name, kMaxName));
  if (text.size() >= 2 && text[1] == ':') {
    char letter = text[0] & ~0x20;
    if (letter == 'A' || letter == 'B') {
      result.drive = letter;
      size_t skip = (text.size() > 2 && (text[2] == '\\' || text[2] == '/')) ? 3 : 2;
      text.erase(0, skip);
    }
  }
  // A line break or other control byte would not survive the program index: no such names.
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32) text.clear();
  if (withExtension && !text.empty() && text.find('.') == std::string::npos &&
      !DaFileExists(ProgramFilePath(result.drive, text.c_str()).c_str())) {
    text += ".bas";
    if (text.size() > kMaxName) text.resize(kMaxName);
  }
  result.name = std::move(text);
  return result;
}
