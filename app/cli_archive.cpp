/*
 * Implements the export and import commands. RunArchiveCommand parses one FILE and an optional
 * --documents folder, then sets up storage. Export writes ExportDocuments' result through a
 * temporary file that is renamed over the target. Import reads the file whole into memory, passes
 * it to ImportDocuments and prints its report. Tar and storage errors become exit status 1, and
 * command-line faults become 2.
 */
#include "app/cli_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/cli_options.h"
#include "app/store/console_store.h"
#include "app/store/documents_archive.h"
#include "app/store/tar_archive.h"
#include "dalib/da_error.h"

namespace {

// An archive beyond this is refused before it is read: it is held whole in memory.
constexpr off_t kMaxArchiveBytes = off_t{1} << 30;

bool ReadArchiveFile(const std::string& file, std::string& data, std::string& error) {
  // O_NONBLOCK keeps open from stalling on a FIFO with no writer; the S_ISREG test below then
  // refuses such a file.
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    error = strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxArchiveBytes) {
    error = S_ISREG(st.st_mode) ? "too large for an archive of documents" : "not a regular file";
    close(fd);
    return false;
  }
  // The size comes from fstat once, and read may return fewer bytes than asked, so the loop
  // repeats until done reaches it. A file that shrinks meanwhile ends with read returning 0.
  data.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = read(fd, data.data() + done, data.size() - done);
    if (n <= 0) {
      error = n == 0 ? "the file shrank while it was read" : strerror(errno);
      close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
  return true;
}

// Through a temporary beside the target, renamed over it: a failure leaves no half archive.
bool WriteArchiveFile(const std::string& file, const std::string& data, std::string& error) {
  std::string temp = file + ".XXXXXX";
  // mkstemp overwrites the six X's in place, so temp then names the created file.
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // mkstemp creates the file as 0600; fchmod gives the archive 0644, and fsync puts its bytes on
  // disk before it replaces the target.
  bool ok = done == data.size() && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  // close runs even when ok is already false, so the descriptor is released on every path.
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), file.c_str()) == 0) return true;
  error = strerror(errno);
  // On any failure the temporary is removed, leaving the target untouched.
  unlink(temp.c_str());
  return false;
}

int Usage(const std::string& message) {
  fprintf(stderr, "brindle: %s (see brindle --help)\n", message.c_str());
  return 2;
}

}  // namespace

bool IsArchiveCommand(const char* command) {
  return strcmp(command, "export") == 0 || strcmp(command, "import") == 0;
}

int RunArchiveCommand(int argc, char** argv) {
  // argv[1] is the command that IsArchiveCommand matched; options start at argv[2].
  std::string command = argv[1], file, documents;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      fputs(kCliUsage, stdout);
      return 0;
    }
    if (arg == "--documents" && i + 1 < argc)
      documents = argv[++i];
    else if (arg == "--documents")
      return Usage("--documents: missing value");
    else if (arg.compare(0, 1, "-") == 0 && arg != "-")
      return Usage(command + ": unknown option " + arg);
    else if (file.empty())
      file = arg;
    else
      return Usage(command + ": one FILE only");
  }
  if (file.empty()) return Usage(command + ": missing FILE");
  // Storage must point at the chosen documents folder before either command touches it.
  SetUpStorage(documents, BRINDLE_SOURCE_DIR);
  std::string error;
  try {
    if (command == "export") {
      if (WriteArchiveFile(file, ExportDocuments(), error)) return 0;
      fprintf(stderr, "brindle: export: cannot write %s: %s\n", file.c_str(), error.c_str());
      return 1;
    }
    std::string archive;
    if (!ReadArchiveFile(file, archive, error)) {
      fprintf(stderr, "brindle: import: cannot read %s: %s\n", file.c_str(), error.c_str());
      return 1;
    }
    ImportReport report = ImportDocuments(archive);
    for (const std::string& line : report.lines)
      printf("%s\n", line.c_str());
    printf("%d added, %d stored beside this folder's own, %d already here, %d passed over\n", report.added,
           report.renamed, report.unchanged, report.skipped);
    return 0;
  } catch (const TarError& e) {
    fprintf(stderr, "brindle: import: %s: %s; nothing was imported\n", file.c_str(), e.what());
  } catch (const DaError& e) {
    fprintf(stderr, "brindle: %s: %s\n", command.c_str(), e.Format().c_str());
  }
  return 1;
}
