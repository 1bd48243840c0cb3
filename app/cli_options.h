#pragma once
// The command line, parsed into one record: `brindle [run FILE | console [FILE]] [options]`.

#include <optional>
#include <string>

struct CliOptions {
  enum class Mode { kDefault, kRun, kConsole };
  Mode mode = Mode::kDefault;
  std::string file;       // the program of `run`, or loaded by `console FILE`
  std::string documents;  // --documents DIR; empty: $XDG_DATA_HOME/brindle
  int width = 768;        // --size WxH, points
  int height = 1024;
  double scale = 2;  // --scale S
  // --seed N; without it the engine seeds RND from the clock
  std::optional<unsigned> seed;
  std::string screenshot;  // --screenshot FILE.png, written when the run or session ends
  std::string log;         // --log FILE ("-" for stderr); empty: the log is off
  std::string paste;       // --paste FILE: the clipboard's text
  bool noSound = false;    // --no-sound
  std::string peer;        // --peer HOST:PORT: the "wifi" file connects there
  std::string listen;      // --listen [HOST:]PORT: the "wifi" file waits for a peer there
  std::string accel;       // --accel FILE: recorded tilt readings instead of the sensor
  std::string camera;      // --camera FILE|DIR: pictures instead of the camera
  bool help = false;       // --help, -h: print kCliUsage and stop
  bool version = false;    // --version: print the version and stop
  bool trace = false;      // --trace: each executed command's line to the log (see --log)
  bool walk = false;       // --walk: the executors alone, no decoded or compiled form
};

// Fills options from argv; false with a one-line message in error for a bad command line.
// --help and --version win wherever they stand, so `brindle run --help` helps.
bool ParseCliOptions(int argc, char** argv, CliOptions& options, std::string& error);
extern const char* const kCliUsage;  // the whole --help text

// The largest graphics layer is the one of RETINA ON: a screen whose layer cannot be made at that
// scale is refused (with the reason on stderr) before anything runs.
bool ScreenFits(const CliOptions& options);
// The text of a program file named on the command line; false (with the reason on stderr) when
// it cannot be read.
bool ReadProgramFile(const std::string& path, std::string& text);
// The whole file at path into text: 0, or the errno of the failure (text then holds what was read).
int ReadWholeFile(const std::string& path, std::string& text);
