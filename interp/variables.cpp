// The variable list: records in order of first use, found through an open-addressing table by
// name hash (equal hashes denote one variable). Arrays keep their elements flat.
#include "interp/variables.h"

#include <cmath>
#include <cstring>

#include "interp/errors.h"
#include "interp/interpreter.h"

namespace {

// Linear probing from hash & mask to the first free slot; the loop ends because AddVariable keeps
// the table at most half full. No duplicate check: callers insert only a hash that lookup missed.
void Insert(std::vector<VariableSlot>& table, uint32_t hash, Value* value) {
  size_t mask = table.size() - 1;
  size_t i = hash & mask;
  while (table[i].value)
    i = (i + 1) & mask;
  table[i] = {hash, value};
}

// Doubles the table and reinserts every record by its nameHash; the Values stay where they are in
// the deque, so only the slots change.
void GrowTable(Variables& vars) {
  std::vector<VariableSlot> bigger(vars.table.size() * 2);
  for (Value& v : vars.records)
    Insert(bigger, v.nameHash, &v);
  vars.table.swap(bigger);
}

// Position of an element in the flat store, or -1 after raising error 11.
int64_t ElementIndex(Interpreter& interp, const Value& var, const int32_t* subscripts, int n) {
  const ArrayData* a = var.array.get();
  int rank = a ? a->rank : 0;
  int64_t index = 0;
  for (int j = 0; j < n; ++j) {
    // A leaf has no next level, so surplus subscripts fail here like bad ones.
    if (j >= rank || subscripts[j] < 1 || subscripts[j] > a->dims[j]) {
      RaiseError(interp, kErrArrayBounds);
      return -1;
    }
    // Row-major and one-based: with dims {3, 4}, subscripts (2, 3) give (0*3 + 1)*4 + 2 = 6.
    index = index * a->dims[j] + (subscripts[j] - 1);
  }
  if (n < rank) {  // the record reached is an array node
    RaiseError(interp, kErrArrayBounds);
    return -1;
  }
  return index;
}

}  // namespace

Value* AddVariable(Interpreter& interp, const char* name, uint32_t hash, bool create) {
  Variables& vars = interp.variables;
  // Without create, one shared static record is returned, reset to 0 on every call so that a value
  // written through an earlier pointer is not read back.
  if (!create) {
    static Value empty;
    SetNumber(empty, 0.0);
    return &empty;
  }
  // The table grows before the new record exists, so GrowTable's pass cannot insert it a second
  // time. With 64 slots the 33rd variable triggers it: (32 + 1) * 2 = 66 > 64.
  if ((vars.records.size() + 1) * 2 > vars.table.size()) GrowTable(vars);
  Value& v = vars.records.emplace_back();
  v.nameHash = hash;
  size_t length = name ? strlen(name) : 0;
  // A name ending in "$" makes a string variable; a null or empty name makes a number.
  v.isString = length > 0 && name[length - 1] == '$';
  Insert(vars.table, hash, &v);
  return &v;
}

void ClearVariables(Interpreter& interp) {
  Variables& vars = interp.variables;
  // The records go first, and the slots still point into them until the table is reset below.
  vars.records.clear();
  StartVariableGeneration(interp);
  vars.table.assign(64, VariableSlot{});
}

bool ReadElement(Interpreter& interp, const Value& var, const int32_t* subscripts, int n, Value& result) {
  int64_t i = ElementIndex(interp, var, subscripts, n);
  if (i < 0) return false;
  if (var.isString)
    SetText(result, var.array->texts[static_cast<size_t>(i)]);
  else
    SetNumber(result, var.array->numbers[static_cast<size_t>(i)]);
  return true;
}

bool WriteElement(Interpreter& interp, Value& var, const int32_t* subscripts, int n, const Value& value) {
  int64_t i = ElementIndex(interp, var, subscripts, n);
  if (i < 0) return false;
  if (var.isString)
    var.array->texts[static_cast<size_t>(i)] = value.text;
  else
    var.array->numbers[static_cast<size_t>(i)] = value.number;
  return true;
}

bool MoveElement(Interpreter& interp, Value& var, const int32_t* subscripts, int n, Value& value) {
  int64_t i = ElementIndex(interp, var, subscripts, n);
  if (i < 0) return false;
  // Swap, not copy: value.text comes back holding the element's previous text.
  if (var.isString)
    var.array->texts[static_cast<size_t>(i)].swap(value.text);
  else
    var.array->numbers[static_cast<size_t>(i)] = value.number;
  return true;
}

// Stores into numbers whatever var.isString says, so var must be a numeric array.
bool WriteNumberElement(Interpreter& interp, Value& var, const int32_t* subscripts, int n, double number) {
  int64_t i = ElementIndex(interp, var, subscripts, n);
  if (i < 0) return false;
  var.array->numbers[static_cast<size_t>(i)] = number;
  return true;
}

void BuildArray(Value& var, const int32_t* dims, int rank) {
  auto a = std::make_unique<ArrayData>();
  size_t total = 1;
  for (int j = 0; j < rank; ++j) {
    a->dims[j] = dims[j];
    total *= static_cast<size_t>(dims[j]);
  }
  if (var.isString)
    a->texts.resize(total);
  else
    a->numbers.assign(total, 0.0);
  a->rank = rank;
  // Only a numeric one-subscript array gets count1: DIM A(10) gives count1 10 and end1 11.
  a->count1 = rank == 1 && !var.isString ? static_cast<uint64_t>(dims[0]) : 0;
  a->end1 = static_cast<double>(a->count1) + 1.0;
  var.array = std::move(a);
}
