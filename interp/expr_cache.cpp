// Compiling numeric expressions to postfix programs, and running them. The compiler follows the
// evaluator's grammar level for level, so an expression groups and ends exactly where the token
// walk would group and end it; whatever it does not know makes the expression walk-only.
#include "interp/expr_cache.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "interp/builtins.h"
#include "interp/errors.h"
#include "interp/evaluator.h"
#include "interp/interpreter.h"
#include "interp/tokenizer.h"
#include "interp/variables.h"

namespace {

constexpr size_t kMaxEntries = 1 << 16;

class Compiler {
 public:
  Compiler(Interpreter& in, const DaArray<Token>& tokens, int32_t start, std::vector<ExprOp>& ops)
      : in_(in), t_(tokens), i_(start), ops_(ops) {}

  bool Compile() { return Logical() && depth_ == 1; }
  int32_t End() const { return i_; }

 private:
  bool At(char c) const {
    if (i_ >= t_.Count()) return false;
    const Token& t = t_[i_];
    return t.type == kPunctuation && t.text.size() == 1 && t.text[0] == c;
  }
  bool AtKeyword(int32_t id) const {
    return i_ < t_.Count() && t_[i_].type == kKeyword && t_[i_].keywordId == id;
  }
  bool More() const { return i_ < t_.Count(); }

  bool Emit(ExprOp op, int effect) {
    ops_.push_back(op);
    depth_ += effect;
    if (depth_ > maxDepth_) maxDepth_ = depth_;
    return maxDepth_ <= kMaxStack;
  }
  bool EmitCode(ExprCode code, int effect) {
    ExprOp op;
    op.code = code;
    return Emit(op, effect);
  }
  // The operator written c ('N', 'L', 'G' for <>, <=, >=).
  bool EmitBinary(char c) {
    return EmitCode(static_cast<ExprCode>(kAdd + (strchr(kWrittenOperators, c) - kWrittenOperators)), -1);
  }

  bool Logical() {
    if (!More()) return false;
    if (AtKeyword(kIdNot)) {
      ++i_;
      return More() && Logical() && EmitCode(kNot, 0);
    }
    if (!Relation()) return false;
    if (AtKeyword(kIdAnd) || AtKeyword(kIdOr)) {
      ExprCode code = AtKeyword(kIdAnd) ? kAnd : kOr;
      ++i_;
      return More() && Logical() && EmitCode(code, -1);
    }
    return true;
  }

  bool Relation() {
    if (!Term()) return false;
    while (At('+') || At('-')) {
      char op = t_[i_++].text[0];
      if (!Term() || !EmitBinary(op)) return false;
    }
    while (At('<') || At('>') || At('=')) {
      char op = t_[i_++].text[0];
      if (op == '<' && At('>')) {
        op = 'N', ++i_;
      } else if (op == '<' && At('=')) {
        op = 'L', ++i_;
      } else if (op == '>' && At('=')) {
        op = 'G', ++i_;
      }
      if (!Relation() || !EmitBinary(op)) return false;
    }
    return true;
  }

  bool Term() {
    if (!Power()) return false;
    while (At('*') || At('/') || At('%')) {
      char op = t_[i_++].text[0];
      if (!Power() || !EmitBinary(op)) return false;
    }
    return true;
  }

  bool Power() {
    if (!Signed()) return false;
    if (!At('^')) return true;
    ++i_;
    return Power() && EmitBinary('^');
  }

  bool Signed() {
    bool negate = false;
    if (At('-') || At('+')) negate = t_[i_++].text[0] == '-';
    if (At('(')) {
      ++i_;
      if (!Relation() || !At(')')) return false;
      ++i_;
    } else if (!Primary()) {
      return false;
    }
    return !negate || EmitCode(kNegate, 0);
  }

  bool Primary() {
    if (!More()) return false;
    const Token& t = t_[i_];
    if (t.type == kNumber) {
      ++i_;
      ExprOp op;
      op.code = kNum;
      op.number = t.number;
      return Emit(op, 1);
    }
    if (t.type == kName) return Variable(t);
    if (t.type == kFunction) return Call(t);
    return false;
  }

  bool Variable(const Token& t) {
    if (t.text.empty() || t.text.back() == '$') return false;
    Value* var = FindVariable(in_, t.text.c_str(), t.hash, true);
    if (var->isString) return false;
    ++i_;
    ExprOp op;
    op.code = kVar;
    op.var = var;
    // An array read as a scalar is an error the walk reports. A scalar stays one while this
    // code lives: DIM of a scalar starts a new variable generation.
    if (!At('(')) return !var->isArray && Emit(op, 1);
    ++i_;
    int n = 0;
    for (;;) {
      if (!Logical()) return false;
      ++n;
      if (At(')')) break;
      if (!At(',') || n == 4) return false;
      ++i_;
    }
    ++i_;
    op.code = kElem;
    op.count = static_cast<uint8_t>(n);
    return Emit(op, 1 - n);
  }

