#include "app/store/program_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/store/console_store.h"
#include "app/store/program_text.h"
#include "app/store/settings.h"
#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "interp/engine_host.h"
#include "interp/null_view.h"

namespace fs = std::filesystem;

namespace {

// A terminal that records what is printed and has a fixed line capacity.
class RecordingView final : public NullView {
 public:
  void Print(std::string_view text) override { printed.append(text); }
  int MaxLines() const override { return maxLines; }
  void SetTextColor(float r, float g, float b) override { text = {r, g, b, 1}; }
  void SetBkColor(float r, float g, float b) override { back = {r, g, b, 1}; }
  Rgba TextColor() const override { return text; }
  Rgba BackColor() const override { return back; }

  std::string printed;
  int maxLines = 0;
  Rgba text{1, 1, 1, 1}, back{0, 0, 0, 1};
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// A fresh documents directory, the real resources, and an interpreter on a recording view.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brindle-store-XXXXXX";
    docs = mkdtemp(pattern);
    DaFileSetDocumentsDir(docs.c_str());
    const char* source = getenv("BRINDLE_SOURCE_DIR");
    DaFileSetResourcesDir((std::string(source ? source : ".") + "/resources").c_str());
  }
  void TearDown() override { fs::remove_all(docs); }

  void Program(const char* text) { SetProgramText(interp, text); }
  // Runs one console line as immediate mode does.
  void Type(const char* line) { CommitLine(interp, line); }
  DaIniFile Index() {
    DaIniFile index;
    index.Load(kProgramIndex);
    return index;
  }
  std::string Get(const DaIniFile& ini, const char* section, const char* key) {
    char buffer[256];
    return ini.GetString(section, key, buffer, sizeof buffer, "<none>");
  }

  fs::path docs;
  RecordingView view;
  ConsoleStore store;
  EnginePtr engine = CreateEngine({.view = &view, .storage = &store});
  Engine& interp = *engine;
};

TEST_F(StoreTest, SaveWritesTheTextFormatAndOneEntry) {
  Program("PRINT 1\nPRINT 2");
  ASSERT_TRUE(store.SaveProgram(interp, 'A', "hello.bas", ""));
  EXPECT_EQ(ReadFile(docs / "*^&Ahello.bas"), std::string("PRINT 1\nPRINT 2\n\0", 17));
  ASSERT_TRUE(store.SaveProgram(interp, 'B', "x.txt", "t"));
  EXPECT_TRUE(fs::exists(docs / "*^&Bx.txt"));
  DaIniFile index = Index();
  EXPECT_EQ(index.GetInt("SAVES", "numSaves", 0), 2);
  EXPECT_EQ(Get(index, "SECTION 1", "fileName"), "hello.bas");
  EXPECT_EQ(index.GetInt("SECTION 1", "DRIVE", 0), 'A');
  EXPECT_EQ(index.GetInt("SECTION 2", "DRIVE", 0), 'B');
  // Saving a listed name keeps its section (any case) and only updates the title.
  ASSERT_TRUE(store.SaveProgram(interp, 'A', "HELLO.BAS", "new title"));
  index = Index();
  EXPECT_EQ(index.GetInt("SAVES", "numSaves", 0), 2);
  EXPECT_EQ(Get(index, "SECTION 1", "title"), "new title");
  EXPECT_FALSE(fs::exists(docs / "*^&AHELLO.BAS"));
}

TEST_F(StoreTest, DeleteBlanksTheEntryAndTheNextSaveAppends) {
  Program("PRINT 1");
  store.SaveProgram(interp, 'A', "a.bas", "");
  EXPECT_TRUE(store.RemoveProgramEntry("A.bas", 'A'));
  EXPECT_FALSE(store.RemoveProgramEntry("a.bas", 'A'));
  EXPECT_FALSE(fs::exists(docs / "*^&Aa.bas"));
  store.SaveProgram(interp, 'A', "a.bas", "");
  DaIniFile index = Index();
  EXPECT_EQ(Get(index, "SECTION 1", "fileName"), "");
  EXPECT_EQ(Get(index, "SECTION 2", "fileName"), "a.bas");
}

