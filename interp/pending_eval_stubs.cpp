// Temporary stand-ins for the evaluator and variables until their real versions land.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "interp/builtins.h"
#include "interp/errors.h"
#include "interp/evaluator.h"
#include "interp/executors.h"
#include "interp/interpreter.h"
#include "interp/tokenizer.h"
#include "interp/variables.h"

namespace {
// Returned by FindVariable for an unknown name when create is false; each such miss resets it, so
// callers share one object that lasts only until the next miss.
Value g_empty;
void Relation(Interpreter& interp, Value& r);
// Reads one operand from the current token and leaves the token after it current. Punctuation
// other than '-' or '(' raises error 1, and any other token type raises error 5.
void Primary(Interpreter& interp, Value& r) {
  bool neg = false;
  if (interp.tokenType == kPunctuation && interp.tokenText[0] == '-') {
    neg = true;
    NextToken(interp);
  }
  if (interp.tokenType == kPunctuation && interp.tokenText[0] == '(') {
    NextToken(interp);
    Relation(interp, r);
    if (interp.errorCode) return;
    // The inner Relation must stop on ')'; the NextToken at the end then moves past it.
    if (interp.tokenText[0] != ')') return RaiseError(interp, 1);
  } else if (interp.tokenType == kNumber) {
    r = Value{};
    r.number = interp.token->number;
  } else if (interp.tokenType == kString) {
    r = Value{};
    r.isString = true;
    r.text = interp.tokenText;
  } else if (interp.tokenType == kName) {
    // Create is true, so reading an unknown name adds it as a variable.
    r = *FindVariable(interp, interp.tokenText, interp.tokenHash, true);
    r.nameHash = 0;
  } else if (interp.tokenType == kFunction) {
    CallFunction(interp, r);
    if (interp.errorCode) return;
  } else if (interp.tokenType == kPunctuation) {
    return RaiseError(interp, 1);
  } else {
    return RaiseError(interp, 5);
  }
  // Negation comes after the whole operand, so "-(2+3)" gives -5; on a string it changes only the
  // number field.
  if (neg) r.number = -r.number;
  NextToken(interp);
}
// Applies *, /, % and ^ at one precedence, left to right: "2*3^2" is (2*3)^2 = 36.
void Term(Interpreter& interp, Value& r) {
  Primary(interp, r);
  // The tokenText[0] test is needed because strchr also matches the terminating '\0', so an empty
  // text would pass.
  while (!interp.errorCode && interp.tokenType == kPunctuation && strchr("*/%^", interp.tokenText[0]) &&
         interp.tokenText[0]) {
    char op = interp.tokenText[0];
    NextToken(interp);
    Value b;
    Primary(interp, b);
    if (interp.errorCode) return;
    ApplyOperator(interp, op, r, b);
  }
}
// Applies + and - over terms left to right, then at most one comparison whose right side is a
// whole Relation, so "a<b<c" compares a with the 0 or 1 of b<c.
void Relation(Interpreter& interp, Value& r) {
  Term(interp, r);
  while (!interp.errorCode && interp.tokenType == kPunctuation && interp.tokenText[0] &&
         strchr("+-", interp.tokenText[0])) {
    char op = interp.tokenText[0];
    NextToken(interp);
    Value b;
    Term(interp, b);
    if (interp.errorCode) return;
    ApplyOperator(interp, op, r, b);
  }
  if (!interp.errorCode && interp.tokenType == kPunctuation && interp.tokenText[0] &&
      strchr("<>=", interp.tokenText[0])) {
    char op = interp.tokenText[0];
    NextToken(interp);
    // Two-character operators arrive as two punctuation tokens and are folded into the codes N
    // (<>), L (<=) and G (>=) that ApplyOperator handles; "=<" is not folded.
    if (op == '<' && interp.tokenText[0] == '>') op = 'N', NextToken(interp);
    if (op == '<' && interp.tokenText[0] == '=') op = 'L', NextToken(interp);
    if (op == '>' && interp.tokenText[0] == '=') op = 'G', NextToken(interp);
    Value b;
    Relation(interp, b);
    if (interp.errorCode) return;
    ApplyOperator(interp, op, r, b);
  }
}
}  // namespace

// Reads the first token itself, so the caller leaves the token before the expression current. AND
// and OR recurse to the right: "a AND b OR c" is a AND (b OR c).
void Evaluate(Interpreter& interp, Value& result) {
  if (!NextToken(interp) && !(interp.tokenType == kString)) {
    interp.errorCode = 5;
    return;
  }
  Relation(interp, result);
  if (interp.errorCode) return;
  if (interp.tokenType == kKeyword && (interp.keywordId == kIdAnd || interp.keywordId == kIdOr)) {
    int id = interp.keywordId;
    Value b;
    Evaluate(interp, b);
    if (interp.errorCode) return;
    // Only the number fields are tested, and the result is 1 or 0.
    result.number =
        id == kIdAnd ? (result.number != 0 && b.number != 0) : (result.number != 0 || b.number != 0);
    return;
  }
  // Pushes back the token past the expression so the caller reads it next; the AND/OR path skips
  // this because the inner Evaluate already did it.
  UngetToken(interp);
}

