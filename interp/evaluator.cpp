// The expression evaluator: recursive descent straight over the command's tokens, computing as
// it goes. Each level is entered with its first token already read and returns with the token
// that ended it read (the current token); only Evaluate itself pushes that token back.
#include "interp/evaluator.h"

#include <cmath>
#include <cstring>

#include "interp/builtins.h"
#include "interp/errors.h"
#include "interp/expr_cache.h"
#include "interp/interpreter.h"
#include "interp/operators.h"
#include "interp/tokenizer.h"
#include "interp/variables.h"

namespace {

bool Relation(Interpreter& in, Value& result);

// More tokens follow in the statement.
inline bool MoreTokens(const Interpreter& in) {
  return in.tokenIndex < in.current->tokens.Count();
}

inline bool IsTrue(const Value& v) {
  return v.isString || v.number != 0;  // a string counts as true; its bytes are never a number
}

bool Fail(Interpreter& in, int32_t code) {
  RaiseError(in, code);
  return false;
}

bool ApplyStrings(Interpreter& in, char op, Value& left, const Value& right) {
  if (op == '+') {
    return AppendText(left, right.text) || Fail(in, kErrInvalidArgument);
  }
  int c = strcmp(left.text.c_str(), right.text.c_str());
  bool truth;
  switch (op) {
    case '<':
      truth = c < 0;
      break;
    case '>':
      truth = c > 0;
      break;
    case '=':
      truth = c == 0;
      break;
    case 'N':
      truth = c != 0;
      break;
    case 'L':
      truth = c <= 0;
      break;
    case 'G':
      truth = c >= 0;
      break;
    default:
      return Fail(in, kErrSyntax);
  }
  SetNumber(left, truth ? 1.0 : 0.0);
  return true;
}

[[gnu::always_inline]] inline bool Apply(Interpreter& in, char op, Value& left, const Value& right) {
  if (left.isString != right.isString) return Fail(in, kErrSyntax);
  if (left.isString) return ApplyStrings(in, op, left, right);
  double a = left.number, b = right.number;
  switch (op) {
#define BRINDLE_APPLY(name, written)  \
  case written:                       \
    left.number = Number##name(a, b); \
    return true;
    BRINDLE_OPERATORS(BRINDLE_APPLY)
#undef BRINDLE_APPLY
  }
  return Fail(in, kErrSyntax);
}

// Subscripts after "(": full expressions, numbers, at most four.
bool Subscripts(Interpreter& in, int32_t* subs, int& n) {
  n = 0;
  for (;;) {
    if (!MoreTokens(in)) return Fail(in, kErrSyntax);
    Value v;
    Evaluate(in, v);
    if (in.errorCode) return false;
    if (v.isString) return Fail(in, kErrSyntax);
    subs[n++] = TruncateToInt32(v.number);
    NextToken(in);
    if (IsOp(in, ')')) return true;
    if (!IsOp(in, ',')) return Fail(in, kErrSyntax);
    if (n == 4) return Fail(in, kErrArrayTooDeep);
  }
}

bool ReadArrayElement(Interpreter& in, const Value& var, Value& result) {
  int32_t subs[4];
  int n;
  if (!Subscripts(in, subs, n) || !ReadElement(in, var, subs, n, result)) return false;
  NextToken(in);
  return true;
}

[[gnu::always_inline]] inline bool ReadVariable(Interpreter& in, Value& result) {
  Value* var = FindVariable(in, in.tokenText, in.tokenHash, true);
  NextToken(in);
  if (IsOp(in, '(')) return ReadArrayElement(in, *var, result);
  if (var->isArray) return Fail(in, kErrArrayBounds);
  if (var->isString)
    SetText(result, var->text);
  else
    SetNumber(result, var->number);
  return true;
}

bool Primary(Interpreter& in, Value& result) {
  if (in.tokenIndex > in.current->tokens.Count()) return Fail(in, kErrSyntax);  // nothing left
  switch (in.tokenType) {
    case kNumber:
      SetNumber(result, in.token->number);
      NextToken(in);
      return true;
    case kString:
      SetText(result, in.token->text);
      NextToken(in);
      return true;
    case kFunction:
      if (CallFunction(in, result)) {
        if (in.errorCode) return false;
        NextToken(in);
        return true;
      }
      return ReadVariable(in, result);
    case kName:
      return ReadVariable(in, result);
    case kPunctuation:
      return Fail(in, kErrSyntax);
    default:
      return Fail(in, kErrTypeMismatch);
  }
}

// A parenthesised operand holds a relation, not a logical expression.
bool Parenthesised(Interpreter& in, Value& result) {
  if (!IsOp(in, '(')) return Primary(in, result);
  NextToken(in);
  if (!Relation(in, result)) return false;
  if (!IsOp(in, ')')) return Fail(in, kErrSyntax);
  NextToken(in);
  return true;
}

// One sign at most; it binds tighter than "^".
bool Signed(Interpreter& in, Value& result) {
  bool negate = false;
  if (IsOp(in, '-') || IsOp(in, '+')) {
    negate = in.tokenText[0] == '-';
    NextToken(in);
  }
  if (!Parenthesised(in, result)) return false;
  if (negate) {
    if (result.isString) return Fail(in, kErrSyntax);
    result.number = -result.number;
  }
  return true;
}

// A plain number or variable, the most common operand, goes straight to its reading.
[[gnu::always_inline]] inline bool Operand(Interpreter& in, Value& result) {
  if (in.tokenText[0] != 0) {  // at the end of the statement the type is stale
    if (in.tokenType == kNumber) {
      SetNumber(result, in.token->number);
      NextToken(in);
      return true;
    }
    if (in.tokenType == kName) return ReadVariable(in, result);
  }
  return Signed(in, result);
}

bool Power(Interpreter& in, Value& result) {
  if (!Operand(in, result)) return false;
  if (!IsOp(in, '^')) return true;
  NextToken(in);
  Value right;
  return Power(in, right) && Apply(in, '^', result, right);
}

bool Term(Interpreter& in, Value& result) {
  if (!Power(in, result)) return false;
  while (IsOp(in, '*') || IsOp(in, '/') || IsOp(in, '%')) {
    char op = in.tokenText[0];
    NextToken(in);
    Value right;
    if (!Power(in, right) || !Apply(in, op, result, right)) return false;
  }
  return true;
}

// Sums, then comparisons; a comparison's right side is a whole relation, so they group rightwards.
bool Relation(Interpreter& in, Value& result) {
  if (!Term(in, result)) return false;
  while (IsOp(in, '+') || IsOp(in, '-')) {
    char op = in.tokenText[0];
    NextToken(in);
    Value right;
    if (!Term(in, right) || !Apply(in, op, result, right)) return false;
  }
  while (IsOp(in, '<') || IsOp(in, '>') || IsOp(in, '=')) {
    char op = in.tokenText[0];
    if (op != '=') {
      NextToken(in);
      if (op == '<' && IsOp(in, '>'))
        op = 'N';
      else if (op == '<' && IsOp(in, '='))
        op = 'L';
      else if (op == '>' && IsOp(in, '='))
        op = 'G';
      else
        UngetToken(in);
    }
    NextToken(in);
    Value right;
    if (!Relation(in, right) || !Apply(in, op, result, right)) return false;
  }
  return true;
}

}  // namespace

