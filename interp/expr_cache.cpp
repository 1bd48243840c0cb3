// Compiling numeric expressions to postfix programs, and running them. The compiler follows the
// evaluator's grammar level for level, so an expression groups and ends exactly where the token
// walk would group and end it; whatever it does not know makes the expression walk-only.
#include "interp/expr_cache.h"

#include <cmath>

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
  bool EmitCode(ExprCode code, int effect, char op = 0) { return Emit(ExprOp{code, 0, op}, effect); }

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
      if (!Term() || !EmitCode(kBinary, -1, op)) return false;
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
      if (!Relation() || !EmitCode(kBinary, -1, op)) return false;
    }
    return true;
  }

  bool Term() {
    if (!Power()) return false;
    while (At('*') || At('/') || At('%')) {
      char op = t_[i_++].text[0];
      if (!Power() || !EmitCode(kBinary, -1, op)) return false;
    }
    return true;
  }

  bool Power() {
    if (!Signed()) return false;
    if (!At('^')) return true;
    ++i_;
    return Power() && EmitCode(kBinary, -1, '^');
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
      ExprOp op{kNum, 0, 0};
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
    ExprOp op{kVar, 0, 0};
    op.var = var;
    if (!At('(')) return Emit(op, 1);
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
    ExprOp op{kCall, static_cast<uint8_t>(n), 0};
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
    ExprOp op{kStrFn, 0, 0};
    op.id = id;
    op.var = FindVariable(in_, name.text.c_str(), name.hash, true);
    return op.var->isString && Emit(op, 1);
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

void CompileExpression(Interpreter& in, const DaArray<Token>& tokens, int32_t start, CompiledExpr& e) {
  e.ops.clear();
  Compiler compiler(in, tokens, start, e.ops);
  e.usable = compiler.Compile();
  e.endIndex = compiler.End();
  e.generation = in.variables.generation;
  auto plain = [&](size_t k) { return e.ops[k].code == kNum || e.ops[k].code == kVar; };
  e.shape = kGeneral;
  if (e.ops.size() == 1 && plain(0)) e.shape = kSingle;
  if (e.ops.size() == 3 && plain(0) && plain(1) && e.ops[2].code == kBinary) e.shape = kPair;
}

bool RunGeneral(const CompiledExpr& e, double& result) {
  double stack[kMaxStack];
  int sp = 0;
  for (const ExprOp& op : e.ops) {
    switch (op.code) {
      case kNum:
        stack[sp++] = op.number;
        break;
      case kVar:
        if (op.var->isArray) return false;
        stack[sp++] = op.var->number;
        break;
      case kElem:
        sp -= op.count;
        if (!Element(*op.var, stack + sp, op.count, stack[sp])) return false;
        ++sp;
        break;
      case kBinary:
        --sp;
        stack[sp - 1] = Binary(op.op, stack[sp - 1], stack[sp]);
        break;
      case kNegate:
        stack[sp - 1] = -stack[sp - 1];
        break;
      case kNot:
        stack[sp - 1] = stack[sp - 1] == 0 ? 1.0 : 0.0;
        break;
      case kAnd:
        --sp;
        stack[sp - 1] = stack[sp - 1] != 0 && stack[sp] != 0 ? 1.0 : 0.0;
        break;
      case kOr:
        --sp;
        stack[sp - 1] = stack[sp - 1] != 0 || stack[sp] != 0 ? 1.0 : 0.0;
        break;
      case kStrFn:
        if (op.var->isArray) return false;
        stack[sp++] = StringNumber(op.id, op.var->text);
        break;
      case kCall:
        sp -= op.count;
        stack[sp] = PureFunction(op.id, stack + sp);
        ++sp;
        break;
    }
  }
  result = stack[0];
  return true;
}

bool EvaluateCompiledNumber(Interpreter& in, double& result) {
  const DaArray<Token>& tokens = in.current->tokens;
  int32_t start = in.tokenIndex;
  if (start < 0 || start >= tokens.Count()) return false;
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
