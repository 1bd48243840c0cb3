/*
 * Tests the document archive end to end: files are written into a temporary "from" folder,
 * ExportDocuments packs them into a tar string, and ImportDocuments unpacks that string into a
 * separate "to" folder. The ImportReport counts and the resulting files and index entries are then
 * checked. Export, import and the slot-title lookup all read the global documents directory, so
 * the fixture's helpers point it at the right folder before every call. Refused archives are
 * compared against a byte-for-byte snapshot of the target folder, and one test cross-checks the
 * format against the system's tar command.
 */
#include "app/store/documents_archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/store/program_store.h"
#include "app/store/tar_archive.h"
#include "dalib/da_file.h"
#include "dalib/da_ini.h"

namespace fs = std::filesystem;

namespace {

// A missing file leaves the stream failed, so this returns an empty string rather than throwing.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream truncates any existing file and is flushed when the statement ends.
void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Every file of a folder with its bytes, to see that nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = ReadFile(e.path());
  return files;
}

// The count is passed separately from the entries, so it must be kept equal to the number of Entry
// sections joined into entries.
std::string Index(const std::string& entries, int count) {
  return "[ SAVES ]\nnumSaves = " + std::to_string(count) + "\nversion = 1\n" + entries;
}

// std::to_string on a char writes the letter's character code, so drive 'A' is stored as a number,
// not as the letter.
std::string Entry(int n, char drive, const std::string& name, const std::string& title) {
  return "[ SECTION " + std::to_string(n) + " ]\ndrive = " + std::to_string(drive) + "\nfileName = " + name +
         "\ntitle = " + title + "\n";
}

// Format 1 is the version this import accepts; the "newer format" case below carries 2 and is
// refused.
const TarMember kMarker{kArchiveMarker, "[ ARCHIVE ]\nformat = 1\n"};

// Two documents folders (a phone's and a desktop's) under one parent, with the real resources.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place and returns the same buffer, which is copied into parent
    // before the array goes out of scope.
    char pattern[] = "/tmp/brindle-archive-XXXXXX";
    parent = mkdtemp(pattern);
    from = parent / "from";
    to = parent / "to";
    fs::create_directories(from);
    fs::create_directories(to);
    // Without the environment variable, resources are looked up under the current working
    // directory.
    const char* source = getenv("BRINDLE_SOURCE_DIR");
    DaFileSetResourcesDir((std::string(source ? source : ".") + "/resources").c_str());
  }
  void TearDown() override { fs::remove_all(parent); }

  std::string ExportFrom() {
    DaFileSetDocumentsDir(from.c_str());
    return ExportDocuments();
  }
  ImportReport ImportTo(const std::string& archive) {
    DaFileSetDocumentsDir(to.c_str());
    return ImportDocuments(archive);
  }
  std::string Title(int slot) {
    DaFileSetDocumentsDir(to.c_str());
    // Slots are numbered from 1, while SlotTitles is indexed from 0.
    return SlotTitles(true)[slot - 1].title;
  }

  fs::path parent, from, to;
};

TEST_F(ArchiveTest, ExportedFolderImportsIntoAnEmptyOneWithItsIndex) {
  // The explicit length keeps the trailing NUL, so the byte-for-byte comparison below also covers
  // it.
  WriteFile(from / "*^&Ahello.bas", std::string("PRINT \"HI\"\0", 11));
  WriteFile(from / "*^&A__code_slot_3.bas", std::string("PRINT 3\0", 8));
  WriteFile(from / "*^&Bnotes", "x\ny\n");
  // The name is 120 + 4 = 124 bytes before the stored prefix is added, so it cannot fit in a plain
  // tar header's name field.
  std::string longName = std::string(120, 'n') + ".bas";  // past the 100 bytes of a plain header
  WriteFile(from / ("*^&A" + longName), "PRINT 1");
  WriteFile(from / "settings2.ini", "[ SETTINGS ]\nbackColorR = 1.000000\n");
  WriteFile(from / "console_history", "LIST\n");  // this machine's own: not exported
  WriteFile(from / "code_saves_3.ini",
            Index(Entry(1, 'A', "hello.bas", "") + Entry(2, 'A', "__code_slot_3.bas", "Games") +
                      Entry(3, 'B', "notes", "") + Entry(4, 'A', longName, "") + Entry(5, 'A', "", "") +
                      Entry(6, 'A', "gone.bas", ""),
                  6));

  ImportReport report = ImportTo(ExportFrom());

  // Six entries are listed: four have files and are added, gone.bas is skipped, and the entry with
  // an empty name counts as neither.
  EXPECT_EQ(report.added, 4);
  EXPECT_EQ(report.skipped, 1);  // gone.bas: listed, but its file never was
  for (const char* name : {"*^&Ahello.bas", "*^&A__code_slot_3.bas", "*^&Bnotes", "settings2.ini"})
    EXPECT_EQ(ReadFile(to / name), ReadFile(from / name)) << name;
  EXPECT_EQ(ReadFile(to / ("*^&A" + longName)), "PRINT 1");
  EXPECT_FALSE(fs::exists(to / "console_history"));
  EXPECT_EQ(Title(3), "Games");
  DaIniFile index;
  LoadIndex(index, kProgramIndex);
  EXPECT_NE(FindProgramEntry(index, 'B', "notes"), 0);
  EXPECT_NE(FindProgramEntry(index, 'A', longName.c_str()), 0);
}

