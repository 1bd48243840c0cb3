/*
 * Parses the command line into a CliOptions record, checks that the chosen screen can get its
 * largest graphics layer, and reads program files whole. ParseCliOptions first scans every
 * argument for --help and --version. It then takes an optional leading command word (run FILE or
 * console), and then the options: three plain flags, and the rest each taking the following
 * argument as its value. Size, scale, seed and the peer endpoints are validated by helpers; the
 * other values are kept as text. ReadWholeFile returns an errno without printing, and
 * ReadProgramFile prints that errno's reason.
 */
#include "app/cli_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/peer_tcp.h"

const char* const kCliUsage =
    "usage: brindle [run FILE | console [FILE]] [options]\n"
    "       brindle export|import ARCHIVE [--documents DIR]\n"
    "A BASIC programming environment: code editor, output view, immediate mode.\n"
    "\n"
    "  brindle                the window when a display is available, else the console\n"
    "  brindle run FILE       run a program file headless; terminal output to stdout\n"
    "  brindle console [FILE] immediate mode on stdin/stdout, FILE loaded as the program\n"
    "  brindle export ARCHIVE the whole documents folder to one file (a tar)\n"
    "  brindle import ARCHIVE merge such a file into the documents folder; on a clash the\n"
    "                         folder's own file stays and the incoming one is stored beside it\n"
    "\n"
    "options:\n"
    "  --documents DIR        documents directory (default $XDG_DATA_HOME/brindle)\n"
    "  --size WxH             screen size in points (default 768x1024)\n"
    "  --scale S              display scale (default 2)\n"
    "  --seed N               seed RND\n"
    "  --screenshot FILE.png  when the run or session ends, save the screen\n"
    "  --log FILE             the diagnostic log (\"-\": standard error)\n"
    "  --paste FILE           the clipboard starts with this file's text\n"
    "  --no-sound             no audio\n"
    "  --trace                each executed command's line to the log (see --log)\n"
    "  --walk                 run by the statements' executors alone (no compiled form)\n"
    "  --peer HOST:PORT       OPEN \"wifi\" connects to a peer there\n"
    "  --listen [HOST:]PORT   OPEN \"wifi\" waits for a peer there\n"
    "  --accel FILE           tilt readings from a recorded file (x y z in g per line)\n"
    "  --camera FILE|DIR      the camera sees this picture (a folder: one per frame)\n"
    "  -h, --help             show this help and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "Exit status: 0 ended, 1 interpreter error, 2 break or bad command line.\n";