  bool Call(const Token& t) {
    int32_t id = t.functionId;
    if (id == kFnLen || id == kFnAsc || id == kFnVal) return StringCall(id);
    int n = PureFunctionArguments(t.functionId);
    if (n < 0) return false;
    ++i_;
    if (n > 0) {
      if (!At('(')) return false;
      ++i_;
      for (int k = 0; k < n; ++k) {
        if (k > 0) {
          if (!At(',')) return false;
          ++i_;
        }
        if (!Logical()) return false;
      }
      if (!At(')')) return false;
      ++i_;
    }
    ExprOp op;
    op.code = kCall;
    op.count = static_cast<uint8_t>(n);
    op.id = t.functionId;
    return Emit(op, 1 - n);
  }

  // LEN, ASC or VAL of a lone string variable, read in place.
  bool StringCall(int32_t id) {
    if (i_ + 3 >= t_.Count()) return false;
    const Token& name = t_[i_ + 2];
    ++i_;
    if (!At('(') || name.type != kName || name.text.empty() || name.text.back() != '$') return false;
    i_ += 2;
    if (!At(')')) return false;
    ++i_;
    ExprOp op;
    op.code = kStrFn;
    op.id = id;
    op.var = FindVariable(in_, name.text.c_str(), name.hash, true);
    return op.var->isString && !op.var->isArray && Emit(op, 1);
  }

  Interpreter& in_;
  const DaArray<Token>& t_;
  int32_t i_;
  std::vector<ExprOp>& ops_;
  int depth_ = 0, maxDepth_ = 0;
};

CompiledExpr& EntryFor(Interpreter& in, const Token& first, int32_t start) {
  std::vector<CompiledExpr>& entries = in.exprCache.entries;
  size_t slot = static_cast<size_t>(first.compiled);  // -1 becomes huge
  if (slot < entries.size() && entries[slot].owner == &first) {
    if (entries[slot].generation == in.variables.generation) return entries[slot];
  } else {
    if (entries.size() >= kMaxEntries) entries.clear();  // entries of lines long gone
    slot = entries.size();
    entries.emplace_back();
    first.compiled = static_cast<int32_t>(slot);
  }
  CompiledExpr& e = entries[slot];
  e.owner = &first;
  CompileExpression(in, in.current->tokens, start, e);
  return e;
}

}  // namespace

namespace {

// A binary operator right after the push of its right operand takes the operand itself, and the
// read of a one-subscript element has a code of its own.
void FoldOperands(std::vector<ExprOp>& ops) {
  size_t out = 0;
  for (size_t k = 0; k < ops.size(); ++k) {
    ExprOp op = ops[k];
    if (op.code == kElem && op.count == 1) op.code = kElem1;
    bool binary = op.code >= kAdd && op.code < kAddNum;
    if (binary && out > 0 && (ops[out - 1].code == kNum || ops[out - 1].code == kVar)) {
      ExprOp& operand = ops[--out];
      op.code = static_cast<uint8_t>(op.code + (operand.code == kNum ? kAddNum - kAdd : kAddVar - kAdd));
      if (operand.code == kNum)
        op.number = operand.number;
      else
        op.var = operand.var;
    }
    ops[out++] = op;
  }
  ops.resize(out);
}

// A binary operator whose left operand is the lone push of a variable, its right operand's code
// following that push, takes the variable itself: the left value then never goes through the
// stack. Tracks where the code of each value on the stack starts.
void FoldLeftOperands(std::vector<ExprOp>& ops) {
  std::vector<size_t> starts;  // per value on the stack: the index of its first op
  std::vector<bool> dropped(ops.size(), false);
  for (size_t k = 0; k < ops.size(); ++k) {
    ExprOp& op = ops[k];
    size_t start = k;
    switch (op.code) {
      case kNum:
      case kVar:
      case kStrFn:
        break;
      case kElem:
      case kCall:
        if (op.count > 0) {
          start = starts[starts.size() - op.count];
          starts.resize(starts.size() - op.count);
        }
        break;
      case kAnd:
      case kOr:
        starts.pop_back();
        start = starts.back();
        starts.pop_back();
        break;
      default:
        if (op.code >= kAdd && op.code < kAddNum) {
          size_t right = starts.back();
          starts.pop_back();
          start = starts.back();
          starts.pop_back();
          if (ops[start].code == kVar && right == start + 1) {
            dropped[start] = true;
            op.var = ops[start].var;
            op.code = static_cast<uint8_t>(op.code + (kAddLeftVar - kAdd));
            start = right;  // the value's code now begins with its right operand's
          }
        } else {  // one value in, one out: unary operators, folded operators, Elem1
          start = starts.back();
          starts.pop_back();
        }
        break;
    }
    starts.push_back(start);
  }
  size_t out = 0;
  for (size_t k = 0; k < ops.size(); ++k)
    if (!dropped[k]) ops[out++] = ops[k];
  ops.resize(out);
}

// A variable pushed for an arithmetic operator on a number: one op, which reads the number from the
// op after it (kept, so that the ops stay where they were).
void FoldVariableNumberPairs(std::vector<ExprOp>& ops) {
  for (size_t k = 0; k + 1 < ops.size(); ++k)
    if (ops[k].code == kVar && ops[k + 1].code >= kAddNum && ops[k + 1].code <= kPowNum) {
      ops[k].code = static_cast<uint8_t>(kAddVarNum + (ops[k + 1].code - kAddNum));
      ++k;
    }
}

}  // namespace