TEST_F(ArchiveTest, AClashKeepsTheFoldersOwnAndStoresTheIncomingBeside) {
  WriteFile(from / "*^&Ahello.bas", "PRINT \"PHONE\"");
  WriteFile(from / "*^&Asame.bas", "PRINT 1");
  WriteFile(from / "*^&A__code_slot_1.bas", "PRINT \"PHONE SLOT\"");
  WriteFile(from / "*^&Aloose", "from the phone");
  WriteFile(from / "code_saves_3.ini",
            Index(Entry(1, 'A', "hello.bas", "") + Entry(2, 'A', "same.bas", "") +
                      Entry(3, 'A', "__code_slot_1.bas", "Phone") + Entry(4, 'A', "loose", ""),
                  4));
  WriteFile(to / "*^&AHELLO.BAS", "PRINT \"DESKTOP\"");  // names match in any case
  WriteFile(to / "*^&Asame.bas", "PRINT 1");
  WriteFile(to / "*^&A__code_slot_1.bas", "PRINT \"DESKTOP SLOT\"");
  WriteFile(to / "*^&A__code_slot_2.bas", "PRINT 2");
  WriteFile(to / "*^&Aloose", "unlisted, but there");  // a file without an entry is not overwritten
  WriteFile(to / "code_saves_3.ini",
            Index(Entry(1, 'A', "HELLO.BAS", "") + Entry(2, 'A', "same.bas", "") +
                      Entry(3, 'A', "__code_slot_1.bas", "Desk") + Entry(4, 'A', "__code_slot_2.bas", "Two"),
                  4));
  std::string archive = ExportFrom();

  ImportReport report = ImportTo(archive);

  // hello.bas clashes regardless of case, and __code_slot_1 clashes with the desktop's slot 1;
  // loose clashes with an unlisted file. These three are renamed, while same.bas has identical
  // contents and counts as unchanged.
  EXPECT_EQ(report.renamed, 3);
  EXPECT_EQ(report.unchanged, 1);
  EXPECT_EQ(ReadFile(to / "*^&AHELLO.BAS"), "PRINT \"DESKTOP\"");
  EXPECT_EQ(ReadFile(to / "*^&Ahello (2).bas"), "PRINT \"PHONE\"");
  EXPECT_EQ(ReadFile(to / "*^&A__code_slot_1.bas"), "PRINT \"DESKTOP SLOT\"");
  // Slots 1 and 2 are already taken in the target folder, so the incoming slot 1 moves to 3.
  EXPECT_EQ(ReadFile(to / "*^&A__code_slot_3.bas"), "PRINT \"PHONE SLOT\"");  // the first free slot
  EXPECT_EQ(ReadFile(to / "*^&Aloose"), "unlisted, but there");
  EXPECT_EQ(ReadFile(to / "*^&Aloose (2)"), "from the phone");
  EXPECT_EQ(Title(1), "Desk");
  EXPECT_EQ(Title(3), "Phone");

  // The same archive again finds everything in place and adds nothing.
  auto before = Snapshot(to);
  report = ImportTo(archive);
  EXPECT_EQ(report.unchanged, 4);
  EXPECT_EQ(report.added + report.renamed, 0);
  EXPECT_EQ(Snapshot(to), before);
}

