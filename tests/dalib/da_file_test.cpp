#include "dalib/da_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "dalib/da_bitmap.h"
#include "dalib/da_error.h"
#include "dalib/da_image.h"

namespace fs = std::filesystem;

namespace {

void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// A fresh documents and resources directory per test.
class DaFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brindle-file-XXXXXX";
    root = mkdtemp(pattern);
    docs = root / "docs";
    res = root / "res";
    fs::create_directories(res);
    DaFileSetDocumentsDir(docs.c_str());
    DaFileSetResourcesDir(res.c_str());
  }
  void TearDown() override {
    fs::permissions(docs, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root);
  }
  std::string Load(const char* name) {
    std::unique_ptr<char[]> buffer;
    int32_t size = DaFileLoad(name, buffer);
    return std::string(buffer.get(), static_cast<size_t>(size));
  }
  int ErrorCode(auto&& fn) {
    try {
      fn();
    } catch (const DaError& e) {
      return e.code;
    }
    return 0;
  }
  void CheckNamesStayInside();
  fs::path root, docs, res;
};

TEST_F(DaFileTest, MissingDocumentsDirectoryIsCreated) {
  EXPECT_TRUE(fs::is_directory(docs));
  EXPECT_EQ(DaFilePath("a.bas"), docs.string() + "/a.bas");
}

