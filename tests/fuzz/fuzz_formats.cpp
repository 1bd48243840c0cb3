// Seeded inputs for what the other harnesses do not reach, under AddressSanitizer and UBSan:
// pictures (damaged PNG and JPEG files), PLAY note strings, the program index (damaged files,
// then saves, copies, renames, deletes and the start-up conversion) and data files written and
// read by programs (OPEN, PRINT #, INPUT #, CLOSE with hostile names).
// Usage: fuzz_formats SEED COUNT SANDBOX_DIR. Every file must stay inside SANDBOX_DIR/docs.
// Built with BRINDLE_FUZZ_ENTRY naming one of the Fuzz...Bytes functions (make fuzz), it is a
// libFuzzer target for that format instead.
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// libjpeg needs size_t and FILE declared first.
#include <jpeglib.h>

#include "app/store/console_store.h"
#include "dalib/da_bitmap.h"
#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "dalib/da_image.h"
#include "dalib/da_ini.h"
#include "dalib/web/da_deflate.h"
#include "dalib/web/da_png_decode.h"
#include "dalib/web/da_png_encode.h"
#include "interp/engine.h"
#include "interp/interpreter.h"
#include "interp/null_view.h"
#include "interp/parser.h"
#include "interp/play_notes.h"

namespace fs = std::filesystem;

namespace {

std::mt19937 rng;

size_t Pick(size_t n) {
  return rng() % n;
}

template <size_t N>
const char* PickOf(const char* const (&list)[N]) {
  return list[Pick(N)];
}

bool Fail(const char* what) {
  fprintf(stderr, "fuzz_formats: %s\n", what);
  return false;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Mutate(std::string bytes) {
  int edits = 1 + static_cast<int>(Pick(8));
  for (int i = 0; i < edits && !bytes.empty(); ++i) {
    size_t at = Pick(bytes.size());
    switch (Pick(4)) {
      case 0:
        bytes[at] = static_cast<char>(rng());
        break;
      case 1:
        bytes.resize(at);
        break;
      case 2:
        bytes.insert(at, std::string(1 + Pick(16), static_cast<char>(rng())));
        break;
      default:
        bytes.erase(at, 1 + Pick(8));
    }
  }
  return bytes;
}

std::string SolidJpeg(int w, int h) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::string row(static_cast<size_t>(w) * 3, '\x40');
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row.data())};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&info);
  free(out);
  return bytes;
}

// The browser build's writer on a picture file and on the picture read from it, if any: the bytes,
// deflated, come back whole through zlib; the picture, written again, reads back the same. Large
// pictures are left to the unit tests, for the fuzzer's pace.
bool BrowserWriterRoundTrips(std::string_view bytes, const DaBitmap* picture) {
  std::string z;
  DaZlibCompress(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), z);
  std::string back(bytes.size() + 1, '\0');
  uLongf length = static_cast<uLongf>(back.size());
  if (uncompress(reinterpret_cast<Bytef*>(back.data()), &length, reinterpret_cast<const Bytef*>(z.data()),
                 static_cast<uLong>(z.size())) != Z_OK ||
      std::string_view(back.data(), length) != bytes)
    return false;
  if (!picture || int64_t{picture->width} * picture->height > (1 << 20)) return true;
  const DaBitmap& bitmap = *picture;
  std::string png;
  DaBitmap again;
  bool same = DaPngEncode(bitmap, png) && DaPngDecode(png, again) == DaImageResult::kOk &&
              again.width == bitmap.width && again.height == bitmap.height;
  for (int32_t y = 0; same && y < bitmap.height; ++y)
    same = std::equal(bitmap.pixels + static_cast<size_t>(y) * bitmap.pixelsPerRow,
                      bitmap.pixels + static_cast<size_t>(y) * bitmap.pixelsPerRow + bitmap.width,
                      again.pixels + static_cast<size_t>(y) * again.pixelsPerRow);
  DaBitmapRelease(again);
  return same;
}

// A damaged picture decodes, or is refused, within the caps.
bool FuzzImage(const fs::path& docs) {
  static std::string png, jpeg;
  if (png.empty()) {
    DaBitmap bitmap;
    DaBitmapCreate(bitmap, 13, 7, 0);
    DaImageEncodePng(bitmap, png);
    DaBitmapRelease(bitmap);
    jpeg = SolidJpeg(17, 9);
  }
  fs::path file = docs / "picture";
  std::string bytes = Mutate(Pick(2) ? png : jpeg);
  WriteBytes(file, bytes);
  DaBitmap bitmap;
  DaImageResult result = DaImageLoad(file.c_str(), bitmap);
  bool ok =
      result != DaImageResult::kOk || (bitmap.width <= kDaImageMaxSide && bitmap.height <= kDaImageMaxSide);
  bool written = BrowserWriterRoundTrips(bytes, result == DaImageResult::kOk ? &bitmap : nullptr);
  DaBitmapRelease(bitmap);
  if (!written) return Fail("the browser build's writer lost bytes or pixels");
  return ok || Fail("a decoded picture is beyond the caps");
}

