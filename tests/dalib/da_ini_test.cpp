/*
 * Tests the INI reader and writer: parsing text into sections and keys that are looked up without
 * regard to case, typed getters that fall back to a default, setters, and the exact text ToText
 * produces. They also cover saving to and loading from the documents folder, and the tolerant
 * ParseReadable, which counts what it skips. Parse throws a DaError carrying kDaErrorInvalidData
 * on malformed input but keeps what it read before the bad line.
 */
#include "dalib/da_ini.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "dalib/da_error.h"
#include "dalib/da_file.h"

namespace {

// Reads through a 256-byte buffer, so longer values come back cut; the default "-" tells an absent
// key apart from an empty value.
std::string Get(const DaIniFile& ini, const char* section, const char* key, const char* def = "-") {
  char buffer[256];
  return ini.GetString(section, key, buffer, sizeof buffer, def);
}

// Clears first so each case parses into an empty file; returns 0 when Parse throws nothing, else
// the DaError code.
int32_t ParseError(DaIniFile& ini, const char* text) {
  try {
    ini.Clear();
    ini.Parse(text);
  } catch (const DaError& e) {
    return e.code;
  }
  return 0;
}

TEST(DaIni, LookupsIgnoreCaseOfSectionsAndKeys) {
  DaIniFile ini;
  ini.Parse("[ Saves ]\nnumSaves = 3\n[SECTION 1]\nDRIVE=65\nfileName = Hello.bas\n");
  EXPECT_EQ(ini.GetInt("saves", "NUMSAVES", 0), 3);
  EXPECT_EQ(ini.GetInt("section 1", "drive", 0), 65);
  EXPECT_EQ(Get(ini, "SECTION 1", "FILENAME"), "Hello.bas");
  EXPECT_EQ(Get(ini, "SECTION 2", "fileName"), "-");
  EXPECT_EQ(ini.SectionCount(), 2);
  char name[64] = "untouched";
  // Index 0 names the section parsed last, so the newest section comes first.
  ini.SectionName(0, name, sizeof name);
  EXPECT_STREQ(name, "SECTION 1");
  // An index past the end leaves "SECTION 1" in the buffer.
  ini.SectionName(5, name, sizeof name);
  EXPECT_STREQ(name, "SECTION 1");
}

TEST(DaIni, ValuesNumbersAndComments) {
  DaIniFile ini;
  ini.Parse(
      "; comment = ignored\n[s]\nblank =  \nempty =\ttrailing;=x\nsemi = a;b;;\nonly = ;; \n"
      "num = 12abc\nword = abc\neq = a=b\n  ; indented comment\nkey = first\nkey = second\r\n");
  // A value of only spaces counts as absent for GetInt, which returns the default.
  EXPECT_EQ(ini.GetInt("s", "blank", 7), 7);
  // The tab after '=' is skipped, and ';' or '=' inside a value is kept.
  EXPECT_EQ(Get(ini, "s", "empty"), "trailing;=x");
  // Trailing semicolons are stripped, so "a;b;;" reads as "a;b" and ";; " as an empty value.
  EXPECT_EQ(Get(ini, "s", "semi"), "a;b");
  EXPECT_EQ(Get(ini, "s", "only"), "");
  EXPECT_EQ(ini.GetInt("s", "only", 9), 9);
  EXPECT_EQ(ini.GetInt("s", "num", 0), 12);
  // A value with no leading digits gives 0 rather than the default, while "12abc" gives 12.
  EXPECT_EQ(ini.GetInt("s", "word", 5), 0);
  EXPECT_EQ(Get(ini, "s", "eq"), "a=b");
  EXPECT_EQ(Get(ini, "s", "key"), "second");  // the newest of repeated keys
  EXPECT_EQ(Get(ini, "", "comment"), "-");
  char small[4];
  // Four bytes hold "a;b" and its terminator; a size of 2 cuts "a=b" to "a".
  ini.GetString("s", "semi", small, sizeof small, "");
  EXPECT_STREQ(small, "a;b");
  ini.GetString("s", "eq", small, 2, "");
  EXPECT_STREQ(small, "a");
}

TEST(DaIni, InvalidDataKeepsWhatCameBefore) {
  DaIniFile ini;
  const struct {
    const char* text;
    int32_t code;
  } cases[] = {
      {"[s]\n=5\n", kDaErrorInvalidData},
      {"[s]\nkey =", kDaErrorInvalidData},
      {"[s]\nkey =  \t", kDaErrorInvalidData},
      {"[s]\nkey =\n", 0},
      {"[s]\nno equals\nk=v\n", kDaErrorInvalidData},
      {"[ ]\n", kDaErrorInvalidData},
      {"[]\n", kDaErrorInvalidData},
      {"[   ", kDaErrorInvalidData},
      {"[s\n]\n", kDaErrorInvalidData},
      {"[\n]\n", kDaErrorInvalidData},
      {"[a] k=v [b] j=w\n", 0},
  };
  // Failing cases include a key with no name, text ending right after '=', a line without '=', a
  // blank or unclosed header, and a header split over lines; "key =\n" and "[a] k=v [b] j=w" are
  // accepted.
  for (const auto& c : cases)
    EXPECT_EQ(ParseError(ini, c.text), c.code) << c.text;
  // The key before the bad line survives the throw.
  ParseError(ini, "[s]\ngood = 1\nbad\n");
  EXPECT_EQ(ini.GetInt("s", "good", 0), 1);
}

TEST(DaIni, RootKeysAreReadableButNotWritten) {
  DaIniFile ini;
  ini.Parse("top = 1\n[s]\nk = v\n");
  EXPECT_EQ(ini.GetInt("", "top", 0), 1);
  // A key set in the "" section is readable, but ToText writes only named sections.
  ini.SetString("", "more", "x");
  EXPECT_EQ(Get(ini, "", "more"), "x");
  EXPECT_EQ(ini.ToText(), "[ s ]\n\nk = v\n\n\n");
}

TEST(DaIni, RepeatedHeaderContinuesTheSection) {
  DaIniFile ini;
  // "[A]" matches "[a]" and continues it, so no third section is made.
  ini.Parse("[a]\nx = 1\n[b]\ny = 2\n[A]\nz = 3\n");
  EXPECT_EQ(ini.SectionCount(), 2);
  EXPECT_EQ(ini.GetInt("a", "z", 0), 3);
  EXPECT_EQ(ini.GetInt("a", "x", 0), 1);
}

TEST(DaIni, WritingFormatAndSetters) {
  DaIniFile ini;
  ini.SetInt("SAVES", "numSaves", 2);
  EXPECT_EQ(ini.ToText(), "[ SAVES ]\n\nnumSaves = 2\n\n\n");
  // Case differs but the key matches, so its value is overwritten where it stands.
  ini.SetInt("saves", "NUMSAVES", 3);  // replaces in place
  // Picks the section, formatted from the pattern, that the two-argument setters and getters below
  // use.
  ini.SelectSection("SECTION %d", 1);
  ini.SetInt("drive", 65);
  ini.SetString("fileName", "a.bas");
  EXPECT_EQ(ini.GetInt("DRIVE", 0), 65);
  ini.SetFloat("SETTINGS", "backColorR", 1.0f);
  // Sections and the keys within them are written newest first, each as "[ name ]" and "key =
  // value" with blank lines after.
  EXPECT_EQ(ini.ToText(),
            "[ SETTINGS ]\n\nbackColorR = 1.000000\n\n\n"
            "[ SECTION 1 ]\n\nfileName = a.bas\ndrive = 65\n\n\n"
            "[ SAVES ]\n\nnumSaves = 3\n\n\n");
  // A line break in a value must not split its line.
  ini.SetString("SECTION 1", "title", "two\nlines");
  DaIniFile back;
  back.Parse(ini.ToText().c_str());
  // The line break comes back as a space, so the value stays on its line.
  EXPECT_EQ(Get(back, "SECTION 1", "title"), "two lines");
}

TEST(DaIni, LoadSaveReversesAndTwiceRestoresOrder) {
  char pattern[] = "/tmp/brindle-ini-XXXXXX";
  std::filesystem::path docs = mkdtemp(pattern);
  DaFileSetDocumentsDir(docs.c_str());
  const char* text = "[ A ]\n\nk1 = 1\nk2 = 2\n\n\n[ B ]\n\nk3 = 3\n\n\n";
  DaFileSave("t.ini", text, static_cast<int32_t>(strlen(text)));
  DaIniFile ini;
  // Save with no name writes back to t.ini, the file last loaded.
  ini.Load("t.ini");
  ini.Save();
  ini.Load("t.ini");
  // The first Save wrote the loaded order, newest first, so reloading that reversed text gives the
  // original order.
  EXPECT_EQ(ini.ToText(), "[ A ]\n\nk1 = 1\nk2 = 2\n\n\n[ B ]\n\nk3 = 3\n\n\n");
  ini.Save();
  ini.Load("t.ini");
  // The second Save wrote the original order, which loads reversed.
  EXPECT_EQ(ini.ToText(), "[ B ]\n\nk3 = 3\n\n\n[ A ]\n\nk2 = 2\nk1 = 1\n\n\n");
  int32_t code = 0;
  try {
    ini.Load("missing.ini");
  } catch (const DaError& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 2);
  // A load that throws "not found" (code 2) leaves no sections.
  EXPECT_EQ(ini.SectionCount(), 0);
  std::filesystem::remove_all(docs);
}

TEST(DaIni, LongItemsAreCutWhileParsing) {
  // A 1 MiB value and a 5000-character key; a 4096-byte buffer shows the cut to 1023 happens while
  // parsing, not in GetString.
  std::string text = "[s]\nk = " + std::string(1 << 20, 'v') + "\n" + std::string(5000, 'K') + " = 1\n";
  DaIniFile ini;
  ini.Parse(text.c_str());
  char buffer[4096];
  ini.GetString("s", "k", buffer, sizeof buffer, "");
  EXPECT_EQ(strlen(buffer), 1023u);
  EXPECT_EQ(ini.GetInt("s", std::string(1023, 'K').c_str(), 0), 1);
}

}  // namespace

