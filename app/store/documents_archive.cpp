/*
 * Packs the documents folder into one tar and merges such a tar back into it. ExportDocuments
 * gathers the marker, the program index (an empty one when none is saved), the settings file and
 * the drive-prefixed regular files, each with its modification time, and hands them to WriteTar.
 * ImportDocuments reads the tar, checks the marker and every member name before anything is
 * written, then walks the live entries of the archive's index. For each entry it reloads the local
 * index, asks Examine what stands under the name and Beside for another name when the bytes
 * differ, stores the file and lists it through ProgramStore. The members it consumes are kept in a
 * set, so the rest can be reported as passed over.
 */
#include "app/store/documents_archive.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <set>

#include "app/store/program_store.h"
#include "app/store/settings.h"
#include "app/store/tar_archive.h"
#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "dalib/da_ini.h"
#include "interp/storage_host.h"

namespace {

constexpr const char* kProgramPrefix = "*^&";
constexpr size_t kMaxProgramName = 127;
// A clashing code slot may only land in 1 to 98.
constexpr int kFirstSlot = 1, kLastFreeSlot = 98;  // 99 parks LIST's program, 100 is the editor's

bool IsProgramFile(const std::string& name) {
  // The size test needs a name after the drive letter: "*^&Ax" qualifies, "*^&A" does not.
  return name.size() > 4 && name.compare(0, 3, kProgramPrefix) == 0 && (name[3] == 'A' || name[3] == 'B');
}

std::string LoadWhole(const char* name) {
  std::unique_ptr<char[]> buffer;
  // A failing load is not caught here; ExportDocuments relies on the DaError it throws.
  int32_t size = DaFileLoad(name, buffer);
  return std::string(buffer.get(), static_cast<size_t>(size));
}

long long ModifiedTime(const std::string& path) {
  struct stat st;
  // A file that cannot be examined gets time 0 in the archive.
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_mtime) : 0;
}