TEST_F(StoreTest, LoadReadsLinesAndTokenizes) {
  WriteFile(docs / "*^&Ap.bas", std::string("FOR I = 1 TO 2\n  print i\nNEXT\n\0", 31));
  store.AddProgramEntry('A', "p.bas", "");
  ASSERT_TRUE(store.LoadProgram(interp, 'A', "P.BAS", true));
  ASSERT_EQ(ProgramLineCount(interp), 4);
  EXPECT_EQ(ProgramLine(interp, 1), "PRINT i");
  EXPECT_EQ(ProgramLineLevel(interp, 1), 1);
  EXPECT_EQ(ProgramLine(interp, 3), "");
  EXPECT_FALSE(store.LoadProgram(interp, 'B', "p.bas", true));  // not listed: program stays
  EXPECT_EQ(ProgramLineCount(interp), 4);
}

// A program at the line bound, as the editor or the console holds it, loads back once saved: the
// empty line it is saved with after its last line break is no line of its own. One line more is
// refused, and the program in memory stays.
TEST_F(StoreTest, AProgramAtTheLineBoundLoadsBack) {
  std::string most(kMaxProgramLines - 1, '\n');
  ASSERT_TRUE(SetProgramText(interp, most + "PRINT 1\n"));
  ASSERT_TRUE(store.SaveProgram(interp, 'A', "most.bas", ""));
  Program("PRINT 2");
  ASSERT_TRUE(store.LoadProgram(interp, 'A', "most.bas", true));
  EXPECT_EQ(ProgramLineCount(interp), kMaxProgramLines + 1);
  EXPECT_EQ(ProgramLine(interp, kMaxProgramLines - 1), "PRINT 1");

  WriteFile(docs / "*^&Aover.bas", most + "PRINT 1\nPRINT 2\n" + std::string(1, '\0'));
  store.AddProgramEntry('A', "over.bas", "");
  Program("PRINT 3");
  EXPECT_THROW(store.LoadProgram(interp, 'A', "over.bas", true), DaError);
  EXPECT_EQ(ProgramLine(interp, 0), "PRINT 3");
  EXPECT_TRUE(EndsWithEmptyLine("a\n\0", 3));
  EXPECT_FALSE(EndsWithEmptyLine("a\0", 2));
  EXPECT_FALSE(EndsWithEmptyLine("a\n", 2));
}

TEST_F(StoreTest, SamplesLoadFromTheResources) {
  ASSERT_TRUE(store.LoadSlot(interp, 2, false));
  EXPECT_GT(ProgramLineCount(interp), 5);
  EXPECT_FALSE(DaFileExists("samples/welcome.bas"));
  auto titles = SlotTitles(false);
  ASSERT_GE(titles.size(), 12u);
  EXPECT_TRUE(titles[1].has);
}

TEST_F(StoreTest, StartShowsSlot100OrElseSample2) {
  LoadStartProgram(interp, store);
  std::string welcome = ProgramLineCount(interp) ? ProgramLine(interp, 0) : "";
  EXPECT_NE(welcome.find("REM"), std::string::npos);
  Program("PRINT 100");
  store.SaveToSlot(interp, kAutoSaveSlot, kAutoSaveTitle);
  ClearProgram(interp);
  LoadStartProgram(interp, store);
  EXPECT_EQ(ProgramLine(interp, 0), "PRINT 100");
}

TEST_F(StoreTest, MissingProgramFileClearsAndFails) {
  store.AddProgramEntry('A', "gone.bas", "");
  Program("PRINT 1");
  EXPECT_FALSE(store.LoadProgram(interp, 'A', "gone.bas", true));
  EXPECT_EQ(ProgramLineCount(interp), 0);
}