namespace {

// A damaged file is read past what cannot be read: every readable key survives.
TEST(DaIni, ReadableParseSkipsWhatCannotBeRead) {
  // Each case counts skipped items: the byte-order mark is one, "no equals" and "=5" two, the two
  // NUL bytes two, the unclosed "[b" header one, and the blank "[ ]" header one.
  const struct {
    std::string text;
    int32_t skipped;
  } cases[] = {
      {"[a]\nk = 1\n[b]\nj = 2\n", 0},
      {"\xEF\xBB\xBF[a]\nk = 1\n[b]\nj = 2\n", 1},
      {"[a]\nk = 1\nno equals\n=5\n[b]\nj = 2\n", 2},
      {std::string("[a]\nk = 1\n\0\0[b]\nj = 2\n", 22), 2},
      {"[a]\nk = 1\n[b\nj = 2\n", 1},
      {"[a]\nk = 1\n[b]\n[ ]\nx = lost\n[b]\nj = 2\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DaIniFile ini;
    // Takes a length, so NUL bytes inside the text are parsed past rather than ending it.
    EXPECT_EQ(ini.ParseReadable(c.text.data(), c.text.size()), c.skipped);
    EXPECT_EQ(ini.GetInt("a", "k", 0), 1);
    EXPECT_EQ(ini.GetInt("b", "j", 0), 2);
    // The key under the blank header is dropped, not added to the section before it.
    EXPECT_EQ(ini.GetInt("b", "x", 0), 0);
    EXPECT_EQ(ini.SectionCount(), 2);
  }
}

}  // namespace