// The program and data files of the documents folder, by name: regular files only.
std::vector<std::string> ProgramFiles() {
  std::vector<std::string> names;
  const std::string& dir = DaFileDocumentsDir();
  DIR* d = opendir(dir.c_str());
  // A documents folder that cannot be opened gives no files rather than an error.
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    struct stat st;
    // lstat, not stat: a symbolic link is not a regular file here, so it is left out.
    if (IsProgramFile(name) && lstat((dir + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      names.push_back(name);
  }
  closedir(d);
  // Sorted, so the archive lists the files in a stable order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Section(int n) {
  return "SECTION " + std::to_string(n);
}

// n of "SECTION n" (any case), else 0.
int EntryNumber(const std::string& section) {
  if (section.size() < 9 || strncasecmp(section.c_str(), "SECTION ", 8) != 0) return 0;
  char* end = nullptr;
  long n = strtol(section.c_str() + 8, &end, 10);
  // Trailing characters or a value outside 1 to 1000000 give 0: "Section 12" gives 12, "SECTION
  // 12a" gives 0.
  return *end || n < 1 || n > 1000000 ? 0 : static_cast<int>(n);
}

struct IncomingEntry {
  char drive;
  std::string name, title;
};

std::vector<IncomingEntry> LiveEntries(const std::string& indexText) {
  DaIniFile index;
  index.ParseReadable(indexText.c_str(), indexText.size());
  std::vector<IncomingEntry> entries;
  char name[256], title[256];
  // The entry sections present, in order (a numSaves that says otherwise is not trusted).
  std::set<int> numbers;
  for (int32_t i = 0; i < index.SectionCount(); ++i)
    if (int n = EntryNumber(index.SectionAt(i).name)) numbers.insert(n);
  for (int n : numbers) {
    std::string section = Section(n);
    int drive = index.GetInt(section.c_str(), "DRIVE", 0);
    // The buffer caps the name at 127 characters, so a longer one is cut short.
    index.GetString(section.c_str(), "fileName", name, kMaxProgramName + 1, "");
    index.GetString(section.c_str(), "title", title, sizeof title, "");
    // Entries of another drive or with an empty name (voided entries) are dropped.
    if ((drive == 'A' || drive == 'B') && name[0]) entries.push_back({static_cast<char>(drive), name, title});
  }
  return entries;
}

// The marker first: a tar of something else is not mistaken for documents.
void CheckMarker(const std::vector<TarMember>& members) {
  // The marker must be the very first member, not merely present.
  if (members.empty() || members[0].name != kArchiveMarker)
    throw TarError("this is not an archive of Brindle documents");
  DaIniFile marker;
  marker.ParseReadable(members[0].data.c_str(), members[0].data.size());
  int format = marker.GetInt("ARCHIVE", "format", 0);
  // A missing format key reads as 0 and is refused like a foreign file.
  if (format < 1) throw TarError("this is not an archive of Brindle documents");
  if (format > kArchiveFormat)
    throw TarError("the archive was made by a newer Brindle (format " + std::to_string(format) + ")");
}

// Where a file of this name and drive stands: its listed name when an entry lists it.
std::string StoredName(const DaIniFile& index, char drive, const std::string& name) {
  // FindProgramEntry ignores case, so the stored name may be written differently from the one
  // asked for.
  int32_t n = FindProgramEntry(index, drive, name.c_str());
  if (!n) return name;
  char stored[kMaxProgramName + 1];
  index.GetString(Section(n).c_str(), "fileName", stored, sizeof stored, "");
  return stored;
}

struct Place {
  std::string name;
  bool taken = false;  // a file is there (an entry without its file is free to fill)
  bool same = false;   // and the file holds these very bytes
};

Place Examine(const DaIniFile& index, char drive, const std::string& name, const std::string& data) {
  Place place{StoredName(index, drive, name)};
  std::string file = ProgramFilePath(drive, place.name.c_str());
  if (DaFileExists(file.c_str())) {
    place.taken = true;
    // The whole existing file is read to compare it byte for byte.
    place.same = LoadWhole(file.c_str()) == data;
  }
  return place;
}

bool IsCodeSlot(char drive, const std::string& name) {
  if (drive != 'A' || strncasecmp(name.c_str(), "__code_slot_", 12) != 0) return false;
  long slot = strtol(name.c_str() + 12, nullptr, 10);
  // The whole name must equal CodeSlotName(slot) apart from case, not just begin with the prefix
  // and a number.
  return slot >= 1 && slot <= 100 &&
         strcasecmp(name.c_str(), CodeSlotName(static_cast<int32_t>(slot)).c_str()) == 0;
}

// Where an incoming file goes when its own name holds something else: a free code slot for a
// slot, else "NAME (n).EXT". A place that already holds the same bytes (an archive imported
// twice) is the answer too, so importing again adds nothing.
Place Beside(const DaIniFile& index, char drive, const std::string& name, const std::string& data) {
  std::vector<std::string> candidates;
  if (IsCodeSlot(drive, name)) {
    for (int k = kFirstSlot; k <= kLastFreeSlot; ++k)
      candidates.push_back(CodeSlotName(k));
  }
  size_t dot = name.find_last_of('.');
  std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  // "GAME.BAS" gives stem "GAME" and ext ".BAS"; ".hidden" (dot at 0) and "README" keep the whole
  // name as stem, with no ext.
  std::string ext = stem.size() == name.size() ? "" : name.substr(dot);
  for (int n = 2; n < 10000; ++n) {
    std::string suffix = " (" + std::to_string(n) + ")" + ext;
    // The stem is shortened so the candidate stays within 127 characters: the suffix " (2).BAS" is
    // 8 characters, so at most 119 of the stem remain.
    candidates.push_back(stem.substr(0, kMaxProgramName - std::min(kMaxProgramName, suffix.size())) + suffix);
  }
  // Slots come first for a code slot, then the numbered names in order, so the first free place
  // wins.
  for (const std::string& candidate : candidates) {
    Place place = Examine(index, drive, candidate, data);
    if (!place.taken || place.same) return place;
  }
  // Every candidate taken by other bytes.
  throw DaError(5);
}

void Store(char drive, const std::string& name, const std::string& data) {
  DaFileSave(ProgramFilePath(drive, name.c_str()).c_str(), data.data(), static_cast<int32_t>(data.size()));
}

}  // namespace

std::string ExportDocuments() {
  std::vector<TarMember> members;
  members.push_back(
      {kArchiveMarker, "[ ARCHIVE ]\n\nformat = " + std::to_string(kArchiveFormat) + "\n\n\n", 0});
  std::string index;
  try {
    index = LoadWhole(kProgramIndex);  // the shipped copy when nothing was saved yet
  } catch (const DaError& e) {
    // Only a missing index (code 2) is replaced by an empty one; any other failure aborts the
    // export.
    if (e.code != 2) throw;
    index = "[ SAVES ]\n\nnumSaves = 0\n\n\n";
  }
  members.push_back({kProgramIndex, index, ModifiedTime(DaFilePath(kProgramIndex))});
  if (DaFileExists(kSettingsFile))
    members.push_back({kSettingsFile, LoadWhole(kSettingsFile), ModifiedTime(DaFilePath(kSettingsFile))});
  for (const std::string& name : ProgramFiles())
    members.push_back({name, LoadWhole(name.c_str()), ModifiedTime(DaFilePath(name.c_str()))});
  return WriteTar(members);
}

ImportReport ImportDocuments(std::string_view archive) {
  std::vector<TarMember> members = ReadTar(archive);
  CheckMarker(members);
  // A name that appears twice maps to its last member.
  std::map<std::string, const TarMember*> byName;
  for (const TarMember& m : members) {
    // Names the file layer would refuse (a full path, one that leads out) mean a hostile archive.
    if (!DaFileNameAllowed(m.name.c_str()))
      throw TarError("the archive names a file outside its folder: " + m.name);
    byName[m.name] = &m;
  }
  auto indexMember = byName.find(kProgramIndex);
  if (indexMember == byName.end()) throw TarError("the archive holds no program index");

  ImportReport report;
  ProgramStore store;
  // The marker and index are seeded here so they are never reported as passed over.
  std::set<std::string> used{kArchiveMarker, kProgramIndex};
  for (const IncomingEntry& entry : LiveEntries(indexMember->second->data)) {
    std::string file = ProgramFilePath(entry.drive, entry.name.c_str());
    std::string shown = std::string(1, entry.drive) + ":" + entry.name;
    // Archive members carry the drive-prefixed file name, so they are looked up by the path, not
    // the entry name.
    auto found = byName.find(file);
    if (found == byName.end()) {
      ++report.skipped;
      report.lines.push_back(shown + ": not in the archive, passed over");
      continue;
    }
    used.insert(file);
    const std::string& data = found->second->data;
    DaIniFile index;
    // The index is reloaded for every entry because AddProgramEntry rewrote it on disk for the
    // entry before.
    LoadIndex(index, kProgramIndex);
    Place place = Examine(index, entry.drive, entry.name, data);
    bool beside = place.taken && !place.same;
    if (beside) place = Beside(index, entry.drive, entry.name, data);
    std::string where = std::string(1, entry.drive) + ":" + place.name;
    // The same bytes are not written again, so importing twice writes no program file.
    if (!place.same) Store(entry.drive, place.name, data);
    // An entry already there keeps its title: it is this folder's.
    if (!FindProgramEntry(index, entry.drive, place.name.c_str()))
      store.AddProgramEntry(entry.drive, place.name.c_str(), entry.title.c_str());
    if (place.same) {
      ++report.unchanged;
      // "where" differs from "shown" when Beside found the bytes under another name, or when the
      // stored name differs in case.
      report.lines.push_back(shown + ": already here" + (where != shown ? " as " + where : ""));
    } else if (beside) {
      ++report.renamed;
      report.lines.push_back(shown + ": stored as " + where + " (this folder's own is kept)");
    } else {
      ++report.added;
      report.lines.push_back(shown + ": added");
    }
  }
  // The settings member counts as used even when the existing settings file keeps it from being
  // written.
  if (auto settings = byName.find(kSettingsFile); settings != byName.end()) {
    used.insert(kSettingsFile);
    if (!DaFileExists(kSettingsFile)) {
      DaFileSave(kSettingsFile, settings->second->data.data(),
                 static_cast<int32_t>(settings->second->data.size()));
      report.lines.push_back(std::string(kSettingsFile) + ": added");
    }
  }
  // Whatever no step consumed, including unlisted program files, is counted as skipped.
  for (const TarMember& m : members) {
    if (used.count(m.name)) continue;
    ++report.skipped;
    report.lines.push_back(m.name + ": listed in no entry, passed over");
  }
  return report;
}
