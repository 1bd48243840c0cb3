#include "dalib/da_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "dalib/da_error.h"
#include "dalib/da_log.h"

namespace {

std::string g_documents;  // with a trailing '/', empty until first use
std::string g_resources;  // with a trailing '/', empty when there are none

std::string WithSlash(const char* dir) {
  std::string s = dir ? dir : "";
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

// mkdir -p; failures are left for the first open to report.
void MakeDirectories(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0755);
  }
}

std::string DefaultDocuments() {
  const char* xdg = getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return WithSlash(xdg) + "brindle/";
  const char* home = getenv("HOME");
  return WithSlash(home && *home ? home : "/tmp") + ".local/share/brindle/";
}

// The private temporary directory the layer creates next to the documents; nothing uses it.
void MakeTemporaryDirectory() {
  const char* tmp = getenv("TMPDIR");
  std::string dir = WithSlash(tmp && *tmp ? tmp : "/tmp") + "brindle-" + std::to_string(getuid());
  mkdir(dir.c_str(), 0750);
}

// Directories are not files: the documents directory itself is never "the file" of a name.
bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// Writes count bytes, retrying partial writes; false with errno set on failure.
bool WriteAll(int fd, const void* data, size_t count) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t n = write(fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    p += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

constexpr const char* kTemporaryPrefix = ".~brindle";

// A new, empty temporary file beside path (".~brindle<pid>.<n>"); its name goes to temp.
int CreateTemporary(const std::string& path, std::string& temp) {
  static unsigned counter = 0;
  for (;;) {
    temp = DirectoryOf(path) + kTemporaryPrefix + std::to_string(getpid()) + "." + std::to_string(++counter);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

// A fresh file beside the target, written whole and renamed over it.
void ReplaceFile(const std::string& path, const void* data, size_t count) {
  std::string temp;
  int fd = CreateTemporary(path, temp);
  if (fd < 0) DaFileRaiseErrno();
  bool ok = WriteAll(fd, data, count) && fdatasync(fd) == 0;
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    errno = saved;
    DaFileRaiseErrno();
  }
}

int OpenPath(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) DaFileRaiseErrno();
  return fd;
}

int32_t LoadPath(const std::string& path, std::unique_ptr<char[]>& buffer) {
  int fd = OpenPath(path);
  try {
    off_t end = lseek(fd, 0, SEEK_END);
    // A file of 2 GB or more cannot be held with a 32-bit size.
    if (end > INT32_MAX - 4) throw DaError(12);
    int32_t size = DaFileLength(fd);
    std::unique_ptr<char[]> data(new (std::nothrow) char[static_cast<size_t>(size) + 4]);
    if (!data) throw DaError(12);
    if (size > 0) DaFileRead(fd, data.get(), size);
    memset(data.get() + size, 0, 4);
    DaFileClose(fd);
    buffer = std::move(data);
    return size;
  } catch (...) {
    DaFileClose(fd);
    throw;
  }
}

// A file opened to replace its target: written to a temporary beside it, renamed over the
// target when it is closed, so the old contents stay until the new ones are complete.
struct PendingWrite {
  int fd;
  std::string temp, target;
  bool failed;  // a write failed: the new contents are incomplete and never replace the old
};
std::vector<PendingWrite> g_pending;
std::mutex g_pendingLock;

bool TakePending(int fd, PendingWrite& out) {
  std::lock_guard<std::mutex> lock(g_pendingLock);
  for (size_t i = 0; i < g_pending.size(); ++i) {
    if (g_pending[i].fd != fd) continue;
    out = std::move(g_pending[i]);
    g_pending.erase(g_pending.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

void MarkPendingFailed(int fd) {
  std::lock_guard<std::mutex> lock(g_pendingLock);
  for (PendingWrite& p : g_pending)
    if (p.fd == fd) p.failed = true;
}

// Publishes a pending file: synced and renamed over its target. False (errno set, temporary
// removed) when it cannot be, or when a write to it failed.
bool Publish(const PendingWrite& p) {
  if (p.failed) {
    DaLog("DaFileClose: \"%s\" keeps its old contents: a write failed.", p.target.c_str());
    unlink(p.temp.c_str());
    errno = EIO;
    return false;
  }
  if (fdatasync(p.fd) != 0 || rename(p.temp.c_str(), p.target.c_str()) != 0) {
    int saved = errno;
    DaLog("DaFileClose: \"%s\" could not be replaced: %s.", p.target.c_str(), strerror(saved));
    unlink(p.temp.c_str());
    errno = saved;
    return false;
  }
  return true;
}

// Whether the part of a path below dir may be used: no component is "..", and every component
// that is a symbolic link resolves inside dir. reason tells why not.
bool StaysInside(const std::string& dir, const std::string& path, const char*& reason) {
  char real[PATH_MAX];
  if (!realpath(dir.c_str(), real)) return true;  // no directory yet: nothing in it is a link
  std::string root = real;
  if (root.back() != '/') root += '/';
  size_t start = dir.size();
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    if (component == "..") {
      reason = "a \"..\" component";
      return false;
    }
    std::string prefix = path.substr(0, end);
    struct stat st;
    if (lstat(prefix.c_str(), &st) != 0) return true;  // the rest does not exist: no links in it
    if (S_ISLNK(st.st_mode)) {
      char target[PATH_MAX];
      if (!realpath(prefix.c_str(), target) ||
          (std::string(target) + "/").compare(0, root.size(), root) != 0) {
        reason = "a symbolic link that leads outside";
        return false;
      }
    }
    start = end + 1;
  }
  return true;
}

// Removes the temporaries that interrupted writes of processes no longer running left in dir.
void RemoveStaleTemporaries(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  size_t prefix = strlen(kTemporaryPrefix);
  while (dirent* entry = readdir(d)) {
    const char* name = entry->d_name;
    if (strncmp(name, kTemporaryPrefix, prefix) != 0) continue;
    char* end = nullptr;
    long pid = strtol(name + prefix, &end, 10);
    if (end == name + prefix || *end != '.' || pid <= 0 || pid > INT32_MAX) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
    if (unlinkat(dirfd(d), name, 0) == 0) DaLog("DaFile: removed the stale temporary \"%s\".", name);
  }
  closedir(d);
}

}  // namespace

std::optional<std::string> DaFileConfine(const std::string& dir, const char* name) {
  const char* reason = nullptr;
  std::string path;
  if (!name || !*name)
    reason = "an empty name";
  else if (*name == '/')
    reason = "an absolute path";
  else if (DaFileIsFullPath(name))
    reason = "a full path";
  else if (dir.empty())
    reason = "no directory";
  else
    path = dir + name;
  if (!reason && StaysInside(dir, path, reason)) return path;
  DaLog("DaFile: \"%s\" is refused: %s.", name ? name : "", reason);
  return std::nullopt;
}

void DaFileSetDocumentsDir(const char* dir) {
  g_documents = WithSlash(dir);
  if (g_documents.empty()) return;
  MakeDirectories(g_documents);
  RemoveStaleTemporaries(g_documents);
}

void DaFileSetResourcesDir(const char* dir) {
  g_resources = WithSlash(dir);
}

const std::string& DaFileResourcesDir() {
  return g_resources;
}

const std::string& DaFileDocumentsDir() {
  if (g_documents.empty()) {
    g_documents = DefaultDocuments();
    MakeDirectories(g_documents);
    MakeTemporaryDirectory();
    RemoveStaleTemporaries(g_documents);
  }
  return g_documents;
}

void DaFileRaiseErrno() {
  int e = errno;
  if (e == 2 || e == 12 || e == 13) throw DaError(e, e);
  throw DaError(5, e);
}

bool DaFileIsFullPath(const char* name) {
  int separators = 0;
  for (const char* p = name; *p; ++p)
    separators += (*p == '/' || *p == '\\');
  return separators >= 3;
}

// Paths are not cut to a fixed length: a cut path would name some other file. This only spells
// the path; every access goes through DocumentsPath, which refuses what leads outside.
std::string DaFilePath(const char* name) {
  if (DaFileIsFullPath(name)) return name;
  return DaFileDocumentsDir() + name;
}

namespace {

std::string DocumentsPath(const char* name) {
  auto path = DaFileConfine(DaFileDocumentsDir(), name);
  if (!path) throw DaError(13);
  return *path;
}

}  // namespace

bool DaFileExists(const char* name) {
  auto path = DaFileConfine(DaFileDocumentsDir(), name);
  return path && IsFile(*path);
}

std::optional<std::string> DaFileFind(const char* name) {
  auto path = DaFileConfine(DaFileDocumentsDir(), name);
  if (!path) return std::nullopt;
  if (IsFile(*path)) return path;
  if (g_resources.empty()) return std::nullopt;
  auto resource = DaFileConfine(g_resources, name);
  if (resource && IsFile(*resource)) return resource;
  return std::nullopt;
}

int DaFileOpenRead(const char* name) {
  auto path = DaFileFind(name);
  if (!path) throw DaError(2);
  return OpenPath(*path);
}

int DaFileOpenWrite(const char* name, bool append) {
  std::string path = DocumentsPath(name);
  if (append) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) DaFileRaiseErrno();
    return fd;
  }
  // The old contents stay until the file is closed: the new ones go to a temporary beside it.
  std::string temp;
  int fd = CreateTemporary(path, temp);
  if (fd < 0) DaFileRaiseErrno();
  std::lock_guard<std::mutex> lock(g_pendingLock);
  g_pending.push_back({fd, std::move(temp), std::move(path), false});
  return fd;
}