TEST_F(StoreTest, ConvertLegacyFilesVoidsMissingEntriesOnce) {
  WriteFile(docs / "*^&Akept.bas", std::string("\0", 1));
  WriteFile(docs / kProgramIndex,
            "[SAVES]\nnumSaves = 2\nversion = 0\n[SECTION 1]\nDRIVE = 65\nfileName = lost.bas\n"
            "[SECTION 2]\nDRIVE = 65\nfileName = kept.bas\n");
  ConvertLegacyFiles();
  DaIniFile index = Index();
  EXPECT_EQ(index.GetInt("SAVES", "version", 0), 1);
  EXPECT_EQ(Get(index, "SECTION 1", "fileName"), "");
  EXPECT_EQ(index.GetInt("SECTION 1", "DRIVE", 0), 88);
  EXPECT_EQ(Get(index, "SECTION 2", "fileName"), "kept.bas");
  EXPECT_EQ(index.GetInt("SAVES", "DRIVE", 0), 88);
  fs::remove(docs / "*^&Akept.bas");
  ConvertLegacyFiles();  // version 1: nothing more happens
  EXPECT_EQ(Get(Index(), "SECTION 2", "fileName"), "kept.bas");
}

// An index's text with its sections and each section's lines sorted: the order they are written in
// carries no meaning.
std::string SortedIni(const std::string& text) {
  std::vector<std::vector<std::string>> sections;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    if (line[0] == '[' || sections.empty()) sections.emplace_back();
    sections.back().push_back(line);
  }
  for (auto& section : sections)
    std::sort(section.begin() + 1, section.end());
  std::sort(sections.begin(), sections.end());
  std::string sorted;
  for (const auto& section : sections)
    for (const std::string& line : section)
      sorted += line + "\n";
  return sorted;
}

// Every legacy layout ends as one index, whatever it started as: old or converted, whole or
// damaged, with files it forgot. The damaged original is kept once.
TEST_F(StoreTest, ConvertLegacyFilesLayouts) {
  const std::string legacy =
      "[SAVES]\nnumSaves = 2\nversion = 0\n[SECTION 1]\nDRIVE = 65\nfileName = lost.bas\n"
      "[SECTION 2]\nDRIVE = 65\nfileName = kept.bas\n";
  struct Layout {
    const char* name;
    std::string index;  // "" for none
    const char* expected;
  } layouts[] = {
      {"no index", "",
       "<*^&Akept.bas>\n<*^&Bdata>\n<code_saves_3.ini>\n"
       "[ SAVES ]\nnumSaves = 2\nversion = 1\n"
       "[ SECTION 1 ]\ndrive = 65\nfileName = kept.bas\ntitle = \n"
       "[ SECTION 2 ]\ndrive = 66\nfileName = data\ntitle = \n"},
      {"legacy", legacy,
       "<*^&Akept.bas>\n<*^&Bdata>\n<code_saves_3.ini>\n"
       "[ SAVES ]\nDRIVE = 88\nfileName = \nnumSaves = 3\nversion = 1\n"
       "[ SECTION 1 ]\nDRIVE = 88\nfileName = \n"
       "[ SECTION 2 ]\nDRIVE = 65\nfileName = kept.bas\n"
       "[ SECTION 3 ]\ndrive = 66\nfileName = data\ntitle = \n"},
      // Reading it lists data first; the conversion then voids that entry (it reads the legacy
      // DRIVE key) and lists data again.
      {"legacy, damaged", legacy + "[SECTION 3\n",
       "<*^&Akept.bas>\n<*^&Bdata>\n<code_saves_3.ini>\n<code_saves_3.ini.damaged>\n"
       "[ SAVES ]\nDRIVE = 88\nfileName = \nnumSaves = 4\nversion = 1\n"
       "[ SECTION 1 ]\nDRIVE = 88\nfileName = \n"
       "[ SECTION 2 ]\nDRIVE = 65\nfileName = kept.bas\n"
       "[ SECTION 3 ]\nDRIVE = 88\nfileName = \n"
       "[ SECTION 4 ]\ndrive = 66\nfileName = data\ntitle = \n"},
      {"converted, damaged",
       "[SAVES]\nnumSaves = 7\nversion = 1\n[SECTION 1]\ndrive = 65\nfileName = kept.bas\n",
       "<*^&Akept.bas>\n<*^&Bdata>\n<code_saves_3.ini>\n<code_saves_3.ini.damaged>\n"
       "[ SAVES ]\nnumSaves = 2\nversion = 1\n"
       "[ SECTION 1 ]\ndrive = 65\nfileName = kept.bas\n"
       "[ SECTION 2 ]\ndrive = 66\nfileName = data\ntitle = \n"},
      {"converted", "[SAVES]\nnumSaves = 1\nversion = 1\n[SECTION 1]\ndrive = 65\nfileName = kept.bas\n",
       "<*^&Akept.bas>\n<*^&Bdata>\n<code_saves_3.ini>\n"
       "[ SAVES ]\nnumSaves = 2\nversion = 1\n"
       "[ SECTION 1 ]\ndrive = 65\nfileName = kept.bas\n"
       "[ SECTION 2 ]\ndrive = 66\nfileName = data\ntitle = \n"},
  };
  for (const Layout& layout : layouts) {
    fs::remove_all(docs);
    fs::create_directories(docs);
    WriteFile(docs / "*^&Akept.bas", "PRINT 1\n");
    WriteFile(docs / "*^&Bdata", "1\n");  // listed by no index
    if (!layout.index.empty()) WriteFile(docs / kProgramIndex, layout.index);
    ConvertLegacyFiles();
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(docs))
      files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    std::string seen;
    for (const std::string& file : files)
      seen += "<" + file + ">\n";
    seen += SortedIni(ReadFile(docs / kProgramIndex));
    EXPECT_EQ(seen, layout.expected) << layout.name;
  }
}

