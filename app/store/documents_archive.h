#pragma once
// The whole documents folder as one file, so programs move between devices and to the desktop:
// a tar (app/store/tar_archive.h) of the marker "brindle_archive.ini" (section ARCHIVE, format 1),
// the program index, the settings and every program and data file ("*^&" + drive + name).
//
// Importing merges; it never loses what is there. Each live entry of the archive's index brings
// its file:
// - a name that is free on its drive is stored under that name and listed with its title;
// - a name whose stored file holds the same bytes is left as it is;
// - any other clash keeps the existing file and entry, and stores the incoming one beside it: a
//   code slot in the first free slot (1 to 98, same title), anything else as "NAME (2).EXT" (3, 4,
//   ... until free).
// The settings file is taken only when there is none; entries whose file is missing from the
// archive, files no entry lists and other names are passed over. The archive is checked whole
// before anything is written.

#include <string>
#include <string_view>
#include <vector>

constexpr const char* kArchiveMarker = "brindle_archive.ini";
constexpr int kArchiveFormat = 1;

// The archive of the current documents folder (DaFile). Throws DaError when a file cannot be read.
std::string ExportDocuments();

struct ImportReport {
  int added = 0;                   // stored under their own names
  int renamed = 0;                 // stored beside an existing file of the same name
  int unchanged = 0;               // already there with the same contents
  int skipped = 0;                 // passed over (see lines)
  std::vector<std::string> lines;  // one per program or file, for the person importing
};

// Merges an archive into the current documents folder. Throws TarError for an archive it refuses
// (nothing is written then) and DaError when a file cannot be written (what was stored by then
// stays, each file listed in the index).
ImportReport ImportDocuments(std::string_view archive);