void Evaluate(Interpreter& in, Value& result) {
  if (EvaluateCompiled(in, result)) return;
  if (!NextToken(in)) {
    in.errorCode = kErrTypeMismatch;  // no expression at all: the caller decides
    return;
  }
  // NOT covers everything after it; AND and OR share one level and group rightwards. A missing
  // operand after them is reported here, so that no caller is left with a silent error.
  // The token record is read rather than the fields NextToken has just stored (see Dispatch).
  const Token* first = in.token;
  if (first->type == kKeyword && first->keywordId == kIdNot) {
    if (!MoreTokens(in)) {
      RaiseError(in, kErrSyntax);
      return;
    }
    Evaluate(in, result);
    if (!in.errorCode) SetNumber(result, IsTrue(result) ? 0.0 : 1.0);
    return;
  }
  if (!Relation(in, result)) return;
  const Token* last = in.token;
  if (last->type == kKeyword && (last->keywordId == kIdAnd || last->keywordId == kIdOr) && in.tokenText[0]) {
    bool isAnd = last->keywordId == kIdAnd;
    if (!MoreTokens(in)) {
      RaiseError(in, kErrSyntax);
      return;
    }
    Value right;
    Evaluate(in, right);
    if (in.errorCode) return;
    bool truth = isAnd ? IsTrue(result) && IsTrue(right) : IsTrue(result) || IsTrue(right);
    SetNumber(result, truth ? 1.0 : 0.0);
    return;
  }
  UngetToken(in);
}

void ApplyOperator(Interpreter& interp, char op, Value& left, const Value& right) {
  Apply(interp, op, left, right);
}
