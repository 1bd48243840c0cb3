#include "dalib/da_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#if defined(SYS_openat2) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#define DA_FILE_HAS_OPENAT2 1
#endif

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

// A descriptor closed when it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      Reset();
      fd = std::exchange(o.fd, -1);
    }
    return *this;
  }
  ~Fd() { Reset(); }
  void Reset() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int Release() { return std::exchange(fd, -1); }
};

// Directories are not files: the documents directory itself is never "the file" of a name, and
// neither is a link (only a walk that does not follow links can meet one).
bool IsFileMode(mode_t mode) {
  return !S_ISDIR(mode) && !S_ISLNK(mode);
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

// ---- Resolving names beneath a directory descriptor --------------------------------------
//
// Every name is opened from a descriptor of its directory, component by component inside the
// kernel, so a link swapped between two calls (or during one) cannot lead anywhere else: the
// kernel's beneath-resolution where it has one (links that stay inside are followed), else a walk
// that follows no link at all.

enum ResolveMode { kProbe, kBeneath, kWalk };
std::atomic<int> g_resolve{kProbe};

// The escape errors: a name that would leave its directory, or a link a walk does not follow.
bool IsEscape(int e) {
  return e == EXDEV || e == ELOOP;
}

// A link where a folder is expected reads as "not a directory": say what it is.
void MarkLink(int at, const char* component) {
  struct stat st;
  if (errno == ENOTDIR && fstatat(at, component, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    errno = ELOOP;
}

int WalkOpen(int dir, const char* name, int flags, mode_t mode) {
  Fd current;
  int at = dir;
  const char* p = name;
  for (;;) {
    while (*p == '/')
      ++p;
    const char* slash = strchr(p, '/');
    const char* rest = slash;
    while (rest && *rest == '/')
      ++rest;
    bool last = !slash || !*rest;
    std::string component = slash ? std::string(p, static_cast<size_t>(slash - p)) : std::string(p);
    if (component == "..") {
      errno = EXDEV;
      return -1;
    }
    if (last) {
      if (component.empty() || component == ".") component = ".";
      int fd = openat(at, component.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd < 0) {
        MarkLink(at, component.c_str());
        return -1;
      }
      if ((flags & O_PATH) && !(flags & O_DIRECTORY)) {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)) {
          close(fd);
          errno = ELOOP;
          return -1;
        }
      }
      return fd;
    }
    if (component != ".") {
      int next = openat(at, component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0) {
        MarkLink(at, component.c_str());
        return -1;
      }
      current = Fd(next);
      at = next;
    }
    p = rest;
  }
}

// openat beneath dir; -1 with errno on failure (EXDEV or ELOOP when the name would leave dir).
int OpenBeneath(int dir, const char* name, int flags, mode_t mode) {
#ifdef DA_FILE_HAS_OPENAT2
  if (g_resolve.load() != kWalk) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd = -1;
    // EAGAIN: a rename raced the lookup; a few tries, then the walk answers.
    for (int tries = 0; tries < 8; ++tries) {
      fd = syscall(SYS_openat2, dir, name, &how, sizeof how);
      if (fd >= 0 || errno != EAGAIN) break;
    }
    if (fd >= 0 || (errno != ENOSYS && errno != EAGAIN && errno != EPERM)) {
      g_resolve.store(kBeneath);
      return static_cast<int>(fd);
    }
    // An older kernel (or a filter that forbids the call): walk component by component from now.
    if (errno == ENOSYS) g_resolve.store(kWalk);
  }
#endif
  return WalkOpen(dir, name, flags, mode);
}

// Why a name cannot be used at all, whatever is on disk, or null.
const char* RefusedName(const char* name) {
  if (!name || !*name) return "an empty name";
  if (*name == '/') return "an absolute path";
  if (DaFileIsFullPath(name)) return "a full path";
  for (const char* p = name; *p;) {
    const char* end = strchr(p, '/');
    size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
    if (length == 2 && p[0] == '.' && p[1] == '.') return "a \"..\" component";
    if (!end) break;
    p = end + 1;
  }
  return nullptr;
}