TEST_F(StoreTest, SlotTitlesForTheUserPanel) {
  Program("PRINT 1");
  store.SaveToSlot(interp, 3, "Games");
  store.SaveToSlot(interp, 100, kAutoSaveTitle);
  auto titles = SlotTitles(true);
  ASSERT_EQ(titles.size(), 99u);
  EXPECT_TRUE(titles[2].has);
  EXPECT_EQ(titles[2].title, "Games");
  EXPECT_FALSE(titles[6].has);
  EXPECT_TRUE(store.ProgramNames('A').empty());  // code slots are never listed
}

// The load panel opens on the user's slots once anything but the automatic save is stored, even
// a slot saved before the first run (then the only entry).
TEST_F(StoreTest, StoredProgramsBeyondTheAutomaticSave) {
  Program("PRINT 1");
  store.SaveToSlot(interp, 100, kAutoSaveTitle);
  EXPECT_FALSE(HasStoredPrograms());
  fs::remove(docs / "code_saves_3.ini");
  store.SaveToSlot(interp, 7, "Games");
  EXPECT_TRUE(HasStoredPrograms());
}

// Binary bytes, no line ends, megabyte lines and a cut-off file load without overrun; long lines
// are cut to 255 characters.
TEST_F(StoreTest, BadProgramFilesLoadSafely) {
  const std::string cases[] = {
      std::string("\x01\xff\x00\x80garbage\x00\x00", 12),
      std::string(1 << 20, 'A'),
      "PRINT 1\nPRINT " + std::string(300000, '9') + "\nPRI",
      "",
  };
  for (const std::string& data : cases) {
    WriteFile(docs / "*^&Abad.bas", data);
    store.AddProgramEntry('A', "bad.bas", "");
    ASSERT_TRUE(store.LoadProgram(interp, 'A', "bad.bas", true));
    for (int32_t i = 0; i < ProgramLineCount(interp); ++i)
      EXPECT_LE(ProgramLine(interp, i).size(), 255u);
  }
  EXPECT_EQ(ProgramLineCount(interp), 0);
  auto lines = SplitProgramLines("a\nb\n\0", 5, false);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "");
  lines = SplitProgramLines(" \t\xc2\xa0x", 5, false);
  EXPECT_EQ(lines[0], "x");
  lines = SplitProgramLines(" \xc2\xa3\n\xc2\xa0\xc2\xa2", 8, false);  // a pound and a cent sign stay whole
  EXPECT_EQ(lines[0], "\xc2\xa3");
  EXPECT_EQ(lines[1], "\xc2\xa2");
  std::string cut = std::string(254, 'x') + "\xc2\xa3";  // the pound sign would straddle the cut
  lines = SplitProgramLines(cut.data(), cut.size(), false);
  EXPECT_EQ(lines[0], std::string(254, 'x'));
  lines = SplitProgramLines("  x", 3, true);
  EXPECT_EQ(lines[0], "  x");
}

