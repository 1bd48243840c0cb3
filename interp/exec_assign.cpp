// DIM and the assignment (LET or a bare "name = expression"). INPUT and READ end up here too,
// through assignment texts they build.
#include <new>

#include "dalib/da_log.h"
#include "interp/errors.h"
#include "interp/evaluator.h"
#include "interp/executors.h"
#include "interp/expr_cache.h"
#include "interp/interpreter.h"
#include "interp/tokenizer.h"
#include "interp/variables.h"

namespace {

constexpr int64_t kMaxElements = 1000000;

// The sizes of one declaration, after its "(". False after raising an error.
bool ReadSizes(Interpreter& in, int32_t* dims, int& rank) {
  rank = 0;
  for (;;) {
    Value v;
    Evaluate(in, v);
    if (in.errorCode || v.isString) {
      RaiseError(in, kErrTypeMismatch);
      return false;
    }
    if (rank == 4) {
      RaiseError(in, kErrArrayTooDeep);
      return false;
    }
    int32_t size = TruncateToInt32(v.number);
    if (size < 1) {
      RaiseError(in, kErrArrayBounds);
      return false;
    }
    dims[rank++] = size;
    NextToken(in);
    if (IsOp(in, ')')) return true;
    // "," reads the next size; any other token is passed over before it.
  }
}

bool Declare(Interpreter& in) {
  NextToken(in);
  if (in.tokenType != kName || !in.tokenText[0]) {
    RaiseError(in, kErrSyntax);
    return false;
  }
  Value* var = FindVariable(in, in.tokenText, in.tokenHash, true);
  if (var->isArray) var->array.reset();  // a re-DIM discards the old contents even if it fails
  NextToken(in);
  if (!IsOp(in, '(')) {
    RaiseError(in, kErrSyntax);
    return false;
  }
  int32_t dims[4];
  int rank;
  if (!ReadSizes(in, dims, rank)) return false;
  int64_t total = 1;
  // Each factor is below 2^31 and the product is checked after every one, so it cannot overflow.
  for (int j = 0; j < rank && total <= kMaxElements; ++j)
    total *= dims[j];
  if (total > kMaxElements) {
    RaiseError(in, kErrArrayBounds);
    return false;
  }
  // Compiled commands and compiled expressions read scalars without asking whether they became arrays: a
  // scalar that does has them decoded again.
  if (!var->isArray) StartVariableGeneration(in);
  var->isArray = true;
  try {
    BuildArray(*var, dims, rank);
  } catch (const std::bad_alloc&) {
    RaiseError(in, kErrArrayBounds);
    return false;
  }
  return true;
}

// Subscripts of an assignment target, after its "(".
bool TargetSubscripts(Interpreter& in, int32_t* subs, int& n) {
  n = 0;
  for (;;) {
    if (n == 4) {
      RaiseError(in, kErrArrayTooDeep);
      return false;
    }
    if (in.tokenIndex >= in.current->tokens.Count()) {
      RaiseError(in, kErrSyntax);
      return false;
    }
    double number;
    if (!EvaluateNumber(in, number, kErrSyntax)) return false;
    subs[n++] = TruncateToInt32(number);
    NextToken(in);
    if (IsOp(in, ')')) return true;
    // "," reads the next subscript; any other token is passed over before it.
  }
}

// "S$ = S$ + X" where X is one operand ending the statement: X alone is the rest of the sum, so
// its value can be appended to S$ in place instead of building a copy of S$ first.
bool IsSelfAppend(const Interpreter& in, const Value& var) {
  const DaArray<Token>& t = in.current->tokens;
  int32_t i = in.tokenIndex;  // the token after "="
  int32_t last = t.Count() - 1;
  if (!var.isString || var.isArray || i + 2 > last) return false;
  if (t[i].type != kName || t[i].hash != var.nameHash) return false;
  if (t[i + 1].type != kPunctuation || t[i + 1].text != "+") return false;
  const Token& first = t[i + 2];
  if (first.type != kName && first.type != kString && first.type != kFunction) return false;
  if (i + 2 == last) return first.type != kName || first.text.back() == '$';
  // A call: "(" after the function closes at the statement's last token.
  if (first.type != kFunction) return false;
  int depth = 0;
  for (int32_t k = i + 3; k <= last; ++k) {
    if (t[k].type != kPunctuation) continue;
    if (t[k].text == "(") ++depth;
    if (t[k].text == ")" && --depth == 0) return k == last;
  }
  return false;
}

// Runs the append for IsSelfAppend, with the errors the full evaluation would report.
void SelfAppend(Interpreter& in, Value& var) {
  in.tokenIndex += 2;
  Value right;
  Evaluate(in, right);
  if (in.errorCode) return RaiseError(in, kErrTypeMismatch);
  if (!right.isString) {
    RaiseError(in, kErrSyntax);
    return RaiseError(in, kErrTypeMismatch);
  }
  if (!AppendText(var, right.text)) {
    RaiseError(in, kErrInvalidArgument);
    return RaiseError(in, kErrTypeMismatch);
  }
  if (NextToken(in)) RaiseError(in, kErrSyntax);
}

}  // namespace

void ExecDim(Interpreter& in) {
  for (;;) {
    if (!Declare(in)) return;
    if (!NextToken(in)) return;
    if (!IsOp(in, ',')) {
      RaiseError(in, kErrSyntax);
      return;
    }
  }
}

void ExecAssign(Interpreter& in) {
  if (in.token->type == kKeyword && in.token->keywordId == kIdLet) NextToken(in);
  if (in.tokenType != kName || !in.tokenText[0]) {
    DaLog("tokenType = %d\n", in.tokenType);
    RaiseError(in, kErrSyntax);
    return;
  }
  Value* var = FindVariable(in, in.tokenText, in.tokenHash, true);
  int32_t subs[4];
  int n = 0;
  NextToken(in);
  if (IsOp(in, '(')) {
    if (!var->isArray) {
      RaiseError(in, kErrArrayBounds);
      return;
    }
    if (!TargetSubscripts(in, subs, n)) return;
    NextToken(in);
  } else if (var->isArray) {
    RaiseError(in, kErrArrayBounds);
    return;
  }
  if (!IsOp(in, '=')) {
    RaiseError(in, kErrSyntax);
    return;
  }
  if (n == 0 && IsSelfAppend(in, *var)) return SelfAppend(in, *var);
  // A number set from a compiled expression needs no temporary Value.
  double number;
  if (!var->isString && EvaluateCompiledNumber(in, number)) {
    if (n == 0)
      var->number = number;
    else if (!WriteNumberElement(in, *var, subs, n, number))
      return;
    if (NextToken(in)) RaiseError(in, kErrSyntax);  // the value is stored already
    return;
  }
  Value value;
  Evaluate(in, value);
  if (in.errorCode || value.isString != var->isString) {
    RaiseError(in, kErrTypeMismatch);
    return;
  }
  if (n > 0) {
    if (!MoveElement(in, *var, subs, n, value)) return;
  } else if (var->isString) {
    MoveText(*var, value.text);
  } else {
    var->number = value.number;
  }
  if (NextToken(in)) RaiseError(in, kErrSyntax);  // the value is stored already
}