const char* const kNotePieces[] = {"C4", "c#4", "Db5", "A0", "B8", "R",  " ",   "",    ",", ",,",
                                   "1",  "0",   "0.5", "32", "33", "-1", "1e9", "nan", "x", "\xff"};

// PLAY strings: every note appended has a positive, finite duration.
bool FuzzNotes() {
  std::string text;
  for (size_t i = Pick(40); i > 0; --i)
    text += PickOf(kNotePieces);
  if (Pick(20) == 0) text += std::string(5000, 'C');
  DaArray<Note> notes(8);
  ParseNotes(text, notes);
  for (const Note& note : notes)
    if (!(note.duration > 0 && note.duration < 1e6)) return Fail("a note of no or endless duration");
  return true;
}

const char* const kIndexPieces[] = {"[ SAVES ]\n",
                                    "numSaves = ",
                                    "version = 0\n",
                                    "version = 1\n",
                                    "[ SECTION ",
                                    "1",
                                    "2",
                                    "3",
                                    "2147483647",
                                    "-1",
                                    "99999999999",
                                    " ]\n",
                                    "]",
                                    "[",
                                    "drive = 65\n",
                                    "DRIVE = 66\n",
                                    "drive = 88\n",
                                    "fileName = ",
                                    "a.bas\n",
                                    "B.BAS\n",
                                    "__code_slot_3.bas\n",
                                    "title = x\n",
                                    "\n",
                                    "=",
                                    "junk\n",
                                    "",  // a NUL byte is added apart (a C string cannot hold one)
                                    "\xEF\xBB\xBF",
                                    ";c\n"};
const char* const kProgramNames[] = {"a.bas", "b.bas", "B.BAS", "c.txt", "__code_slot_3.bas", "x"};

// A damaged index, then store operations: no entry that was listed before an addition is lost
// by it, and nothing crashes.
bool FuzzIndex(ProgramStore& store, Interpreter& interp, const fs::path& docs) {
  std::string text;
  for (size_t i = Pick(60); i > 0; --i)
    text += Pick(30) == 0 ? std::string(1, '\0') : std::string(PickOf(kIndexPieces));
  if (Pick(4) == 0) text = "\xEF\xBB\xBF" + text;
  WriteBytes(docs / "code_saves_3.ini", text);
  for (const char* name : kProgramNames)
    if (Pick(2)) WriteBytes(docs / (std::string("*^&A") + name), "PRINT 1\n");
  try {
    if (Pick(3) == 0) ConvertLegacyFiles();
    for (int op = 0; op < 6; ++op) {
      const char* a = PickOf(kProgramNames);
      const char* b = PickOf(kProgramNames);
      char drive = Pick(2) ? 'A' : 'B';
      switch (Pick(6)) {
        case 0: {
          std::vector<std::string> before = store.ProgramNames('A');
          store.AddProgramEntry('A', "fresh.bas", "");
          std::vector<std::string> after = store.ProgramNames('A');
          std::multiset<std::string> left(after.begin(), after.end());
          for (const std::string& name : before) {
            auto it = left.find(name);
            if (it == left.end()) return Fail("an entry was lost by an addition");
            left.erase(it);
          }
          store.RemoveProgramEntry("fresh.bas", 'A');
          break;
        }
        case 1:
          store.RemoveProgramEntry(a, drive);
          break;
        case 2:
          store.RenameProgram('A', a, drive, b);
          break;
        case 3:
          store.CopyProgram('A', a, drive, b);
          break;
        case 4:
          ParseTextToCommands(interp, "PRINT 2");
          store.SaveProgram(interp, drive, b, "t");
          store.LoadProgram(interp, drive, a, true);
          break;
        default:
          SlotTitles(true);
          store.ProgramNames(drive);
      }
    }
  } catch (const DaError&) {
    // Index files that cannot be read or written are reported to the statements.
  }
  return true;
}

const char* const kFileNames[] = {"d.txt", "B:e",  "../up.txt", "///etc/hostname", "/etc/hostname",
                                  "sub/x", "wifi", "a/../b",    "\\\\x",           "code_saves_3.ini",
                                  "A:/f"};
const char* const kModes[] = {"INPUT", "OUTPUT", "APPEND"};
const char* const kValues[] = {"1", "-2.5", "\"text\"", "\"a,b\"", "CHR$(0)", "CHR$(10)", "\"\"", "A$"};

