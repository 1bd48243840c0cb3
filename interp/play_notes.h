#pragma once
// The note table and the reading of PLAY's note strings: "name,duration,name,duration,...".

#include <cstdint>
#include <string_view>

#include "dalib/da_array.h"
#include "interp/sound_engine.h"

struct NoteRow {
  char name[4];  // held in the row: a table of pointers is relocated at every start
  float pitch;   // playback rate of the tone's sample
  int32_t tone;  // -1: the rest row " "
};

constexpr int32_t kNoteRows = 54;
extern const NoteRow kNoteTable[kNoteRows];
// The samples by tone index.
extern const char* const kToneNames[4];

// The first row whose name equals the text without regard to case, or null.
const NoteRow* FindNote(std::string_view name);

// Splits text at commas: skips leading commas, returns the next field (at most 63 bytes; a longer
// one continues in the next field) and moves text past the comma after it. Spaces belong to the
// field. False when nothing is left.
bool NextNoteField(std::string_view& text, std::string_view& field);

// Appends a note per name/duration pair. Stops at the first faulty pair (unknown name, missing
// duration, duration outside (0, 32]) and returns false; the notes before it stay appended.
bool ParseNotes(std::string_view text, DaArray<Note>& notes);