void LogRefused(const char* name, const char* reason) {
  DaLog("DaFile: \"%s\" is refused: %s.", name ? name : "", reason);
}

// What opening a name in a directory came to.
enum class Outcome { kOpen, kMissing, kRefused, kFailed };
struct Opened {
  Fd fd;
  Outcome outcome = Outcome::kFailed;
  int error = 0;  // errno for kFailed
};

Opened OpenIn(const std::string& dir, const char* name, int flags, mode_t mode = 0) {
  Opened result;
  if (const char* reason = RefusedName(name)) {
    LogRefused(name, reason);
    result.outcome = Outcome::kRefused;
    return result;
  }
  Fd root(dir.empty() ? -1 : open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (root.fd < 0) {
    result.error = dir.empty() ? ENOENT : errno;
    result.outcome = result.error == ENOENT ? Outcome::kMissing : Outcome::kFailed;
    return result;
  }
  int fd = OpenBeneath(root.fd, name, flags, mode);
  if (fd >= 0) {
    result.fd = Fd(fd);
    result.outcome = Outcome::kOpen;
  } else if (IsEscape(errno)) {
    LogRefused(name, "a symbolic link that leads outside");
    result.outcome = Outcome::kRefused;
  } else {
    result.error = errno;
    result.outcome = errno == ENOENT ? Outcome::kMissing : Outcome::kFailed;
  }
  return result;
}

// The folder that holds a name (opened beneath dir) and the name's last component.
struct Parent {
  Fd dir;
  std::string base;
};

// Raises as a write would: refused names 13, anything else from errno.
Parent OpenParent(const std::string& dir, const char* name) {
  if (const char* reason = RefusedName(name)) {
    LogRefused(name, reason);
    throw DaError(13);
  }
  std::string whole = name;
  while (whole.size() > 1 && whole.back() == '/')
    whole.pop_back();
  size_t slash = whole.find_last_of('/');
  Parent parent;
  parent.base = slash == std::string::npos ? whole : whole.substr(slash + 1);
  if (parent.base.empty() || parent.base == "." || parent.base == "/") {
    errno = EISDIR;
    DaFileRaiseErrno();
  }
  std::string folder = slash == std::string::npos ? std::string(".") : whole.substr(0, slash + 1);
  if (dir.empty()) {
    errno = ENOENT;
    DaFileRaiseErrno();
  }
  Opened opened = OpenIn(dir, folder.c_str(), O_PATH | O_DIRECTORY);
  if (opened.outcome == Outcome::kRefused) throw DaError(13);
  if (opened.outcome != Outcome::kOpen) {
    errno = opened.error;
    DaFileRaiseErrno();
  }
  parent.dir = std::move(opened.fd);
  // A link in the last place is replaced, not followed; one that leads outside is not touched.
  struct stat st;
  if (fstatat(parent.dir.fd, parent.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
    int fd = OpenBeneath(parent.dir.fd, parent.base.c_str(), O_PATH, 0);
    int error = errno;
    if (fd >= 0) close(fd);
    if (fd < 0 && (IsEscape(error) || error == ENOENT)) {
      LogRefused(name, "a symbolic link that leads outside");
      throw DaError(13);
    }
  }
  return parent;
}

// Whether a name is a file of dir (following only links that stay inside).
bool IsFileIn(const std::string& dir, const char* name, struct stat* out = nullptr) {
  Opened opened = OpenIn(dir, name, O_PATH);
  struct stat st;
  if (opened.outcome != Outcome::kOpen || fstat(opened.fd.fd, &st) != 0 || !IsFileMode(st.st_mode))
    return false;
  if (out) *out = st;
  return true;
}

constexpr const char* kTemporaryPrefix = ".~brindle";

// A new, empty temporary file in the folder (".~brindle<pid>.<n>") that is to replace base; its
// name goes to temp. It takes the permissions of the file it replaces, so replacing never changes
// a file's mode; a new file gets mode less the umask.
int CreateTemporary(int folder, const std::string& base, int mode, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  int fd;
  for (;;) {
    temp = kTemporaryPrefix + std::to_string(getpid()) + "." + std::to_string(++counter);
    fd = openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                static_cast<mode_t>(mode));
    if (fd >= 0 || errno != EEXIST) break;
  }
  struct stat st;
  if (fd >= 0 && fstatat(folder, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
    fchmod(fd, st.st_mode & 0777);
  return fd;
}

// A fresh file beside the target, written whole and renamed over it.
void ReplaceFile(const char* name, const void* data, size_t count, int mode) {
  Parent parent = OpenParent(DaFileDocumentsDir(), name);
  std::string temp;
  int fd = CreateTemporary(parent.dir.fd, parent.base, mode, temp);
  if (fd < 0) DaFileRaiseErrno();
  bool ok = WriteAll(fd, data, count) && fdatasync(fd) == 0;
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && renameat(parent.dir.fd, temp.c_str(), parent.dir.fd, parent.base.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlinkat(parent.dir.fd, temp.c_str(), 0);
    errno = saved;
    DaFileRaiseErrno();
  }
}

// An open read descriptor: the documents file, else (for a name that is not there) the resource.
// none when neither has a file of that name; other failures raise.
int OpenForReading(const char* name, bool resources) {
  Opened opened = OpenIn(DaFileDocumentsDir(), name, O_RDONLY | O_NONBLOCK);
  for (int pass = 0; pass < 2; ++pass) {
    if (opened.outcome == Outcome::kOpen) {
      struct stat st;
      if (fstat(opened.fd.fd, &st) == 0 && IsFileMode(st.st_mode)) {
        // Reads block as usual from here on.
        int flags = fcntl(opened.fd.fd, F_GETFL);
        if (flags >= 0) fcntl(opened.fd.fd, F_SETFL, flags & ~O_NONBLOCK);
        return opened.fd.Release();
      }
      opened.outcome = Outcome::kMissing;  // a folder is not a file
    }
    if (opened.outcome == Outcome::kFailed) {
      errno = opened.error;
      DaFileRaiseErrno();
    }
    // A refused name finds nothing, not even among the resources.
    if (pass == 1 || opened.outcome == Outcome::kRefused || !resources || g_resources.empty()) break;
    opened = OpenIn(g_resources, name, O_RDONLY | O_NONBLOCK);
  }
  return -1;
}

int32_t LoadDescriptor(int fd, std::unique_ptr<char[]>& buffer) {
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
// target when it is closed, so the old contents stay until the new ones are complete. The folder
// is held open, so the rename lands where the file was opened whatever happens to the names.
struct PendingWrite {
  int fd = -1;
  int folder = -1;  // owned
  std::string temp, target, name;
  bool failed = false;  // a write failed: the new contents are incomplete and never replace the old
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

// A failed write can never be published: its temporary goes at once, not at the next start.
void MarkPendingFailed(int fd) {
  std::lock_guard<std::mutex> lock(g_pendingLock);
  for (PendingWrite& p : g_pending) {
    if (p.fd != fd || p.failed) continue;
    p.failed = true;
    unlinkat(p.folder, p.temp.c_str(), 0);
  }
}

// Publishes a pending file: synced and renamed over its target. False (errno set, temporary
// removed) when it cannot be, or when a write to it failed. Closes the folder.
bool Publish(PendingWrite& p) {
  Fd folder(p.folder);
  p.folder = -1;
  if (p.failed) {
    DaLog("DaFileClose: \"%s\" keeps its old contents: a write failed.", p.name.c_str());
    errno = EIO;
    return false;
  }
  if (fdatasync(p.fd) != 0 || renameat(folder.fd, p.temp.c_str(), folder.fd, p.target.c_str()) != 0) {
    int saved = errno;
    DaLog("DaFileClose: \"%s\" could not be replaced: %s.", p.name.c_str(), strerror(saved));
    unlinkat(folder.fd, p.temp.c_str(), 0);
    errno = saved;
    return false;
  }
  return true;
}

// Whether a temporary's name says it belongs to a process no longer running.
bool IsStaleTemporary(const char* name) {
  size_t prefix = strlen(kTemporaryPrefix);
  if (strncmp(name, kTemporaryPrefix, prefix) != 0) return false;
  char* end = nullptr;
  long pid = strtol(name + prefix, &end, 10);
  if (end == name + prefix || *end != '.' || pid <= 0 || pid > INT32_MAX) return false;
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporaries that interrupted writes of processes no longer running left in the
// folder and the folders below it (never through a link; a bounded depth).
void RemoveStaleTemporaries(int folder, const std::string& where, int depth) {
  int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return;
  }
  std::vector<std::string> folders;
  while (dirent* entry = readdir(d)) {
    const char* name = entry->d_name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    if (IsStaleTemporary(name)) {
      if (unlinkat(dirfd(d), name, 0) == 0)
        DaLog("DaFile: removed the stale temporary \"%s%s\".", where.c_str(), name);
      continue;
    }
    if (depth > 0 && (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN)) folders.push_back(name);
  }
  for (const std::string& name : folders) {
    Fd sub(openat(dirfd(d), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (sub.fd >= 0) RemoveStaleTemporaries(sub.fd, where + name + "/", depth - 1);
  }
  closedir(d);
}

constexpr int kCleanUpDepth = 16;

void RemoveStaleTemporaries(const std::string& dir) {
  Fd root(open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (root.fd >= 0) RemoveStaleTemporaries(root.fd, "", kCleanUpDepth);
}

}  // namespace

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

void DaFileResolveByWalking(bool walk) {
  g_resolve.store(walk ? kWalk : kProbe);
}

bool DaFileResolvesBeneath() {
  if (g_resolve.load() == kProbe) DaFileExists(".");
  return g_resolve.load() == kBeneath;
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
// the path for messages; every access resolves the name from the directory's descriptor.
std::string DaFilePath(const char* name) {
  if (DaFileIsFullPath(name)) return name;
  return DaFileDocumentsDir() + name;
}

bool DaFileNameAllowed(const char* name) {
  const char* reason = RefusedName(name);
  if (reason) LogRefused(name, reason);
  return !reason;
}

bool DaFileExists(const char* name) {
  return IsFileIn(DaFileDocumentsDir(), name);
}

int DaFileOpenRead(const char* name) {
  int fd = OpenForReading(name, true);
  if (fd < 0) throw DaError(2);
  return fd;
}

int DaFileOpenWrite(const char* name, bool append, int newFileMode) {
  if (append) {
    Opened opened =
        OpenIn(DaFileDocumentsDir(), name, O_WRONLY | O_APPEND | O_CREAT, static_cast<mode_t>(newFileMode));
    if (opened.outcome == Outcome::kRefused) throw DaError(13);
    if (opened.outcome != Outcome::kOpen) {
      errno = opened.error;
      DaFileRaiseErrno();
    }
    return opened.fd.Release();
  }
  // The old contents stay until the file is closed: the new ones go to a temporary beside it.
  Parent parent = OpenParent(DaFileDocumentsDir(), name);
  std::string temp;
  int fd = CreateTemporary(parent.dir.fd, parent.base, newFileMode, temp);
  if (fd < 0) DaFileRaiseErrno();
  std::lock_guard<std::mutex> lock(g_pendingLock);
  g_pending.push_back({fd, parent.dir.Release(), std::move(temp), std::move(parent.base), name, false});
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
  if (TakePending(fd, pending)) {
    if (!pending.failed) unlinkat(pending.folder, pending.temp.c_str(), 0);
    close(pending.folder);
  }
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
  struct stat st;
  if (IsFileIn(DaFileDocumentsDir(), name, &st))
    return static_cast<int32_t>(static_cast<uint32_t>(st.st_size));
  Opened own = OpenIn(DaFileDocumentsDir(), name, O_PATH);
  if (own.outcome == Outcome::kRefused || g_resources.empty() || !IsFileIn(g_resources, name, &st))
    throw DaError(2);
  return static_cast<int32_t>(static_cast<uint32_t>(st.st_size));
}

int32_t DaFileLoad(const char* name, std::unique_ptr<char[]>& buffer) {
  buffer.reset();
  return LoadDescriptor(DaFileOpenRead(name), buffer);
}

void DaFileSave(const char* name, const void* data, int32_t count, int newFileMode) {
  ReplaceFile(name, data, count > 0 ? static_cast<size_t>(count) : 0, newFileMode);
}

bool DaFileRename(const char* from, const char* to) {
  try {
    Parent source = OpenParent(DaFileDocumentsDir(), from);
    Parent target = OpenParent(DaFileDocumentsDir(), to);
    // renameat replaces the target in one step; removing it first would lose it on failure.
    return renameat(source.dir.fd, source.base.c_str(), target.dir.fd, target.base.c_str()) != 0;
  } catch (const DaError&) {
    return true;
  }
}

bool DaFileCopy(const char* from, const char* to) {
  try {
    int fd = OpenForReading(from, false);
    if (fd < 0) return false;
    std::unique_ptr<char[]> data;
    int32_t size = LoadDescriptor(fd, data);
    ReplaceFile(to, data.get(), static_cast<size_t>(size), 0666);
    return true;
  } catch (const DaError& e) {
    DaLog("DaFileCopy: \"%s\" to \"%s\": %s", from, to, e.Format().c_str());
    return false;
  }
}

void DaFileDelete(const char* name) {
  if (IsFileIn(DaFileDocumentsDir(), name)) {
    try {
      Parent parent = OpenParent(DaFileDocumentsDir(), name);
      if (unlinkat(parent.dir.fd, parent.base.c_str(), 0) == 0) return;
    } catch (const DaError&) {
    }
    DaLog("DaFileDelete: delete of \"%s\" failed.", DaFilePath(name).c_str());
    return;
  }
  // The resources ship read-only: a name found only there is never removed.
  Opened own = OpenIn(DaFileDocumentsDir(), name, O_PATH);
  if (own.outcome != Outcome::kRefused && !g_resources.empty() && IsFileIn(g_resources, name))
    DaLog("DaFileDelete: delete of \"%s%s\" failed.", g_resources.c_str(), name);
  else
    DaLog("DaFileDelete: \"%s\" does not exist.", name);
}

std::vector<DaFileEntry> DaFileList(const char* folder) {
  std::vector<DaFileEntry> entries;
  const std::string& dir = DaFileDocumentsDir();
  Opened opened = folder && *folder
                      ? OpenIn(dir, folder, O_RDONLY | O_DIRECTORY)
                      : Opened{Fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), Outcome::kOpen, 0};
  if (opened.outcome != Outcome::kOpen || opened.fd.fd < 0) return entries;
  DIR* d = fdopendir(opened.fd.fd);
  if (!d) return entries;
  opened.fd.Release();
  while (dirent* entry = readdir(d)) {
    struct stat st;
    if (fstatat(dirfd(d), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    entries.push_back({entry->d_name, static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9});
  }
  closedir(d);
  return entries;
}

int32_t DaFileExtension(const char* name) {
  const char* dot = strrchr(name, '.');
  return dot ? static_cast<int32_t>(dot - name) : -1;
}
