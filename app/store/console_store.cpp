#include "app/store/console_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "dalib/da_file.h"

void ConsoleStore::CopyToClipboard(Interpreter&, int32_t what) {
  // The graphics layer has no text form; only the terminal text reaches this clipboard.
  if (what == 0) clipboard = terminalText ? terminalText() : std::string();
}

namespace {
bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string exe(path, static_cast<size_t>(n));
  return exe.substr(0, exe.find_last_of('/'));
}
}  // namespace

void SetUpStorage(const std::string& documents, const char* sourceDir) {
  if (!documents.empty()) DaFileSetDocumentsDir(documents.c_str());
  std::string installed = ExecutableDirectory() + "/../share/brindle";
  if (IsDirectory(installed))
    DaFileSetResourcesDir(installed.c_str());
  else if (sourceDir)
    DaFileSetResourcesDir((std::string(sourceDir) + "/resources").c_str());
}
