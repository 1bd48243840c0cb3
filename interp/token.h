#pragma once
// Tokens of one program line, and the ids of the statement keywords.

#include <cstdint>
#include <string>

#include "interp/statements.h"

enum TokenType : int32_t {
  kPunctuation = 0,  // one of "+-*^/%=;(),><[]:&$", or an unterminated string literal
  kNumber = 2,
  kKeyword = 3,  // also the line-number label marker (keyword id 19)
  kFunction = 4,
  kName = 5,
  kString = 6,
};

// Statement ids: the keyword ids, plus 0 (assignment) and 19 (label), from the statement list.
#define BRINDLE_STATEMENT_ID(name, id, word, executor, pipelined) kId##name = id,
enum KeywordId : int32_t { BRINDLE_STATEMENTS(BRINDLE_STATEMENT_ID) };
#undef BRINDLE_STATEMENT_ID

// One more than the largest statement id: the size of the tables indexed by id.
constexpr int32_t kIdCount = [] {
  int32_t largest = 0;
#define BRINDLE_STATEMENT_MAX(name, id, word, executor, pipelined) largest = id > largest ? id : largest;
  BRINDLE_STATEMENTS(BRINDLE_STATEMENT_MAX)
#undef BRINDLE_STATEMENT_MAX
  return largest + 1;
}();

struct Token {
  std::string text;   // a string literal without its quotes; a function as the table writes it
  uint32_t hash = 0;  // HashName(text)
  int32_t type = kPunctuation;
  int32_t keywordId = 0;
  int32_t functionId = 0;
  double number = 0;              // a Number token's value, converted once when the line is tokenized
  mutable int32_t compiled = -1;  // the evaluator's cache entry for an expression starting here
};
