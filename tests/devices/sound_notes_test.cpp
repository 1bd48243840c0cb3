// The note table and the reading of PLAY's note strings.
#include <gtest/gtest.h>

#include <string>

#include "interp/play_notes.h"

namespace {

// Row 0 is the rest, named by a single blank, with tone -1; the named notes run from C5 down to
// C1#.
TEST(NoteTable, RowsInTableOrderWithTheirToneAndPitch) {
  EXPECT_STREQ(kNoteTable[0].name, " ");
  EXPECT_EQ(kNoteTable[0].tone, -1);
  EXPECT_STREQ(kNoteTable[1].name, "C5");
  EXPECT_STREQ(kNoteTable[kNoteRows - 1].name, "C1#");
  struct Case {
    const char* name;
    int32_t tone;
    float pitch;
  };
  // Each name maps to one of four tones played at a pitch factor, e.g. C4 and C5 share tone 3 at
  // 1.0 and 2.0, and the letter may be lower case.
  const Case cases[] = {
      {"C4", 3, 1.0f},        {"c4", 3, 1.0f},        {"C5", 3, 2.0f},        {"c4#", 3, 1.0666667f},
      {"B5#", 3, 1.9166666f}, {"G5#", 3, 1.5833334f}, {"A4", 0, 1.6916667f},  {"C3", 0, 1.0f},
      {"e3", 0, 1.2666667f},  {"G3#", 1, 1.5833334f}, {"C2", 1, 1.0f},        {"F2#", 1, 1.4166666f},
      {"G1#", 2, 1.5833334f}, {"C1", 2, 1.0f},        {"D1#", 2, 1.1916667f}, {"B2", 2, 1.9f},
  };
  for (const Case& c : cases) {
    const NoteRow* row = FindNote(c.name);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->tone, c.tone) << c.name;
    EXPECT_FLOAT_EQ(row->pitch, c.pitch) << c.name;
  }
  // Only a whole-name match counts: surrounding blanks, extra characters, an empty name, and G2#,
  // which has no row, all return null.
  for (const char* unknown : {"G2#", "E4#", "H4", "C6", "C", " C4", "C4 ", "", "C44", "  "})
    EXPECT_EQ(FindNote(unknown), nullptr) << '"' << unknown << '"';
}

TEST(NoteTable, EveryNameIsUnique) {
  // Each row's own name finds that same row, so no earlier row shadows it.
  for (int32_t i = 0; i < kNoteRows; ++i)
    EXPECT_EQ(FindNote(kNoteTable[i].name), &kNoteTable[i]);
}

// Brackets each field so that empty and blank fields can be told apart.
std::string Fields(std::string_view text) {
  std::string out;
  std::string_view field;
  while (NextNoteField(text, field))
    out += "[" + std::string(field) + "]";
  return out;
}

TEST(PlayString, FieldsSkipEmptiesKeepSpacesAndSplitLongOnes) {
  EXPECT_EQ(Fields("C4,4, ,4"), "[C4][4][ ][4]");
  EXPECT_EQ(Fields(",,C4,,4,,"), "[C4][4]");
  EXPECT_EQ(Fields("C4, 4"), "[C4][ 4]");
  EXPECT_EQ(Fields(""), "");
  EXPECT_EQ(Fields(",,,"), "");
  std::string longField(70, 'x');
  // A 70-character field comes back as 63 characters and then the other 7.
  EXPECT_EQ(Fields(longField + ",4"), "[" + std::string(63, 'x') + "][xxxxxxx][4]");
}

struct ParseCase {
  const char* text;
  bool ok;
  // Notes appended before ParseNotes stopped, even when it failed.
  int32_t queued;
};

TEST(PlayString, ParsesPairsAndKeepsTheNotesBeforeAFault) {
  const ParseCase cases[] = {
      {"C4,4,E4,4,G4,2, ,4,C5,1", true, 5},
      {"c4#,8", true, 1},
      {"C4, 4", true, 1},    // atof skips the blank
      {"C4,32", true, 1},    // 1/32 s is the shortest
      {"C4,4abc", true, 1},  // atof reads the leading number
      {"", true, 0},
      {"C4,4,X9,4", false, 1},   // unknown name
      {"C4,4, C4,4", false, 1},  // a blank before the name
      {"C4,4,E4", false, 1},     // missing duration
      {"C4,0", false, 0},
      {"C4,-4", false, 0},
      {"C4,33", false, 0},
      {"C4,abc", false, 0},
      {"C4,nan", false, 0},
      {"G2#,4", false, 0},
  };
  for (const ParseCase& c : cases) {
    DaArray<Note> notes;
    EXPECT_EQ(ParseNotes(c.text, notes), c.ok) << c.text;
    EXPECT_EQ(notes.Count(), c.queued) << c.text;
  }
}

TEST(PlayString, NotesCarryToneRateAndDuration) {
  DaArray<Note> notes;
  // Durations are reciprocals of the value: 4 gives 0.25 s, 2 gives 0.5 s and 0.5 gives 2 s; the
  // blank name queues a rest.
  ASSERT_TRUE(ParseNotes("C4,4, ,2,a4#,0.5", notes));
  ASSERT_EQ(notes.Count(), 3);
  EXPECT_EQ(notes[0].tone, 3);
  EXPECT_FLOAT_EQ(notes[0].pitch, 1.0f);
  EXPECT_DOUBLE_EQ(notes[0].duration, 0.25);
  EXPECT_EQ(notes[1].tone, -1);  // the rest
  EXPECT_DOUBLE_EQ(notes[1].duration, 0.5);
  EXPECT_EQ(notes[2].tone, 0);
  EXPECT_FLOAT_EQ(notes[2].pitch, 1.7833333f);
  EXPECT_DOUBLE_EQ(notes[2].duration, 2.0);
}

}  // namespace