TEST_F(DaFileTest, EmptyFileLoadsAsEmptyString) {
  DaFileSave("e", "", 0);
  std::unique_ptr<char[]> buffer;
  EXPECT_EQ(DaFileLoad("e", buffer), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(DaFileTest, ResourcesAreFoundUntilShadowedByDocuments) {
  WriteAll(res / "samples.ini", "resource");
  EXPECT_FALSE(DaFileExists("samples.ini"));
  EXPECT_EQ(Load("samples.ini"), "resource");
  DaFileSave("samples.ini", "mine", 4);
  EXPECT_TRUE(DaFileExists("samples.ini"));
  EXPECT_EQ(Load("samples.ini"), "mine");
  DaFileDelete("samples.ini");
  DaFileDelete("samples.ini");  // only the resource is left, and it is never removed
  EXPECT_EQ(Load("samples.ini"), "resource");
}

TEST_F(DaFileTest, FullPathsAreUsedUnchangedWithoutResourceFallback) {
  EXPECT_TRUE(DaFileIsFullPath("a/b/c/d"));
  EXPECT_TRUE(DaFileIsFullPath("a\\b/c\\d"));
  EXPECT_FALSE(DaFileIsFullPath("a/b/c"));
  EXPECT_EQ(DaFilePath("a/b/c/d"), "a/b/c/d");
  WriteAll(res / "x", "r");
  std::string full = (root / "nowhere" / "x").string();
  ASSERT_TRUE(DaFileIsFullPath(full.c_str()));
  EXPECT_EQ(ErrorCode([&] { DaFileSize(full.c_str()); }), 2);
  EXPECT_EQ(ErrorCode([&] { DaFileOpenRead(full.c_str()); }), 2);
}

TEST_F(DaFileTest, MissingFileRaisesFileNotFound) {
  int code = 0;
  try {
    Load("missing");
  } catch (const DaError& e) {
    code = e.code;
    EXPECT_EQ(e.osError, 0);
    EXPECT_EQ(e.Format(), "File not found.");
  }
  EXPECT_EQ(code, 2);
  EXPECT_EQ(ErrorCode([] { DaFileSize("missing"); }), 2);
}

TEST_F(DaFileTest, ErrorTexts) {
  EXPECT_EQ(kDaErrorInvalidData, 195943034);
  EXPECT_EQ(DaError(kDaErrorInvalidData).Format(), "Invalid data.");
  EXPECT_EQ(DaError(5).Format(), "Input/Output error.");
  EXPECT_EQ(DaError(12).Format(), "Out of memory.");
  EXPECT_EQ(DaError(13).Format(), "Permission denied.");
  EXPECT_EQ(DaError(28, 28).Format(), std::string(strerror(28)) + " (#28).");
}

TEST_F(DaFileTest, OpenWriteReplacesOrAppends) {
  int fd = DaFileOpenWrite("log", true);  // a missing file is created
  DaFileWrite(fd, "ab", 2);
  DaFileClose(fd);
  EXPECT_EQ(fd, -1);
  fd = DaFileOpenWrite("log", true);
  DaFileWrite(fd, "cd", 2);
  DaFileClose(fd);
  EXPECT_EQ(Load("log"), "abcd");
  fd = DaFileOpenWrite("log", false);
  DaFileWrite(fd, "x", 1);
  DaFileClose(fd);
  EXPECT_EQ(Load("log"), "x");
}

TEST_F(DaFileTest, ReadPastTheEndRaises) {
  DaFileSave("f", "abc", 3);
  int fd = DaFileOpenRead("f");
  EXPECT_EQ(DaFileLength(fd), 3);
  char buffer[8];
  DaFileRead(fd, buffer, 3);
  EXPECT_EQ(ErrorCode([&] { DaFileRead(fd, buffer, 1); }), 5);
  DaFileClose(fd);
}

TEST_F(DaFileTest, RenameCopyDelete) {
  DaFileSave("a", "1", 1);
  DaFileSave("b", "2", 1);
  EXPECT_FALSE(DaFileRename("a", "b"));  // replaces b
  EXPECT_FALSE(DaFileExists("a"));
  EXPECT_EQ(Load("b"), "1");
  EXPECT_TRUE(DaFileRename("a", "c"));
  EXPECT_TRUE(DaFileCopy("b", "c"));
  EXPECT_EQ(Load("c"), "1");
  EXPECT_FALSE(DaFileCopy("missing", "c"));
  EXPECT_EQ(Load("c"), "1");
  DaFileDelete("c");
  DaFileDelete("c");  // only logged
  EXPECT_FALSE(DaFileExists("c"));
  EXPECT_EQ(DaFileExtension("x.y.bas"), 3);
  EXPECT_EQ(DaFileExtension("x"), -1);
}

TEST_F(DaFileTest, UnwritableDocumentsKeepWhatWasSaved) {
  DaFileSave("keep", "old", 3);
  if (geteuid() != 0) {
    fs::permissions(docs, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ErrorCode([] { DaFileSave("keep", "new", 3); }), 13);
    EXPECT_NE(ErrorCode([] { DaFileOpenWrite("other", false); }), 0);
    fs::permissions(docs, fs::perms::owner_all);
    EXPECT_EQ(Load("keep"), "old");
  }
  // A documents "directory" that is a file cannot hold anything, even for root.
  WriteAll(root / "plain", "");
  DaFileSetDocumentsDir((root / "plain" / "docs").c_str());
  EXPECT_EQ(ErrorCode([] { DaFileSave("x", "1", 1); }), 5);
  EXPECT_EQ(ErrorCode([] { DaFileOpenWrite("x", true); }), 5);
  EXPECT_FALSE(DaFileExists("x"));
}

// A child process with a small file size limit stands for a full disk: the save fails and the
// file saved before stays whole, with no temporary file left behind.
TEST_F(DaFileTest, FullDiskLeavesThePreviousFile) {
  std::string old(1000, 'o');
  DaFileSave("prog", old.data(), static_cast<int32_t>(old.size()));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string big(100000, 'n');
    int code = ErrorCode([&] { DaFileSave("prog", big.data(), static_cast<int32_t>(big.size())); });
    _exit(code == 5 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Load("prog"), old);
  int files = 0;
  for (auto& entry : fs::directory_iterator(docs))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

// Names that lead outside the documents directory are refused: reads find nothing, writes raise.
void DaFileTest::CheckNamesStayInside() {
  WriteAll(root / "outside.txt", "secret");
  fs::create_directories(root / "elsewhere");
  fs::create_symlink(root / "elsewhere", docs / "out");
  fs::create_symlink(root / "outside.txt", docs / "leak");
  fs::create_symlink(root / "gone", docs / "dangling");
  fs::create_directories(docs / "sub");
  fs::create_symlink("sub", docs / "in");
  std::string absolute = (root / "outside.txt").string();
  std::string full = "///" + absolute;
  for (const char* name : {absolute.c_str(), full.c_str(), "../outside.txt", "sub/../../outside.txt", "leak",
                           "out/x", "dangling", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(DaFileExists(name));
    EXPECT_EQ(ErrorCode([&] { DaFileSize(name); }), 2);
    EXPECT_EQ(ErrorCode([&] { DaFileOpenRead(name); }), 2);
    EXPECT_EQ(ErrorCode([&] { DaFileOpenWrite(name, true); }), 13);
    EXPECT_EQ(ErrorCode([&] { DaFileOpenWrite(name, false); }), 13);
    EXPECT_EQ(ErrorCode([&] { DaFileSave(name, "x", 1); }), 13);
    EXPECT_FALSE(DaFileCopy("in/x", name));
    EXPECT_TRUE(DaFileRename("in/x", name));
    DaFileDelete(name);
  }
  EXPECT_FALSE(fs::exists(root / "gone"));
  EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
  std::ifstream outside(root / "outside.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "secret");
  // A link that stays inside is followed where the kernel resolves beneath a folder; a walk
  // follows none.
  if (DaFileResolvesBeneath()) {
    DaFileSave("in/x", "1", 1);
    EXPECT_EQ(Load("sub/x"), "1");
  } else {
    EXPECT_EQ(ErrorCode([] { DaFileSave("in/x", "1", 1); }), 13);
  }
  // Resources are confined as well.
  WriteAll(root / "res-secret", "r");
  EXPECT_EQ(ErrorCode([] { DaFileSize("../res-secret"); }), 2);
  EXPECT_EQ(ErrorCode([] { DaFileOpenRead("../res-secret"); }), 2);
}

TEST_F(DaFileTest, NamesStayInsideTheDocumentsDirectory) {
  CheckNamesStayInside();
}

// An older kernel walks the name one component at a time and follows no link.
TEST_F(DaFileTest, NamesStayInsideWhenWalkingComponentByComponent) {
  DaFileResolveByWalking(true);
  CheckNamesStayInside();
  DaFileResolveByWalking(false);
}

// A picture w pixels wide, written by path (the test's own file, not a documents name).
void WritePicture(const fs::path& p, int w) {
  DaBitmap picture;
  DaBitmapCreate(picture, w, 2, 0);
  ASSERT_TRUE(DaImageSavePng(picture, p.c_str()));
  DaBitmapRelease(picture);
}

// Pictures are read by name: the documents' own, else the resources'; a refused name finds
// nothing, and a FIFO is no picture (reading it would wait for a writer for ever).
TEST_F(DaFileTest, PicturesLoadByNameWithinTheFolders) {
  WritePicture(res / "shipped.png", 4);
  WritePicture(root / "outside.png", 7);
  fs::create_symlink(root / "outside.png", docs / "leak.png");
  ASSERT_EQ(mkfifo((docs / "fifo.png").c_str(), 0600), 0);
  DaBitmap picture;
  ASSERT_EQ(DaImageLoadNamed("shipped.png", picture), DaImageResult::kOk);
  EXPECT_EQ(picture.width, 4);
  DaBitmapRelease(picture);
  WritePicture(docs / "shipped.png", 5);
  ASSERT_EQ(DaImageLoadNamed("shipped.png", picture), DaImageResult::kOk);
  EXPECT_EQ(picture.width, 5);
  DaBitmapRelease(picture);
  std::string absolute = (root / "outside.png").string();
  for (const char* name : {"leak.png", "../outside.png", absolute.c_str(), "missing.png"})
    EXPECT_EQ(DaImageLoadNamed(name, picture), DaImageResult::kNotFound) << name;
  EXPECT_EQ(DaImageLoadNamed("fifo.png", picture), DaImageResult::kNotAnImage);
}

// Another process flips a folder link between a folder inside and one outside while files are
// appended, read, replaced, saved and copied through it and pictures loaded: nothing outside is
// ever written, created or read. Each resolution is raced for a bounded time.
TEST_F(DaFileTest, SwappedFolderLinkNeverLeadsOutside) {
  fs::path outside = root / "outside";
  fs::create_directories(outside);
  fs::create_directories(docs / "inner");
  WriteAll(outside / "t.txt", "SECRET\n");
  WriteAll(docs / "inner" / "t.txt", "inside\n");
  WritePicture(outside / "pic.png", 7);
  WritePicture(docs / "inner" / "pic.png", 3);
  fs::create_symlink("inner", docs / "sw");
  for (bool walk : {false, true}) {
    SCOPED_TRACE(walk ? "walk" : "beneath");
    DaFileResolveByWalking(walk);
    std::atomic<bool> stop{false};
    std::thread flipper([&] {
      fs::path link = docs / "sw", swap = docs / "sw.new";
      for (bool out = true; !stop; out = !out) {
        std::error_code ignored;
        fs::remove(swap, ignored);
        fs::create_symlink(out ? outside : fs::path("inner"), swap, ignored);
        fs::rename(swap, link, ignored);
      }
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    // Pictures load alongside, many times faster than the syncing writes come round.
    std::atomic<int> outsidePictures{0};
    std::thread pictures([&] {
      while (std::chrono::steady_clock::now() < deadline) {
        DaBitmap picture;
        if (DaImageLoadNamed("sw/pic.png", picture) != DaImageResult::kOk) continue;
        outsidePictures += picture.width == 7;
        DaBitmapRelease(picture);
      }
    });
    int secrets = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      ErrorCode([] {
        int fd = DaFileOpenWrite("sw/t.txt", true);
        DaFileWrite(fd, "line\n", 5);
        DaFileClose(fd);
      });
      ErrorCode([&] {
        std::string text = Load("sw/t.txt");
        secrets += text.find("SECRET") != std::string::npos;
      });
      ErrorCode([] {
        int fd = DaFileOpenWrite("sw/new.txt", false);
        DaFileWrite(fd, "x", 1);
        DaFileClose(fd);
      });
      ErrorCode([] { DaFileSave("sw/saved.txt", "y", 1); });
      DaFileCopy("sw/t.txt", "sw/copy.txt");
      DaFileCopy("inner/t.txt", "sw/copy2.txt");
      DaFileExists("sw/t.txt");
    }
    pictures.join();
    stop = true;
    flipper.join();
    DaFileResolveByWalking(false);
    EXPECT_EQ(secrets, 0);
    EXPECT_EQ(outsidePictures, 0);
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(outside))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"pic.png", "t.txt"}));
    std::ifstream file(outside / "t.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "SECRET\n");
    fs::remove(docs / "sw");
    fs::create_symlink("inner", docs / "sw");
  }
}

// OUTPUT writes a temporary renamed over the file when it is closed: until then, and for good
// when a write failed, the old contents stay.
TEST_F(DaFileTest, ReplacingWriteKeepsTheOldContentsUntilClosed) {
  DaFileSave("data", "old", 3);
  int fd = DaFileOpenWrite("data", false);
  DaFileWrite(fd, "new", 3);
  EXPECT_EQ(Load("data"), "old");
  DaFileCommit(fd);  // a stopped run publishes what it wrote so far
  EXPECT_EQ(Load("data"), "new");
  DaFileWrite(fd, "er", 2);
  DaFileClose(fd);
  EXPECT_EQ(Load("data"), "newer");
  fd = DaFileOpenWrite("data", false);
  DaFileDiscard(fd);
  EXPECT_EQ(Load("data"), "newer");
  int files = 0;
  for (auto& entry : fs::directory_iterator(docs))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

// Replacing a file never changes its mode; a file created gets the mode asked for less the umask.
TEST_F(DaFileTest, WritesKeepAnExistingFilesModeAndCreateWithTheModeAsked) {
  mode_t saved = umask(022);
  auto mode = [&](const char* name) { return fs::status(docs / name).permissions() & fs::perms::all; };
  using P = fs::perms;
  struct Case {
    const char* what;
    std::function<void(const char* name, int newMode)> write;
  };
  const Case cases[] = {
      {"save", [](const char* name, int m) { DaFileSave(name, "x", 1, m); }},
      {"replace",
       [](const char* name, int m) {
         int fd = DaFileOpenWrite(name, false, m);
         DaFileWrite(fd, "x", 1);
         DaFileFinish(fd);
       }},
      {"append",
       [](const char* name, int m) {
         int fd = DaFileOpenWrite(name, true, m);
         DaFileWrite(fd, "x", 1);
         DaFileFinish(fd);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.write("new", 0600);
    EXPECT_EQ(mode("new"), P::owner_read | P::owner_write);
    c.write("plain", 0666);
    EXPECT_EQ(mode("plain"), P::owner_read | P::owner_write | P::group_read | P::others_read);
    fs::permissions(docs / "new", P::owner_read | P::owner_write | P::group_read);
    c.write("new", 0600);
    EXPECT_EQ(mode("new"), P::owner_read | P::owner_write | P::group_read);
    fs::remove(docs / "new");
    fs::remove(docs / "plain");
  }
  DaFileSave("kept", "x", 1, 0600);
  DaFileSave("source", "y", 1);
  ASSERT_TRUE(DaFileCopy("source", "kept"));
  EXPECT_EQ(mode("kept"), P::owner_read | P::owner_write);
  EXPECT_EQ(Load("kept"), "y");
  umask(saved);
}

// A child with a small file size limit stands for a full disk.
TEST_F(DaFileTest, FullDiskKeepsOutputAndAppendFilesAsTheyWere) {
  std::string old(1000, 'o');
  DaFileSave("out", old.data(), static_cast<int32_t>(old.size()));
  DaFileSave("log", old.data(), static_cast<int32_t>(old.size()));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{3000, 3000};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string record(700, 'n');
    int out = DaFileOpenWrite("out", false);
    int log = DaFileOpenWrite("log", true);
    int failures = 0;
    for (int i = 0; i < 6; ++i) {
      failures += ErrorCode([&] { DaFileWrite(out, record.data(), 700); }) != 0;
      failures += ErrorCode([&] { DaFileWrite(log, record.data(), 700); }) != 0;
    }
    // The failed write's temporary is gone at once, before the file is closed.
    int temporaries = 0;
    for (auto& entry : fs::directory_iterator(docs))
      temporaries += entry.path().filename().string().rfind(".~brindle", 0) == 0;
    int closing = ErrorCode([&] { DaFileFinish(out); });
    DaFileClose(log);
    _exit(failures > 0 && closing == 5 && temporaries == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Load("out"), old);
  EXPECT_EQ(Load("log"), old + std::string(1400, 'n'));  // whole records only
  int files = 0;
  for (auto& entry : fs::directory_iterator(docs))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 2);
}

// A process killed between OPEN and CLOSE leaves the old file and a temporary, which the next
// start removes (a running process's temporaries are kept).
TEST_F(DaFileTest, KilledWriteKeepsTheOldFileAndItsTemporaryIsRemovedLater) {
  DaFileSave("data", "old", 3);
  fs::create_directories(docs / "sub" / "deeper");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd = DaFileOpenWrite("data", false);
    DaFileWrite(fd, "half", 4);
    int inner = DaFileOpenWrite("sub/deeper/data", false);
    DaFileWrite(inner, "half", 4);
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(Load("data"), "old");
  std::string mine = ".~brindle" + std::to_string(getpid()) + ".999999";
  WriteAll(docs / mine, "");
  int temporaries = 0;
  for (auto& entry : fs::directory_iterator(docs))
    temporaries += entry.path().filename().string().rfind(".~brindle", 0) == 0;
  EXPECT_EQ(temporaries, 2);
  DaFileSetDocumentsDir(docs.c_str());
  EXPECT_FALSE(fs::exists(docs / (".~brindle" + std::to_string(child) + ".1")));
  EXPECT_TRUE(fs::is_empty(docs / "sub" / "deeper"));  // the clean-up looks in sub-folders too
  EXPECT_TRUE(fs::exists(docs / mine));
  EXPECT_EQ(Load("data"), "old");
}

}  // namespace