// A damaged index is read as far as it can be: every readable entry survives, the next write
// derives numSaves from the sections present and keeps the damaged original beside it, once.
TEST_F(StoreTest, DamagedIndexLosesNothing) {
  Program("PRINT 1");
  store.SaveProgram(interp, 'A', "keep.bas", "");
  std::string program = ReadFile(docs / "*^&Akeep.bas");
  const std::string damaged = "[SAVES]\nnumSaves = 1\n[SECTION 1\nbroken";
  WriteFile(docs / kProgramIndex, damaged);
  Program("PRINT 2");
  EXPECT_TRUE(store.SaveProgram(interp, 'A', "other.bas", ""));
  EXPECT_EQ(ReadFile(docs / "code_saves_3.ini.damaged"), damaged);
  EXPECT_EQ(ReadFile(docs / "*^&Akeep.bas"), program);
  Type("DIR");
  EXPECT_EQ(view.printed.find("ERROR"), std::string::npos) << view.printed;
  EXPECT_NE(view.printed.find("other.bas"), std::string::npos);

  struct Case {
    const char* name;
    std::string text;
  };
  const std::string entry1 = "[SECTION 1]\ndrive = 65\nfileName = one.bas\n";
  const std::string entry2 = "[SECTION 2]\ndrive = 65\nfileName = two.bas\n";
  const Case cases[] = {
      {"negative count", "[SAVES]\nnumSaves = -4\n" + entry1 + entry2},
      {"text count", "[SAVES]\nnumSaves = many\n" + entry1 + entry2},
      {"huge count", "[SAVES]\nnumSaves = 4294967297\n" + entry1 + entry2},
      {"small count", "[SAVES]\nnumSaves = 1\n" + entry1 + entry2},
      {"NUL byte", "[SAVES]\nnumSaves = 2\n" + entry1 + std::string("\0", 1) + entry2},
      {"byte-order mark", "\xEF\xBB\xBF[SAVES]\nnumSaves = 2\n" + entry1 + entry2},
      {"line without =", "[SAVES]\nnumSaves = 2\njunk\n" + entry1 + entry2},
      {"unclosed [", "[SAVES]\nnumSaves = 2\n[SECTION 1\ndrive = 65\nfileName = one.bas\n" + entry2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(docs / "code_saves_3.ini.damaged");
    // Only the entries' own files: every other stored file would be listed again as well.
    for (const char* name : {"keep", "other", "three", "four"})
      fs::remove(docs / ("*^&A" + std::string(name) + ".bas"));
    WriteFile(docs / kProgramIndex, c.text);
    EXPECT_EQ(store.ProgramNames('A'), (std::vector<std::string>{"one.bas", "two.bas"}));
    Program("PRINT 3");
    ASSERT_TRUE(store.SaveProgram(interp, 'A', "three.bas", ""));
    DaIniFile index = Index();
    EXPECT_EQ(index.GetInt("SAVES", "numSaves", 0), 3);
    EXPECT_EQ(store.ProgramNames('A'), (std::vector<std::string>{"one.bas", "two.bas", "three.bas"}));
    bool backup = fs::exists(docs / "code_saves_3.ini.damaged");
    EXPECT_TRUE(backup);
    if (backup) {
      EXPECT_EQ(ReadFile(docs / "code_saves_3.ini.damaged"), c.text);
    }
    // Sound from now on: the next write keeps no second backup.
    ASSERT_TRUE(store.SaveProgram(interp, 'A', "four.bas", ""));
    EXPECT_FALSE(fs::exists(docs / "code_saves_3.ini.damaged-2"));
  }
}

// Files stored but not listed (a kill between the file and its entry, or a damaged index) are
// listed again, oldest first, at start and whenever a damaged index is read.
TEST_F(StoreTest, UnlistedStoredFilesAreListedAgain) {
  Program("PRINT 1");
  ASSERT_TRUE(store.SaveProgram(interp, 'A', "listed.bas", ""));
  auto age = [&](const char* file, int seconds) {
    WriteFile(docs / file, "PRINT 2\n");
    fs::last_write_time(docs / file, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
  };
  age("*^&Anewer.bas", 10);
  age("*^&Aolder.txt", 20);
  age("*^&Bdata", 30);
  age("__code_slot_100.bas", 5);     // no drive prefix: not a stored name
  age("*^&A__code_slot_7.bas", 40);  // a slot saved just before a kill
  age("plain.txt", 50);
  ConvertLegacyFiles();
  EXPECT_EQ(store.ProgramNames('A'), (std::vector<std::string>{"listed.bas", "older.txt", "newer.bas"}));
  EXPECT_EQ(store.ProgramNames('B'), std::vector<std::string>{"data"});
  EXPECT_TRUE(SlotTitles(true)[6].has);
  std::string index = ReadFile(docs / kProgramIndex);
  ConvertLegacyFiles();  // nothing new: the index is not rewritten
  EXPECT_EQ(ReadFile(docs / kProgramIndex), index);

  // A damaged index that forgot every entry: its files are listed again when it is read, and
  // the next write keeps them (and the damaged original beside it).
  WriteFile(docs / kProgramIndex, "[SAVES]\nnumSaves = 9\n[SECTION 1\n");
  EXPECT_EQ(store.ProgramNames('B'), std::vector<std::string>{"data"});
  EXPECT_EQ(store.ProgramNames('A').size(), 3u);
  Type("LOAD \"older.txt\"");
  EXPECT_EQ(ProgramLine(interp, 0), "PRINT 2");
  Program("PRINT 3");
  ASSERT_TRUE(store.SaveProgram(interp, 'A', "new.bas", ""));
  EXPECT_TRUE(fs::exists(docs / "code_saves_3.ini.damaged"));
  std::vector<std::string> names = store.ProgramNames('A');
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names.back(), "new.bas");
  EXPECT_EQ(store.ProgramNames('B'), std::vector<std::string>{"data"});
}

// The Data Files tab lists every data file a program can create on drive A, whatever the length
// of its name, and nothing else.
TEST_F(StoreTest, DataFileNamesListEveryDataFileOfDriveA) {
  std::string longest(kMaxStoredName, 'n');
  std::string hundred = std::string(96, 'h') + ".txt";
  for (const std::string& name :
       {hundred, longest, std::string("B:other"), std::string("gone"), std::string("notes")}) {
    Type(("OPEN \"" + name + "\" FOR OUTPUT AS #1").c_str());
    Type("CLOSE #1");
  }
  ASSERT_EQ(view.printed.find("ERROR"), std::string::npos) << view.printed;
  Program("PRINT 1");
  ASSERT_TRUE(store.SaveProgram(interp, 'A', "prog.BAS", ""));
  fs::remove(docs / "*^&Agone");
  EXPECT_EQ(DataFileNames(), (std::vector<std::string>{hundred, longest, "notes"}));
  EXPECT_TRUE(HasStoredPrograms());
}

// COPY onto an existing program and RENAME keep both programs when the file cannot be written.
TEST_F(StoreTest, FailedCopyOrRenameKeepsBothPrograms) {
  Program("PRINT 1");
  store.SaveProgram(interp, 'A', "a.bas", "");
  Program("PRINT 2");
  store.SaveProgram(interp, 'A', "b.bas", "");
  std::string a = ReadFile(docs / "*^&Aa.bas"), b = ReadFile(docs / "*^&Ab.bas");
  std::string index = ReadFile(docs / kProgramIndex);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4, 4};
    setrlimit(RLIMIT_FSIZE, &limit);
    Type("COPY \"a\", \"b\"");
    _exit(view.printed.find("ERROR: File I/O error") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(docs / "*^&Ab.bas"), b);
  EXPECT_EQ(ReadFile(docs / kProgramIndex), index);
  // A rename that cannot move the file (here a directory in its place) changes nothing either.
  fs::create_directories(docs / "*^&Ac.bas" / "x");
  Type("RENAME \"a\", \"c\"");
  EXPECT_EQ(ReadFile(docs / "*^&Aa.bas"), a);
  EXPECT_EQ(ReadFile(docs / kProgramIndex), index);
  // A successful COPY onto b lists b anew, last.
  Type("COPY \"a\", \"b\"");
  EXPECT_EQ(ReadFile(docs / "*^&Ab.bas"), a);
  EXPECT_EQ(store.ProgramNames('A'), (std::vector<std::string>{"a.bas", "b.bas"}));
}