// Hostile or damaged archives are refused whole: the folder is left exactly as it was.
TEST_F(ArchiveTest, RefusedArchivesChangeNothing) {
  const TarMember index{kProgramIndex, Index(Entry(1, 'A', "x.bas", ""), 1)};
  const TarMember program{"*^&Ax.bas", "PRINT 1"};
  std::string sound = WriteTar({kMarker, index, program});
  // A header's type flag changed, its checksum mended: a link, a folder, a device.
  auto withType = [&](char type) {
    std::string a = WriteTar({kMarker, index, {"*^&Ay.bas", "/etc/passwd"}});
    // A tar archive ends with two 512-byte zero blocks (1024 bytes); before them sit the last
    // member's one data block and its 512-byte header.
    size_t header = a.size() - 1024 - 2 * 512;  // the last member's header
    // Offset 156 is the tar type flag.
    a[header + 156] = type;
    unsigned sum = 0;
    // The tar checksum sums all 512 header bytes, with the eight checksum bytes at 148 counted as
    // spaces.
    for (size_t i = 0; i < 512; ++i)
      sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(a[header + i]);
    // This writes six octal digits and a NUL; the eighth byte of the field keeps its old value.
    snprintf(&a[header + 148], 8, "%06o", sum);
    return a;
  };
  std::string badSum = sound;
  // Only the name byte changes, so the stored checksum no longer matches the header.
  badSum[0] = 'X';  // the marker's name: its header no longer adds up
  std::string hugeSize = sound;
  // Offset 124 is the first member's size field; eleven octal 7s declare far more data than the
  // archive holds.
  memcpy(&hugeSize[124], "77777777777", 11);
  struct Case {
    const char* what;
    std::string archive;
  } cases[] = {
      {"parent", WriteTar({kMarker, index, {"../x", "evil"}})},
      {"absolute", WriteTar({kMarker, index, {"/tmp/evil", "evil"}})},
      {"dot-dot", WriteTar({kMarker, index, {"..", "evil"}})},
      {"full path", WriteTar({kMarker, index, {"a\\b\\c\\d", "evil"}})},
      {"symlink", withType('2')},
      {"hard link", withType('1')},
      {"folder", withType('5')},
      {"device", withType('3')},
      {"checksum", badSum},
      {"size past the end", hugeSize},
      {"cut in data", sound.substr(0, 1024 + 512 + 100)},
      {"no end blocks", sound.substr(0, sound.size() - 1024)},
      {"empty", ""},
      {"not tar", std::string(2048, 'a')},
      {"no marker", WriteTar({index, program})},
      {"newer format", WriteTar({{kArchiveMarker, "[ ARCHIVE ]\nformat = 2\n"}, index, program})},
      {"no index", WriteTar({kMarker, program})},
      {"twice", WriteTar({kMarker, index, program, program})},
  };
  WriteFile(to / "*^&Ax.bas", "PRINT \"MINE\"");
  auto before = Snapshot(to);
  // The snapshot is checked after each case, so a partial write by any single refused archive
  // would be caught.
  for (const Case& c : cases) {
    EXPECT_THROW(ImportTo(c.archive), TarError) << c.what;
    EXPECT_EQ(Snapshot(to), before) << c.what;
  }
  // Import must leave no temporary file or folder in the parent beside from and to.
  EXPECT_EQ(std::distance(fs::directory_iterator(parent), {}), 2);  // nothing beside the folders
  // The unaltered archive still imports, which shows the refusals came from the damage and not
  // from the folder's state.
  EXPECT_NO_THROW(ImportTo(sound));
}

// The archive is a plain tar: the system's tar lists it, and an archive the system's tar made
// (GNU long names included) imports.
TEST_F(ArchiveTest, StandardTarReadsAndWritesTheFormat) {
  // The test is skipped rather than failed on machines without a tar command.
  if (system("tar --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no tar";
  std::string longName = std::string(110, 'q') + ".bas";
  WriteFile(from / ("*^&A" + longName), "PRINT 7");
  WriteFile(from / "code_saves_3.ini", Index(Entry(1, 'A', longName, ""), 1));
  WriteFile(parent / "a.tar", ExportFrom());
  fs::create_directories(parent / "x");
  ASSERT_EQ(system(("tar -xf " + (parent / "a.tar").string() + " -C " + (parent / "x").string()).c_str()), 0);
  EXPECT_EQ(ReadFile(parent / "x" / ("*^&A" + longName)), "PRINT 7");

  // GNU format stores the 114-byte name (110 q's plus ".bas") in a long-name extension member,
  // which the import must read as well.
  ASSERT_EQ(system(("cd " + (parent / "x").string() + " && tar --format=gnu -cf ../b.tar " + kArchiveMarker +
                    " code_saves_3.ini '*^&A" + longName + "'")
                       .c_str()),
            0);
  EXPECT_EQ(ImportTo(ReadFile(parent / "b.tar")).added, 1);
  EXPECT_EQ(ReadFile(to / ("*^&A" + longName)), "PRINT 7");
}

}  // namespace
