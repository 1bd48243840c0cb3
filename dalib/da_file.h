#pragma once
// DaFile: every file the system touches. Relative names live in the documents directory; reads
// fall back to the read-only resources shipped with the application. Failures throw DaError.
// Every name is confined to its directory: an absolute or full path (three or more '/' or '\'),
// a ".." component, or a symbolic link that resolves outside is refused, with the reason in the
// log (reads find nothing, writes raise 13). Names are resolved from a descriptor of the
// directory by the kernel, so no link swapped between two calls can lead outside: links that stay
// inside are followed where the kernel resolves beneath a directory, and none are elsewhere.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Where relative names live, and where read-only resources are found. Set once by the host
// before the first file is touched; the documents directory defaults to
// $XDG_DATA_HOME/brindle (~/.local/share/brindle) and is created on first use.
void DaFileSetDocumentsDir(const char* dir);
void DaFileSetResourcesDir(const char* dir);
const std::string& DaFileDocumentsDir();  // with a trailing '/'
const std::string& DaFileResourcesDir();  // with a trailing '/', empty when there are none

bool DaFileIsFullPath(const char* name);
// The path a name spells (documents directory + name, a full path unchanged); for messages only.
std::string DaFilePath(const char* name);
bool DaFileExists(const char* name);  // documents directory only
// False (and logged) for a name no file call takes: empty, a full path, or one with "..".
bool DaFileNameAllowed(const char* name);

int DaFileOpenRead(const char* name);
// Appending writes at the end of the file (created when missing). Replacing writes a temporary
// beside it that closing renames over the target: until then, and for good when a write to it
// failed, the old contents stay. A file created gets newFileMode less the umask; one replaced
// keeps its mode.
int DaFileOpenWrite(const char* name, bool append, int newFileMode = 0666);
// Closes (and for a replacing write publishes) the file; sets fd to -1. Never raises.
void DaFileClose(int& fd);
// As DaFileClose, but raises when the new contents could not replace the old.
void DaFileFinish(int& fd);
// Publishes a replacing write now; the descriptor stays open and later writes go to the target.
void DaFileCommit(int fd);
// Closes without publishing: a replacing write leaves the old contents.
void DaFileDiscard(int& fd);
void DaFileRead(int fd, void* buffer, int32_t count);
// A failed write takes back the bytes it wrote: the file ends as before the call.
void DaFileWrite(int fd, const void* buffer, int32_t count);
int32_t DaFileLength(int fd);
int32_t DaFileSize(const char* name);

// The whole file into a new buffer of size + 4 bytes, the last four zero; returns the size.
int32_t DaFileLoad(const char* name, std::unique_ptr<char[]>& buffer);
// Writes the whole file through a temporary file renamed over the target, so a failure leaves
// the previous contents in place. Modes as for DaFileOpenWrite.
void DaFileSave(const char* name, const void* data, int32_t count, int newFileMode = 0666);

bool DaFileRename(const char* from, const char* to);  // true when the rename failed
bool DaFileCopy(const char* from, const char* to);    // true on success
void DaFileDelete(const char* name);
// Position of the last '.', or -1.
int32_t DaFileExtension(const char* name);

// The regular files directly in a documents folder ("" for the documents directory itself; never
// through a link), with their modification times in seconds since 1970.
struct DaFileEntry {
  std::string name;
  double time = 0;
};
std::vector<DaFileEntry> DaFileList(const char* folder);

// Whether names are resolved by the kernel beneath the directory (else by a walk that follows no
// link). Tests force the walk to check it on a kernel that has both.
bool DaFileResolvesBeneath();
void DaFileResolveByWalking(bool walk);

// Throws the DaError for the current errno (2, 12, 13 as they are, anything else 5).
[[noreturn]] void DaFileRaiseErrno();