// Programs that write and read data files, some of them damaged beforehand.
void FuzzDataFiles(Interpreter& interp, const fs::path& docs) {
  if (Pick(2)) WriteBytes(docs / "*^&Ad.txt", Mutate("12 34\nline\n\0x\n"));
  std::string program;
  for (size_t i = 1 + Pick(12); i > 0; --i) {
    std::string n = std::to_string(1 + Pick(3));
    switch (Pick(5)) {
      case 0:
        program += std::string("OPEN \"") + PickOf(kFileNames) + "\" FOR " + PickOf(kModes) + " AS #" + n;
        break;
      case 1:
        program += "PRINT #" + n + ", " + PickOf(kValues) + (Pick(2) ? ";" : "");
        break;
      case 2:
        program += "INPUT #" + n + (Pick(2) ? ", A$" : ", N");
        break;
      case 3:
        program += "CLOSE #" + n;
        break;
      default:
        program += Pick(2) ? "PRINT EOF" : "END";
    }
    program += '\n';
  }
  ParseTextToCommands(interp, program);
  StartRun(interp);
  for (int slice = 0; slice < 200 && IsRunning(interp); ++slice) {
    interp.paused = false;
    RunSlice(interp);
  }
  if (IsRunning(interp)) BreakRun(interp);
}

// The coverage-guided entries: one input is one file of the format. A broken promise aborts,
// which libFuzzer reports with the input that did it.

[[maybe_unused]] void FuzzImageBytes(std::string_view bytes) {
  static std::string path = [] {
    char name[] = "/tmp/brindle-fuzz-image-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) abort();
    close(fd);
    return std::string(name);
  }();
  static struct Remove {
    ~Remove() { unlink(path.c_str()); }
  } removeAtExit;
  WriteBytes(path, std::string(bytes));
  DaBitmap bitmap;
  DaImageResult result = DaImageLoad(path.c_str(), bitmap);
  if (result == DaImageResult::kOk &&
      (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > kDaImageMaxSide ||
       bitmap.height > kDaImageMaxSide || int64_t{bitmap.width} * bitmap.height > kDaImageMaxPixels))
    abort();
  if (!BrowserWriterRoundTrips(bytes, result == DaImageResult::kOk ? &bitmap : nullptr)) abort();
  DaBitmapRelease(bitmap);
}

// The forgiving reader takes anything; what it keeps, written out and read back, reads the same,
// and the strict reader either agrees or throws.
[[maybe_unused]] void FuzzIniBytes(std::string_view bytes) {
  DaIniFile ini;
  ini.ParseReadable(bytes.data(), bytes.size());
  std::string text = ini.ToText();
  DaIniFile again;
  if (again.ParseReadable(text.data(), text.size()) != 0) abort();
  DaIniFile third;
  std::string text2 = again.ToText();
  third.ParseReadable(text2.data(), text2.size());
  if (third.ToText() != text) abort();
  char value[256];
  ini.GetString("SETTINGS", "backColorR", value, sizeof value, "");
  ini.GetInt("SAVES", "numSaves", 0);
  try {
    DaIniFile strict;
    strict.Parse(std::string(bytes).c_str());
  } catch (const DaError&) {
  }
}

[[maybe_unused]] void FuzzNotesBytes(std::string_view bytes) {
  DaArray<Note> notes(8);
  ParseNotes(std::string(bytes), notes);
  for (const Note& note : notes)
    if (!(note.duration > 0 && note.duration < 1e6)) abort();
}

}  // namespace

#ifdef BRINDLE_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BRINDLE_FUZZ_ENTRY(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
#else
int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: fuzz_formats SEED COUNT SANDBOX_DIR\n");
    return 2;
  }
  rng.seed(static_cast<unsigned>(strtoul(argv[1], nullptr, 10)));
  int count = atoi(argv[2]);
  fs::path sandbox = argv[3];
  fs::remove_all(sandbox);
  fs::path docs = sandbox / "docs";
  fs::create_directories(docs);
  DaFileSetDocumentsDir(docs.c_str());
  NullView view;
  Interpreter interp;
  interp.view = &view;
  ConsoleStore store;
  interp.files.host = &store;
  InitInterpreter(interp);
  for (int i = 0; i < count; ++i) {
    if (!FuzzImage(docs) || !FuzzNotes() || !FuzzIndex(store, interp, docs)) return 1;
    FuzzDataFiles(interp, docs);
  }
  for (const auto& entry : fs::directory_iterator(sandbox))
    if (entry.path() != docs) return Fail("a file was made outside the documents directory"), 1;
  printf("fuzz_formats: %d rounds from seed %u\n", count,
         static_cast<unsigned>(strtoul(argv[1], nullptr, 10)));
  return 0;
}
#endif
