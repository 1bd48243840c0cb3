#include "dalib/da_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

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

// A fresh file beside the target, written whole and renamed over it.
void ReplaceFile(const std::string& path, const void* data, size_t count) {
  static unsigned counter = 0;
  std::string temp =
      DirectoryOf(path) + ".~brindle" + std::to_string(getpid()) + "." + std::to_string(++counter);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

}  // namespace

void DaFileSetDocumentsDir(const char* dir) {
  g_documents = WithSlash(dir);
  if (!g_documents.empty()) MakeDirectories(g_documents);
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

// Paths are not cut to a fixed length: a cut path would name some other file.
std::string DaFilePath(const char* name) {
  if (DaFileIsFullPath(name)) return name;
  return DaFileDocumentsDir() + name;
}

bool DaFileExists(const char* name) {
  return IsFile(DaFilePath(name));
}

std::optional<std::string> DaFileFind(const char* name) {
  std::string path = DaFilePath(name);
  if (IsFile(path)) return path;
  if (DaFileIsFullPath(name) || g_resources.empty() || !*name) return std::nullopt;
  std::string resource = g_resources + name;
  if (IsFile(resource)) return resource;
  return std::nullopt;
}

int DaFileOpenRead(const char* name) {
  auto path = DaFileFind(name);
  if (!path) throw DaError(2);
  return OpenPath(*path);
}

int DaFileOpenWrite(const char* name, bool append) {
  std::string path = DaFilePath(name);
  if (!append) unlink(path.c_str());
  if (append) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) return fd;
  }
  // Truncate as well: when the file could not be removed, no old tail may survive.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) DaFileRaiseErrno();
  return fd;
}

void DaFileClose(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void DaFileRead(int fd, void* buffer, int32_t count) {
  errno = 0;
  ssize_t n;
  do {
    n = read(fd, buffer, static_cast<size_t>(count));
  } while (n < 0 && errno == EINTR);
  if (n != count) DaFileRaiseErrno();
}

void DaFileWrite(int fd, const void* buffer, int32_t count) {
  if (count > 0 && !WriteAll(fd, buffer, static_cast<size_t>(count))) DaFileRaiseErrno();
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
  ReplaceFile(DaFilePath(name), data, count > 0 ? static_cast<size_t>(count) : 0);
}

bool DaFileRename(const char* from, const char* to) {
  // rename() replaces the target in one step; removing it first would lose it on failure.
  return rename(DaFilePath(from).c_str(), DaFilePath(to).c_str()) != 0;
}

bool DaFileCopy(const char* from, const char* to) {
  std::string source = DaFilePath(from);
  if (!IsFile(source)) return false;
  try {
    std::unique_ptr<char[]> data;
    int32_t size = LoadPath(source, data);
    ReplaceFile(DaFilePath(to), data.get(), static_cast<size_t>(size));
    return true;
  } catch (const DaError&) {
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
  bool resource = *path != DaFilePath(name);
  if (resource || remove(path->c_str()) != 0) DaLog("DaFileDelete: delete of \"%s\" failed.", path->c_str());
}

int32_t DaFileExtension(const char* name) {
  const char* dot = strrchr(name, '.');
  return dot ? static_cast<int32_t>(dot - name) : -1;
}
