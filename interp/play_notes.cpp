// The note table and PLAY's note strings.
#include "interp/play_notes.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

namespace {

// Rates of the pitch classes over the sample's C.
constexpr float kC = 1.0f, kCs = 1.0666667f, kD = 1.125f, kDs = 1.1916667f, kE = 1.2666667f, kF = 1.3333334f,
                kFs = 1.4166666f, kG = 1.5f, kGs = 1.5833334f, kA = 1.6916667f, kAs = 1.7833333f, kB = 1.9f,
                kBs = 1.9166666f, kUpperC = 2.0f;

// A field is cut at this many bytes, so ParseNotes' buffer of kFieldMax + 1 always holds a field
// and its terminating zero.
constexpr size_t kFieldMax = 63;

}  // namespace

// Indexed by NoteRow::tone 0..3; the rest row's -1 has no name here.
const char* const kToneNames[4] = {"Tone", "Tone2", "Tone3", "Tone4"};

// The octave digit goes up at G#, sharps follow the digit, and tone 2 writes its G sharp "G1#".
// clang-format off
const NoteRow kNoteTable[kNoteRows] = {
    {" ", 0.0f, -1},
    {"C5", kUpperC, 3}, {"B5", kB, 3}, {"A5", kA, 3}, {"G4", kG, 3}, {"F4", kF, 3}, {"E4", kE, 3},
    {"D4", kD, 3}, {"C4", kC, 3}, {"B5#", kBs, 3}, {"A5#", kAs, 3}, {"G5#", kGs, 3}, {"F4#", kFs, 3},
    {"D4#", kDs, 3}, {"C4#", kCs, 3},
    {"B4", kB, 0}, {"A4", kA, 0}, {"G3", kG, 0}, {"F3", kF, 0}, {"E3", kE, 0}, {"D3", kD, 0},
    {"C3", kC, 0}, {"B4#", kBs, 0}, {"A4#", kAs, 0}, {"G4#", kGs, 0}, {"F3#", kFs, 0}, {"D3#", kDs, 0},
    {"C3#", kCs, 0},
    {"B3", kB, 1}, {"A3", kA, 1}, {"G2", kG, 1}, {"F2", kF, 1}, {"E2", kE, 1}, {"D2", kD, 1},
    {"C2", kC, 1}, {"B3#", kBs, 1}, {"A3#", kAs, 1}, {"G3#", kGs, 1}, {"F2#", kFs, 1}, {"D2#", kDs, 1},
    {"C2#", kCs, 1},
    {"B2", kB, 2}, {"A2", kA, 2}, {"G1", kG, 2}, {"F1", kF, 2}, {"E1", kE, 2}, {"D1", kD, 2},
    {"C1", kC, 2}, {"B2#", kBs, 2}, {"A2#", kAs, 2}, {"G1#", kGs, 2}, {"F1#", kFs, 2}, {"D1#", kDs, 2},
    {"C1#", kCs, 2},
};
// clang-format on

const NoteRow* FindNote(std::string_view name) {
  for (const NoteRow& row : kNoteTable) {
    // The length test comes first because strncasecmp over name.size() alone would let "C" match
    // "C5"; with duplicates the earlier row wins.
    if (std::strlen(row.name) == name.size() && strncasecmp(row.name, name.data(), name.size()) == 0)
      return &row;
  }
  return nullptr;
}

// Example: ",,C4,8" gives start 2, field "C4" and leaves "8"; the next call finds no comma,
// returns "8" and leaves text empty.
bool NextNoteField(std::string_view& text, std::string_view& field) {
  size_t start = text.find_first_not_of(',');
  if (start == std::string_view::npos) {
    text = {};
    return false;
  }
  text.remove_prefix(start);
  size_t end = text.find(',');
  if (end == std::string_view::npos) end = text.size();
  // The cut piece keeps no comma, so the next call returns the remainder of the same field.
  if (end > kFieldMax) {
    field = text.substr(0, kFieldMax);
    text.remove_prefix(kFieldMax);
    return true;
  }
  field = text.substr(0, end);
  // Without a comma, end is the full size and the whole text is used up.
  text.remove_prefix(end < text.size() ? end + 1 : end);
  return true;
}

bool ParseNotes(std::string_view text, DaArray<Note>& notes) {
  std::string_view field;
  while (NextNoteField(text, field)) {
    const NoteRow* row = FindNote(field);
    if (!row || !NextNoteField(text, field)) return false;
    // atof needs a zero-terminated string, which a string_view does not provide.
    char buffer[kFieldMax + 1];
    std::memcpy(buffer, field.data(), field.size());
    buffer[field.size()] = '\0';
    double d = std::atof(buffer);
    // The negated test also rejects NaN; text that is not a number reads as 0 and fails.
    if (!(d > 0 && d <= 32)) return false;
    Note* note = notes.Append();
    note->tone = row->tone;
    note->pitch = row->pitch;
    // Example: "C4,4" gives d = 4 and a 0.25-second note at speed 1.
    note->duration = 1.0 / d;
  }
  return true;
}
