// Seeded damaged and hostile documents archives, under AddressSanitizer and UBSan: headers with
// flipped bytes, hostile names and types, sizes and checksums, cut or padded archives, blocks
// moved about, and plain noise, each imported into a folder that already holds programs. No
// input may crash or hang; every file must stay inside SANDBOX_DIR/docs as a regular file, and
// the programs that were there keep their bytes.
// Usage: fuzz_archive SEED COUNT SANDBOX_DIR.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/store/documents_archive.h"
#include "app/store/tar_archive.h"
#include "dalib/da_error.h"
#include "dalib/da_file.h"

namespace fs = std::filesystem;

namespace {

std::mt19937 rng;
int imported = 0, refused = 0;  // both must happen, or the mutations miss one side

size_t Pick(size_t n) {
  return n ? rng() % n : 0;
}

bool Fail(const std::string& what) {
  fprintf(stderr, "fuzz_archive: %s\n", what.c_str());
  return false;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* const kNames[] = {
    "*^&Ahello.bas",        "*^&Bdata", "../escape", "/tmp/abs", "a\\b\\c\\d", "..", ".", "*^&A", "", "x/y",
    "*^&A__code_slot_1.bas"};

// A sound archive with a few entries, some of whose names clash with the folder's programs.
std::string Seed() {
  std::vector<TarMember> members{{kArchiveMarker, "[ ARCHIVE ]\nformat = 1\n"}};
  std::string index = "[ SAVES ]\nnumSaves = 4\n";
  int entries = 1 + static_cast<int>(Pick(4));
  for (int n = 1; n <= entries; ++n) {
    std::string name = n == 1 ? "hello.bas" : n == 2 ? "__code_slot_1.bas" : "p" + std::to_string(Pick(50));
    char drive = Pick(3) ? 'A' : 'B';
    index += "[ SECTION " + std::to_string(n) + " ]\ndrive = " + std::to_string(drive) +
             "\nfileName = " + name + "\ntitle = t\n";
    members.push_back(
        {std::string("*^&") + drive + name, std::string(Pick(2000), 'a' + static_cast<char>(n))});
  }
  members.insert(members.begin() + 1, {"code_saves_3.ini", index});
  if (Pick(3) == 0) members.push_back({kNames[Pick(std::size(kNames))], "hostile"});
  return WriteTar(members);
}

// A header somewhere in the archive: where its fields are hit hardest.
std::string Mutate(std::string a) {
  int edits = 1 + static_cast<int>(Pick(6));
  for (int i = 0; i < edits && !a.empty(); ++i) {
    size_t block = Pick(a.size() / 512) * 512;
    switch (Pick(7)) {
      case 0:  // a byte anywhere
        a[Pick(a.size())] = static_cast<char>(rng());
        break;
      case 1:  // a header field: type, size, checksum or magic
        if (block + 512 <= a.size()) {
          static const size_t kFields[] = {156, 124, 130, 148, 257, 0, 99, 345};
          a[block + kFields[Pick(std::size(kFields))]] = "012567xLg\0 9"[Pick(12)];
        }
        break;
      case 2:  // cut
        a.resize(Pick(a.size() + 1));
        break;
      case 3:  // padding, zeros or noise
        a.append(Pick(3) * 512, Pick(2) ? '\0' : 'z');
        break;
      case 4:  // a block repeated
        if (block + 512 <= a.size()) a.insert(block, a.substr(block, 512));
        break;
      case 5:  // a block dropped
        if (block + 512 <= a.size()) a.erase(block, 512);
        break;
      case 6:  // a header's name made hostile, its checksum mended so the name is what is tested
        if (block + 512 <= a.size()) {
          const char* name = kNames[Pick(std::size(kNames))];
          memset(&a[block], 0, 100);
          memcpy(&a[block], name, strlen(name));
          unsigned sum = 0;
          for (size_t k = 0; k < 512; ++k)
            sum += (k >= 148 && k < 156) ? ' ' : static_cast<unsigned char>(a[block + k]);
          snprintf(&a[block + 148], 8, "%06o", sum);
        }
        break;
    }
  }
  return a;
}

bool Round(const fs::path& sandbox, const fs::path& docs, int i) {
  std::string archive = Pick(20) == 0 ? std::string(Pick(4096), static_cast<char>(rng())) : Mutate(Seed());
  std::string mine = "PRINT \"MINE " + std::to_string(i) + "\"";
  std::ofstream(docs / "*^&Ahello.bas", std::ios::binary) << mine;
  try {
    ImportDocuments(archive);
    ++imported;
  } catch (const TarError&) {
    ++refused;
  } catch (const DaError&) {
    ++refused;
  }
  if (ReadFile(docs / "*^&Ahello.bas") != mine) return Fail("the folder's own program was overwritten");
  for (const auto& entry : fs::directory_iterator(sandbox))
    if (entry.path() != docs) return Fail("a file was made outside the documents directory");
  for (const auto& entry : fs::directory_iterator(docs))
    if (!entry.is_regular_file() || entry.is_symlink())
      return Fail("not a regular file: " + entry.path().filename().string());
  if (i % 50 == 49) {  // a fresh folder now and then, so clashes and free names both happen
    fs::remove_all(docs);
    fs::create_directories(docs);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: fuzz_archive SEED COUNT SANDBOX_DIR\n");
    return 2;
  }
  unsigned seed = static_cast<unsigned>(strtoul(argv[1], nullptr, 10));
  rng.seed(seed);
  int count = atoi(argv[2]);
  fs::path sandbox = argv[3];
  fs::remove_all(sandbox);
  fs::path docs = sandbox / "docs";
  fs::create_directories(docs);
  DaFileSetDocumentsDir(docs.c_str());
  for (int i = 0; i < count; ++i)
    if (!Round(sandbox, docs, i)) return 1;
  printf("fuzz_archive: %d archives from seed %u: %d imported, %d refused\n", count, seed, imported, refused);
  if (count >= 100 && (imported < count / 20 || refused < count / 20))
    return Fail("one side was hardly reached"), 1;
  return 0;
}