// A full disk (a child with a small file size limit) fails the save; the program saved before
// and the index stay exactly as they were.
TEST_F(StoreTest, FullDiskKeepsTheSavedProgramAndIndex) {
  Program("PRINT 1");
  ASSERT_TRUE(store.SaveProgram(interp, 'A', "big.bas", ""));
  std::string program = ReadFile(docs / "*^&Abig.bas");
  std::string index = ReadFile(docs / kProgramIndex);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{2048, 2048};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string text;
    for (int i = 0; i < 500; ++i)
      text += "PRINT " + std::to_string(i) + "\n";
    Program(text.c_str());
    bool saved = store.SaveProgram(interp, 'A', "big.bas", "");
    Program("PRINT 2");
    bool other = store.SaveProgram(interp, 'A', "other.bas", std::string(4000, 't').c_str());
    _exit(!saved && !other ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(docs / "*^&Abig.bas"), program);
  EXPECT_EQ(ReadFile(docs / kProgramIndex), index);
}

TEST_F(StoreTest, UnwritableDocumentsFailSafely) {
  fs::path file = docs / "plain";
  WriteFile(file, "");
  DaFileSetDocumentsDir((file / "docs").c_str());
  Program("PRINT 1");
  EXPECT_FALSE(store.SaveProgram(interp, 'A', "x.bas", ""));
  Type("SAVE \"x\"");
  Type("OPEN \"d\" FOR OUTPUT AS #1");
  EXPECT_NE(view.printed.find("ERROR: Invalid file name"), std::string::npos);
  EXPECT_NE(view.printed.find("ERROR: File I/O error"), std::string::npos);
}

