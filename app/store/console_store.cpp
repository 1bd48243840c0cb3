#include "app/store/console_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "dalib/da_bitmap.h"
#include "dalib/da_file.h"
#include "dalib/da_image.h"
#include "dalib/da_log.h"
#include "interp/view.h"

void ConsoleStore::CopyToClipboard(Interpreter& interp, int32_t what) {
  View* view = StorageView(interp);
  if (what == 0) {
    clipboard = terminalText ? terminalText() : view ? view->TerminalText() : std::string();
    clipboardPng.clear();
    return;
  }
  DaBitmap layer;
  float scale = 1;
  std::string png;
  bool ok = view &&
            view->CreateBitmapSubImage(0, 0, static_cast<float>(view->ScreenWidth()),
                                       static_cast<float>(view->ScreenHeight()), layer, scale) &&
            DaImageEncodePng(layer, png);
  DaBitmapRelease(layer);
  if (!ok) return;
  clipboardPng = std::move(png);
  clipboard.clear();
}

void ConsoleStore::ResetTerminalColors(Interpreter& interp) {
  if (View* view = StorageView(interp)) view->ResetColors();
}

namespace {
bool Exists(const std::string& path, bool directory) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) == directory;
}

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string exe(path, static_cast<size_t>(n));
  return exe.substr(0, exe.find_last_of('/'));
}

// A build folder has CMakeCache.txt at its top, a level or two above the executable.
bool InBuildFolder(const std::string& exeDir) {
  std::string dir = exeDir;
  for (int up = 0; up < 3 && !dir.empty(); ++up) {
    if (Exists(dir + "/CMakeCache.txt", false)) return true;
    dir = dir.substr(0, dir.find_last_of('/'));
  }
  return false;
}
}  // namespace

void SetUpStorage(const std::string& documents, const char* sourceDir) {
  if (!documents.empty()) DaFileSetDocumentsDir(documents.c_str());
  // An installed brindle (P/bin) reads P/share/brindle, wherever P was moved; only a brindle that
  // still sits in its build folder reads the source tree, so an installation never depends on it.
  std::string exeDir = ExecutableDirectory();
  std::string installed = exeDir + "/../share/brindle";
  if (Exists(installed, true))
    DaFileSetResourcesDir(installed.c_str());
  else if (sourceDir && InBuildFolder(exeDir))
    DaFileSetResourcesDir((std::string(sourceDir) + "/resources").c_str());
  else
    DaLog("SetUpStorage: no resources beside %s.", exeDir.c_str());
  DaFileDocumentsDir();  // the first start creates the documents directory
}
