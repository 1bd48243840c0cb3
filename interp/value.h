#pragma once
// Value: a BASIC number (double) or string; also the variable record that carries an array.
// A payload is written into a Value only through SetNumber/SetText/MoveText/AppendText/CopyValue
// below (arithmetic may update a number that is already one in place), and the string limit is
// tested only by FitsStringLimit.

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Longest string a program can build (joining, SPC/TAB); longer results are "Invalid Argument"
// instead of exhausting memory.
constexpr size_t kMaxStringLength = size_t{1} << 24;

// The elements of a DIMmed array, stored flat in row-major order (the last subscript varies
// fastest). Only the array's own type of payload is used.
struct ArrayData {
  int32_t rank = 0;  // 0 after a re-DIM that failed: every subscript is then out of range
  int32_t dims[4] = {};
  // The numbers of a one-subscript array (0 for other ranks and texts), so that the hot element code
  // bounds a subscript with one unsigned comparison.
  uint64_t count1 = 0;
  double end1 = 0;  // count1 + 1, for a bound tested on the subscript itself
  std::vector<double> numbers;
  std::vector<std::string> texts;
};

// Subscripts as the element rules read them: truncated toward zero to 32 bits, saturating.
inline int32_t TruncateToInt32(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(x);
}

struct Value {
  uint32_t nameHash = 0;  // a variable's HashName; 0 in results
  bool isArray = false;   // an array variable: its payload is not a readable value
  bool isString = false;
  double number = 0;
  std::string text;
  std::unique_ptr<ArrayData> array;  // set for arrays only
};

inline void SetNumber(Value& v, double number) {
  v.isString = false;
  v.number = number;
}
inline void SetText(Value& v, std::string_view text) {
  v.isString = true;
  v.text.assign(text.data(), text.size());
}
// count copies of c (SPC, TAB).
inline void SetText(Value& v, size_t count, char c) {
  v.isString = true;
  v.text.assign(count, c);
}
// Takes over the text of a temporary (no copy of the bytes).
inline void MoveText(Value& v, std::string& text) {
  v.isString = true;
  v.text.swap(text);
}
// The one test of the string limit: a string of this many bytes may be built.
inline bool FitsStringLimit(size_t length) {
  return length <= kMaxStringLength;
}
// Appends piece to a string value; false, leaving it unchanged, when the result would pass the
// limit.
inline bool AppendText(Value& v, std::string_view piece) {
  if (!FitsStringLimit(v.text.size() + piece.size())) return false;
  v.isString = true;
  v.text.append(piece.data(), piece.size());
  return true;
}
// Appends to a string value whose whole result the caller has already checked with
// FitsStringLimit (a sum of several pieces checks its total once).
inline void AppendCheckedText(Value& v, std::string_view piece) {
  v.text.append(piece.data(), piece.size());
}
// The payload of source, of whichever type, into target (names and arrays are not copied).
inline void CopyValue(Value& target, const Value& source) {
  if (source.isString)
    SetText(target, source.text);
  else
    SetNumber(target, source.number);
}

// The interpreter's variables. Records live in a deque so that a Value* stays valid while more
// variables are created; an open-addressing table keyed by name hash finds them in one probe.
struct VariableSlot {
  uint32_t hash = 0;
  Value* value = nullptr;  // null: free slot
};
struct Variables {
  std::deque<Value> records;            // in order of first use
  std::vector<VariableSlot> table{64};  // size is a power of two, at most half full
  // Counts resets (pointers into records die with one) and scalars turned into arrays by DIM.
  uint32_t generation = 0;
};