// LIST of another program that cannot park this one in slot 99 refuses, and the program stays.
TEST_F(StoreTest, ListKeepsTheProgramWhenSlot99CannotBeWritten) {
  Program("PRINT 9");
  store.SaveProgram(interp, 'A', "x.bas", "");
  fs::create_directory(docs / "*^&A__code_slot_99.bas");
  Program("PRINT 1");
  Type("LIST \"x\"");
  EXPECT_NE(view.printed.find("ERROR: Invalid file name"), std::string::npos);
  EXPECT_EQ(view.printed.find("PRINT 9"), std::string::npos);
  ASSERT_GE(ProgramLineCount(interp), 1);
  EXPECT_EQ(ProgramLine(interp, 0), "PRINT 1");
  EXPECT_FALSE(BeginProgramLoad(interp));  // the next load is tokenized again
}

TEST_F(StoreTest, DataFilesPreferAPlainNameInTheDocuments) {
  WriteFile(docs / "dropped.txt", "from outside\n");
  Type("OPEN \"dropped.txt\" FOR INPUT AS #1");
  Type("INPUT #1, A$");
  Type("PRINT A$");
  EXPECT_NE(view.printed.find("from outside\n"), std::string::npos);
  Type("OPEN \"new.txt\" FOR OUTPUT AS #2");
  Type("PRINT #2, 7");
  Type("CLOSE #2");
  EXPECT_EQ(ReadFile(docs / "*^&Anew.txt"), "7\n");
  EXPECT_EQ(store.ProgramNames('A'), std::vector<std::string>{"new.txt"});
}