void DaFileFinish(int& fd) {
  if (fd < 0) return;
  PendingWrite pending;
  bool replacing = TakePending(fd, pending);
  bool ok = !replacing || Publish(pending);
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  fd = -1;
  if (!ok) {
    errno = saved;
    DaFileRaiseErrno();
  }
}

void DaFileCommit(int fd) {
  {
    // An incomplete file stays pending: closing it discards it.
    std::lock_guard<std::mutex> lock(g_pendingLock);
    for (const PendingWrite& p : g_pending)
      if (p.fd == fd && p.failed) return;
  }
  PendingWrite pending;
  if (TakePending(fd, pending) && !Publish(pending)) DaFileRaiseErrno();
}

void DaFileDiscard(int& fd) {
  PendingWrite pending;
  if (TakePending(fd, pending)) unlink(pending.temp.c_str());
  DaFileClose(fd);
}

void DaFileClose(int& fd) {
  try {
    DaFileFinish(fd);
  } catch (const DaError&) {
    // Logged where it failed; the descriptor is closed all the same.
  }
}

void DaFileRead(int fd, void* buffer, int32_t count) {
  errno = 0;
  ssize_t n;
  do {
    n = read(fd, buffer, static_cast<size_t>(count));
  } while (n < 0 && errno == EINTR);
  if (n != count) DaFileRaiseErrno();
}

