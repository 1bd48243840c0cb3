#include "dalib/da_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dalib/da_error.h"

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
  EXPECT_FALSE(DaFileFind(full.c_str()).has_value());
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

}  // namespace