// Stores the result in a. Mixing a string with a number raises error 1, and for strings only +, <,
// >, = and N are accepted. Every comparison replaces a with a number, 1 or 0.
void ApplyOperator(Interpreter& interp, char op, Value& a, const Value& b) {
  if (a.isString != b.isString) return RaiseError(interp, 1);
  if (a.isString) {
    int c = strcmp(a.text.c_str(), b.text.c_str());
    switch (op) {
      case '+':
        a.text += b.text;
        return;
      case '<':
        a = Value{};
        a.number = c < 0;
        return;
      case '>':
        a = Value{};
        a.number = c > 0;
        return;
      case '=':
        a = Value{};
        a.number = c == 0;
        return;
      case 'N':
        a = Value{};
        a.number = c != 0;
        return;
      default:
        return RaiseError(interp, 1);
    }
  }
  double x = a.number, y = b.number;
  switch (op) {
    case '+':
      a.number = x + y;
      break;
    case '-':
      a.number = x - y;
      break;
    case '*':
      a.number = x * y;
      break;
    case '/':
      a.number = x / y;
      break;
    case '%':
      // Modulo by zero returns the left side, so 7%0 gives 7.
      a.number = y == 0 ? x : std::fmod(x, y);
      break;
    case '^':
      a.number = std::pow(x, y);
      break;
    case '<':
      a.number = x < y;
      break;
    case '>':
      a.number = x > y;
      break;
    case '=':
      a.number = x == y;
      break;
    case 'N':
      a.number = x != y;
      break;
    case 'L':
      a.number = x <= y;
      break;
    case 'G':
      a.number = x >= y;
      break;
  }
}

// The value is narrowed to float first. Whole values print as integers and others with six
// decimals: 3.0 gives "3" and 2.5 gives "2.500000".
bool FormatNumber(Interpreter&, const char*, double number, char* out, size_t size) {
  float f = static_cast<float>(number);
  if (f == std::floor(f))
    snprintf(out, size, "%d", static_cast<int>(f));
  else
    snprintf(out, size, "%f", static_cast<double>(f));
  return true;
}

// Looks up by hash only, so name is read only when a variable is created. A trailing '$' on the
// name makes the new variable a string.
Value* FindVariable(Interpreter& interp, const char* name, uint32_t hash, bool create) {
  auto it = interp.variables.index.find(hash);
  if (it != interp.variables.index.end()) return interp.variables.list.At(it->second);
  if (!create) {
    g_empty = Value{};
    return &g_empty;
  }
  Value* v = interp.variables.list.Append();
  v->nameHash = hash;
  size_t n = strlen(name);
  v->isString = n > 0 && name[n - 1] == '$';
  // Maps the hash to the position of the entry just appended.
  interp.variables.index[hash] = interp.variables.list.Count() - 1;
  return v;
}

void ClearVariables(Interpreter& interp) {
  interp.variables.list.Clear();
  interp.variables.index.clear();
}

bool ReadElement(Interpreter&, const Value&, const int32_t*, int, Value&) {
  return false;
}
bool WriteElement(Interpreter&, Value&, const int32_t*, int, const Value&) {
  return false;
}

// Saves the name and hash before Evaluate moves past them. The variable is created only after the
// expression succeeds, and a string/number mismatch with it raises error 5.
void ExecAssign(Interpreter& interp) {
  if (interp.tokenType == kKeyword && interp.keywordId == kIdLet) NextToken(interp);
  std::string name = interp.tokenText;
  uint32_t hash = interp.tokenHash;
  if (!NextToken(interp) || interp.tokenText[0] != '=') return RaiseError(interp, 1);
  Value v;
  Evaluate(interp, v);
  if (interp.errorCode) {
    if (interp.errorCode == 5) RaiseError(interp, 5);
    return;
  }
  Value* var = FindVariable(interp, name.c_str(), hash, true);
  if (var->isString != v.isString) return RaiseError(interp, 5);
  var->number = v.number;
  var->text = v.text;
}

void ExecDim(Interpreter&) {}

// Only CHR$ is handled; any other name leaves a numeric 0 and returns true. CHR$ truncates its
// number to one character.
bool CallFunction(Interpreter& interp, Value& result) {
  result = Value{};
  if (strcmp(interp.tokenText, "CHR$") == 0) {
    NextToken(interp);
    Value a;
    Evaluate(interp, a);
    NextToken(interp);
    NextToken(interp);
    result.isString = true;
    result.text = std::string(1, static_cast<char>(a.number));
    UngetToken(interp);
  }
  return true;
}