// A failed write takes back what it wrote, so the file ends with the last complete write.
void DaFileWrite(int fd, const void* buffer, int32_t count) {
  if (count <= 0) return;
  int flags = fcntl(fd, F_GETFL);
  off_t start = lseek(fd, 0, flags >= 0 && (flags & O_APPEND) ? SEEK_END : SEEK_CUR);
  if (WriteAll(fd, buffer, static_cast<size_t>(count))) return;
  int saved = errno;
  if (start >= 0 && ftruncate(fd, start) == 0) lseek(fd, start, SEEK_SET);
  MarkPendingFailed(fd);
  errno = saved;
  DaFileRaiseErrno();
}

int32_t DaFileLength(int fd) {
  off_t end = lseek(fd, 0, SEEK_END);
  if (end < 0) return 0;
  lseek(fd, 0, SEEK_SET);
  return end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
}

int32_t DaFileSize(const char* name) {
  auto path = DaFileFind(name);
  if (!path) throw DaError(2);
  struct stat st;
  if (stat(path->c_str(), &st) != 0) DaFileRaiseErrno();
  return static_cast<int32_t>(static_cast<uint32_t>(st.st_size));
}

int32_t DaFileLoad(const char* name, std::unique_ptr<char[]>& buffer) {
  buffer.reset();
  auto path = DaFileFind(name);
  if (!path) throw DaError(2);
  return LoadPath(*path, buffer);
}

void DaFileSave(const char* name, const void* data, int32_t count) {
  ReplaceFile(DocumentsPath(name), data, count > 0 ? static_cast<size_t>(count) : 0);
}

bool DaFileRename(const char* from, const char* to) {
  auto source = DaFileConfine(DaFileDocumentsDir(), from);
  auto target = DaFileConfine(DaFileDocumentsDir(), to);
  // rename() replaces the target in one step; removing it first would lose it on failure.
  return !source || !target || rename(source->c_str(), target->c_str()) != 0;
}

bool DaFileCopy(const char* from, const char* to) {
  auto source = DaFileConfine(DaFileDocumentsDir(), from);
  if (!source || !IsFile(*source)) return false;
  try {
    std::unique_ptr<char[]> data;
    int32_t size = LoadPath(*source, data);
    ReplaceFile(DocumentsPath(to), data.get(), static_cast<size_t>(size));
    return true;
  } catch (const DaError& e) {
    DaLog("DaFileCopy: \"%s\" to \"%s\": %s", from, to, e.Format().c_str());
    return false;
  }
}

void DaFileDelete(const char* name) {
  auto path = DaFileFind(name);
  if (!path) {
    DaLog("DaFileDelete: \"%s\" does not exist.", name);
    return;
  }
  // The resources ship read-only: a name found only there is never removed.
  auto own = DaFileConfine(DaFileDocumentsDir(), name);
  bool resource = !own || *path != *own;
  if (resource || remove(path->c_str()) != 0) DaLog("DaFileDelete: delete of \"%s\" failed.", path->c_str());
}

int32_t DaFileExtension(const char* name) {
  const char* dot = strrchr(name, '.');
  return dot ? static_cast<int32_t>(dot - name) : -1;
}
