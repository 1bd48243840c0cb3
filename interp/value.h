#pragma once
// Value: a BASIC number (double) or string; also the variable and array-node record.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "dalib/da_array.h"

struct Value {
  uint32_t nameHash = 0;  // a variable's HashName; 0 in elements and results
  bool isArray = false;   // an array node: elements hold the next level
  bool isString = false;
  double number = 0;
  std::string text;
  std::vector<Value> elements;
};

// The interpreter's variables: appended in order of first use, found by name hash.
struct Variables {
  DaArray<Value> list{8};
  std::unordered_map<uint32_t, int32_t> index;  // nameHash -> position in list
};
