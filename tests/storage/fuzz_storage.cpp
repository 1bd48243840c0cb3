// Seeded random inputs for the INI parser, the program-file splitter and the PASTE converter.
// Built with AddressSanitizer and UBSan: any overrun, leak or undefined step fails the run.
// Usage: fuzz_storage SEED [ROUNDS]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "app/store/program_text.h"
#include "dalib/da_error.h"
#include "dalib/da_ini.h"
#include "interp/storage_host.h"

namespace {

// Pieces that reach every branch of the parsers, mixed with random bytes.
const char* const kPieces[] = {"[",        "]",         "[ SAVES ]",  "=",     " = ",     ";",      ";;",
                               "\n",       "\r",        "\r\n",       "\n\r",  " ",       "\t",     "key",
                               "numSaves", "SECTION 1", "IF A THEN ", "ELSE ", "THEN",    ":",      "\"",
                               "123",      "\xc2\xa0",  "\xc1",       "\x80",  "GOTO 10", "PRINT 1"};

std::string RandomText(std::mt19937& rng) {
  std::string text;
  size_t pieces = rng() % 64;
  for (size_t i = 0; i < pieces; ++i) {
    switch (rng() % 5) {
      case 0:
        text += static_cast<char>(rng() % 256);
        break;
      case 1:
        if (rng() % 50 == 0) text += std::string(1000 + rng() % 3000, static_cast<char>('a' + rng() % 26));
        break;
      default:
        text += kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
    }
  }
  return text;
}

bool Fail(const char* what, const std::string& text) {
  fprintf(stderr, "fuzz_storage: %s for input of %zu bytes\n", what, text.size());
  return false;
}

// Parses; a document that parses writes text that parses back to the same document.
bool CheckIni(const std::string& text) {
  DaIniFile ini;
  try {
    ini.Parse(text.c_str());
  } catch (const DaError& e) {
    if (e.code != kDaErrorInvalidData) return Fail("unexpected error code", text);
    return true;
  }
  std::string written = ini.ToText();
  DaIniFile again;
  try {
    again.Parse(written.c_str());
    DaIniFile twice;
    twice.Parse(again.ToText().c_str());
    if (twice.ToText() != written) return Fail("INI round trip changed the document", text);
  } catch (const DaError&) {
    return Fail("written INI text does not parse", text);
  }
  return true;
}

bool CheckProgram(const std::string& text) {
  for (bool raw : {false, true})
    for (const std::string& line : SplitProgramLines(text.data(), text.size(), raw))
      if (line.size() > kMaxProgramLine) return Fail("program line longer than 255", text);
  for (const std::string& command : PasteCommandTexts(text))
    if (command.empty() || command.size() > 1023) return Fail("bad pasted command", text);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned seed = argc > 1 ? static_cast<unsigned>(strtoul(argv[1], nullptr, 10)) : 1;
  int rounds = argc > 2 ? atoi(argv[2]) : 20000;
  std::mt19937 rng(seed);
  for (int i = 0; i < rounds; ++i) {
    std::string text = RandomText(rng);
    if (!CheckIni(text) || !CheckProgram(text)) return 1;
  }
  printf("fuzz_storage: %d inputs, seed %u\n", rounds, seed);
  return 0;
}