TEST_F(StoreTest, ListingsPageAtTheTerminalCapacity) {
  view.maxLines = 20;
  for (int i = 0; i < 40; ++i)
    store.AddProgramEntry('A', ("p" + std::to_string(i) + ".bas").c_str(), "");
  Type("DIR");
  auto count = [&](const std::string& s) {
    size_t n = 0;
    for (size_t p = view.printed.find(s); p != std::string::npos; p = view.printed.find(s, p + 1))
      ++n;
    return n;
  };
  const std::string prompt = "[<< Paused, Touch Screen to Continue >>]\n";
  EXPECT_EQ(count(".bas\n"), 18u);
  EXPECT_TRUE(IsPaused(interp));
  ReleasePause(interp);
  RunSlice(interp);
  EXPECT_EQ(count(".bas\n"), 36u);
  ReleasePause(interp);
  RunSlice(interp);
  EXPECT_EQ(count(".bas\n"), 40u);
  EXPECT_EQ(count(prompt), 2u);
  EXPECT_FALSE(IsListing(interp));

  view.printed.clear();
  std::string text;
  for (int i = 0; i < 20; ++i)
    text += "PRINT " + std::to_string(i) + "\n";
  Program(text.c_str());
  Type("LIST");
  EXPECT_EQ(count("PRINT "), 16u);
  ReleasePause(interp);
  RunSlice(interp);
  EXPECT_EQ(count("PRINT "), 20u);
  EXPECT_EQ(view.printed.substr(view.printed.size() - 4), "\nOK\n");
}

TEST_F(StoreTest, SettingsSaveTheProgramAndColours) {
  view.back = {1, 1, 1, 1};
  Program("PRINT 1");
  SaveCodeAndSettings(interp, store, view);
  std::string settings = ReadFile(docs / kSettingsFile);
  EXPECT_NE(settings.find("backColorR = 1.000000\n"), std::string::npos);
  EXPECT_NE(settings.find("textColorB = 1.000000\n"), std::string::npos);
  EXPECT_EQ(ReadFile(docs / "*^&A__code_slot_100.bas"), std::string("PRINT 1\n\0", 9));
}

TEST(Paste, OneLineIfsBecomeBlocks) {
  const struct {
    const char* text;
    std::vector<std::string> commands;
  } cases[] = {
      {"IF A THEN 100", {"IF A THEN", "GOTO 100", "END IF"}},
      {"10 IF A THEN PRINT 1: PRINT 2 ELSE PRINT 3\n",
       {"10 IF A THEN", "PRINT 1", " PRINT 2 ", "ELSE", "PRINT 3", "END IF"}},
      {"IF A THEN\nPRINT 1\nENDIF", {"IF A THEN", "PRINT 1", "ENDIF"}},
      {"PRINT \"a:b\": X = 1\r\n\r\nY = 2", {"PRINT \"a:b\"", " X = 1", "Y = 2"}},
      {"PRINT 1:", {"PRINT 1:"}},
      {"  \xc2\xa0 A = 1\x01\n\n\nB = 2", {"A = 1 ", "B = 2"}},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    if (text.find("B = 2") != std::string::npos) text += std::string("\0C = 3", 6);
    EXPECT_EQ(PasteCommandTexts(text), c.commands) << c.text;
  }
}

}  // namespace
