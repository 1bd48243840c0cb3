#include "app/cli_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const kCliUsage =
    "usage: brindle [run FILE | console] [options]\n"
    "  --documents DIR  --size WxH  --scale S  --seed N  --screenshot FILE.png  --log FILE\n"
    "  --paste FILE  --no-sound  --trace\n";

namespace {

bool ParseSize(const char* text, int& width, int& height) {
  char* end = nullptr;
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

bool ParseScale(const char* text, double& scale) {
  char* end = nullptr;
  double s = strtod(text, &end);
  if (end == text || *end || !(s > 0 && s <= 8)) return false;
  scale = s;
  return true;
}

bool ParseSeed(const char* text, unsigned& seed) {
  char* end = nullptr;
  errno = 0;
  unsigned long long n = strtoull(text, &end, 10);
  if (end == text || *end || errno || text[0] == '-') return false;
  seed = static_cast<unsigned>(n);
  return true;
}

}  // namespace

bool ParseCliOptions(int argc, char** argv, CliOptions& options, std::string& error) {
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
  }
  for (; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--no-sound") {
      options.noSound = true;
      continue;
    }
    if (option == "--trace") {
      options.trace = true;
      continue;
    }
    static const char* const kWithValue[] = {"--documents",  "--size", "--scale", "--seed",
                                             "--screenshot", "--log",  "--paste"};
    bool known = false;
    for (const char* name : kWithValue)
      known = known || option == name;
    if (!known) {
      error = "unknown option " + option;
      return false;
    }
    if (i + 1 >= argc) {
      error = option + ": missing value";
      return false;
    }
    const char* value = argv[++i];
    bool ok = true;
    if (option == "--documents")
      options.documents = value;
    else if (option == "--size")
      ok = ParseSize(value, options.width, options.height);
    else if (option == "--scale")
      ok = ParseScale(value, options.scale);
    else if (option == "--seed")
      ok = options.hasSeed = ParseSeed(value, options.seed);
    else if (option == "--screenshot")
      options.screenshot = value;
    else if (option == "--log")
      options.log = value;
    else
      options.paste = value;
    if (!ok) {
      error = option + ": bad value " + value;
      return false;
    }
  }
  return true;
}