void FoldStore(std::vector<ExprOp>& ops) {
  size_t n = ops.size();
  if (n < 2 || ops[n - 1].code != kEndSet) return;
  if (n >= 3 && ops[n - 3].code >= kAddVarNum && ops[n - 3].code <= kPowVarNum) return;  // its number
  uint8_t& code = ops[n - 2].code;
  const uint8_t firsts[] = {kAdd, kAddNum, kAddVar, kAddLeftVar};
  for (int form = 0; form < 4; ++form)
    if (code >= firsts[form] && code <= firsts[form] + (kPow - kAdd)) {
      code = static_cast<uint8_t>(kAddSet + 4 * (code - firsts[form]) + form);
      return;
    }
}

void CompileExpression(Interpreter& in, const DaArray<Token>& tokens, int32_t start, CompiledExpr& e) {
  e.ops.clear();
  Compiler compiler(in, tokens, start, e.ops);
  e.usable = compiler.Compile();
  e.endIndex = compiler.End();
  e.generation = in.variables.generation;
  e.shape = kGeneral;
  if (!e.usable) return;
  FoldOperands(e.ops);
  FoldLeftOperands(e.ops);
  bool plainFirst = e.ops[0].code == kNum || e.ops[0].code == kVar;
  if (e.ops.size() == 1 && plainFirst) e.shape = kSingle;
  if (e.ops.size() == 2 && plainFirst && e.ops[1].code >= kAddNum) {
    e.shape = kPair;
    e.pairOp = static_cast<uint8_t>((e.ops[1].code - kAdd) % kBinaryOps);
  }
  if (e.shape == kGeneral) FoldVariableNumberPairs(e.ops);
  e.ops.emplace_back();  // kEnd
}

// The general loop: the code itself is in expr_code.inc, which the compiled commands' loop includes too.
bool RunGeneral(const CompiledExpr& e, double& result) {
  BRINDLE_EXPR_TABLE;
  double stack[kMaxStack + 2];
  int sp = 0;
  double acc = 0, b;
  const ExprOp* op = e.ops.data();
#define BRINDLE_EXPR_REFUSED return false
#define BRINDLE_EXPR_END \
  result = acc;          \
  return true
#define BRINDLE_EXPR_SET BRINDLE_EXPR_END  // stores only in the run loop
  BRINDLE_EXPR_FIRST;
#include "interp/expr_code.inc"
#undef BRINDLE_EXPR_REFUSED
#undef BRINDLE_EXPR_END
#undef BRINDLE_EXPR_SET
}

bool EvaluateCompiledNumber(Interpreter& in, double& result) {
  const DaArray<Token>& tokens = in.current->tokens;
  int32_t start = in.tokenIndex;
  if (start < 0 || start >= tokens.Count() || !in.compileExpressions) return false;
  const CompiledExpr& e = EntryFor(in, tokens[start], start);
  if (!e.usable || !RunCompiled(e, result)) return false;
  // Leave the cursor as the walk does: the token after the expression read, then pushed back.
  in.tokenIndex = e.endIndex;
  NextToken(in);
  UngetToken(in);
  return true;
}

bool EvaluateNumberByWalk(Interpreter& interp, double& result, int32_t stringError) {
  Value value;
  Evaluate(interp, value);
  if (interp.errorCode) return false;
  if (value.isString) {
    RaiseError(interp, stringError);
    return false;
  }
  result = value.number;
  return true;
}