namespace {

// Accepts WxH (x in either case) with both sides 1 to 16384 and nothing after, e.g. "768x1024"
// gives 768 and 1024, while "768x", "0x10" and "20000x10" fail; the outputs are untouched on
// failure.
bool ParseSize(const char* text, int& width, int& height) {
  char* end = nullptr;
  // errno is cleared once, so an out-of-range strtol (ERANGE) on either number is caught by the
  // single check after the second.
  errno = 0;
  long w = strtol(text, &end, 10);
  if (end == text || (*end != 'x' && *end != 'X')) return false;
  const char* rest = end + 1;
  long h = strtol(rest, &end, 10);
  if (end == rest || *end || errno || w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// A scale in (0, 8]: "2.5" passes, "0" and "9" fail; the negated comparison also turns down the
// NaN that strtod reads from "nan".
bool ParseScale(const char* text, double& scale) {
  char* end = nullptr;
  double s = strtod(text, &end);
  if (end == text || *end || !(s > 0 && s <= 8)) return false;
  scale = s;
  return true;
}

// strtoull would read a leading minus and negate the value, so '-' is refused by hand; the cast
// keeps only the bits that fit an unsigned.
bool ParseSeed(const char* text, std::optional<unsigned>& seed) {
  char* end = nullptr;
  errno = 0;
  unsigned long long n = strtoull(text, &end, 10);
  if (end == text || *end || errno || text[0] == '-') return false;
  seed = static_cast<unsigned>(n);
  return true;
}

}  // namespace

// Options are written into the caller's record, so its defaults stand for anything not given; on
// false the record may be partly filled.
bool ParseCliOptions(int argc, char** argv, CliOptions& options, std::string& error) {
  for (int k = 1; k < argc; ++k) {
    // This pass sees every argument, even one in an option's value slot: `--log --help` still asks
    // for help.
    options.help = options.help || strcmp(argv[k], "--help") == 0 || strcmp(argv[k], "-h") == 0;
    options.version = options.version || strcmp(argv[k], "--version") == 0;
  }
  // Nothing else is checked then, so `brindle bogus --help` helps instead of failing.
  if (options.help || options.version) return true;
  int i = 1;
  if (i < argc && strcmp(argv[i], "run") == 0) {
    if (i + 1 >= argc) {
      error = "run: missing FILE";
      return false;
    }
    options.mode = CliOptions::Mode::kRun;
    options.file = argv[i + 1];
    i += 2;
  } else if (i < argc && strcmp(argv[i], "console") == 0) {
    options.mode = CliOptions::Mode::kConsole;
    ++i;
  } else if (i < argc && argv[i][0] != '-') {
    error = std::string("unknown command ") + argv[i];
    return false;
  }
  for (; i < argc; ++i) {
    std::string option = argv[i];
    // `console FILE`: the program loaded when the console starts, before or among the options.
    if (options.mode == CliOptions::Mode::kConsole && options.file.empty() &&
        option.compare(0, 1, "-") != 0) {
      // Only the first bare word is taken; a second one goes on to the option checks and is
      // reported as an unknown option.
      options.file = option;
      continue;
    }
    if (option == "--no-sound") {
      options.noSound = true;
      continue;
    }
    if (option == "--trace") {
      options.trace = true;
      continue;
    }
    if (option == "--walk") {
      options.walk = true;
      continue;
    }
    // Every option that takes the next argument as its value.
    static const char* const kWithValue[] = {"--documents",  "--size",  "--scale", "--seed",
                                             "--screenshot", "--log",   "--paste", "--peer",
                                             "--listen",     "--accel", "--camera"};
    bool known = false;
    for (const char* name : kWithValue)
      known = known || option == name;
    if (!known) {
      error = "unknown option " + option;
      return false;
    }
    // A value-taking option in last place fails here instead of reading past argv.
    if (i + 1 >= argc) {
      error = option + ": missing value";
      return false;
    }
    // The value is taken whatever it looks like: `--log --trace` names a log file called
    // "--trace".
    const char* value = argv[++i];
    bool ok = true;
    // ParsePeerEndpoint only validates here: the record keeps the text and the parsed endpoint is
    // dropped.
    PeerEndpoint endpoint;
    // The final else is --camera, the one name of kWithValue left.
    if (option == "--documents")
      options.documents = value;
    else if (option == "--size")
      ok = ParseSize(value, options.width, options.height);
    else if (option == "--scale")
      ok = ParseScale(value, options.scale);
    else if (option == "--seed")
      ok = ParseSeed(value, options.seed);
    else if (option == "--screenshot")
      options.screenshot = value;
    else if (option == "--log")
      options.log = value;
    else if (option == "--paste")
      options.paste = value;
    else if (option == "--peer")
      ok = ParsePeerEndpoint(options.peer = value, false, endpoint);
    else if (option == "--listen")
      ok = ParsePeerEndpoint(options.listen = value, true, endpoint);
    else if (option == "--accel")
      options.accel = value;
    else
      options.camera = value;
    // The message names both, e.g. "--size: bad value 0x10".
    if (!ok) {
      error = option + ": bad value " + value;
      return false;
    }
  }
  return true;
}

namespace {

// Bounds on the graphics layer in pixels: one side, and the area (1 << 28 is 268435456).
constexpr double kMaxLayerSide = 32767;
constexpr double kMaxLayerPixels = 1 << 28;

}  // namespace

// Scales below 1 are reckoned as 1, so the layer is never counted smaller than the screen in
// points. The default 768x1024 at 2 gives 1536x2048, 3145728 pixels, and fits; 16384x16384 at 2
// gives 32768 a side and is refused.
bool ScreenFits(const CliOptions& options) {
  double scale = std::fmax(1.0, options.scale);
  double w = std::floor(options.width * scale), h = std::floor(options.height * scale);
  if (w <= kMaxLayerSide && h <= kMaxLayerSide && w * h <= kMaxLayerPixels) return true;
  fprintf(stderr,
          "brindle: --size %dx%d --scale %g is too large: RETINA ON needs a graphics layer of "
          "%.0fx%.0f pixels, at most %.0f pixels and %.0f a side\n",
          options.width, options.height, options.scale, w, h, kMaxLayerPixels, kMaxLayerSide);
  return false;
}

// POSIX calls rather than a file stream: a stream sets up the C++ locale, a tenth of a run that
// only prints.
int ReadWholeFile(const std::string& path, std::string& text) {
  // Cleared first, so after a failure text holds only what was read before it.
  text.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // An open failure returns at once with text empty.
  if (fd < 0) return errno;
  struct stat st;
  // The size only reserves room: pipes, devices and files that report no size are still read to
  // their end.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    text.reserve(static_cast<size_t>(st.st_size));
  char chunk[16384];
  int problem = 0;
  // Reads until end of file; a read interrupted by a signal is retried, and any other error stops
  // the loop with its errno kept.
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      text.append(chunk, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      problem = errno;
      break;
    }
  }
  close(fd);
  return problem;
}

bool ReadProgramFile(const std::string& path, std::string& text) {
  // The errno is turned into its text only here.
  if (int problem = ReadWholeFile(path, text)) {
    fprintf(stderr, "brindle: cannot read %s: %s\n", path.c_str(), strerror(problem));
    return false;
  }
  return true;
}
