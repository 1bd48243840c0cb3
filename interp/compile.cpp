// Compiling a program command into its CommandCode. Only exact, error-free shapes are decoded; the
// executor keeps every other form, with all of its errors.
#include "interp/command_code.h"

#include "interp/blocks.h"
#include "interp/builtins.h"
#include "interp/code_run.h"
#include "interp/interpreter.h"
#include "interp/parser.h"
#include "interp/variables.h"

namespace {

bool IsPunct(const Token& t, char c) {
  return t.type == kPunctuation && t.text.size() == 1 && t.text[0] == c;
}

bool IsKeyword(const Token& t, int32_t id) {
  return t.type == kKeyword && t.keywordId == id;
}

// A numeric name (not "NAME$", not a label "NAME:").
bool IsNumberName(const Token& t) {
  return t.type == kName && !t.text.empty() && t.text.back() != '$' && t.text.back() != ':';
}

bool IsStringName(const Token& t) {
  return t.type == kName && !t.text.empty() && t.text.back() == '$';
}

bool IsClose(const Token& t) {
  return IsPunct(t, ')');
}

bool IsCommaOrClose(const Token& t) {
  return IsPunct(t, ',') || IsPunct(t, ')');
}

class Decoder {
 public:
  Decoder(Interpreter& in, Command& command, int32_t index)
      : in_(in), c_(command), p_(command.compiled), t_(command.tokens), index_(index) {
    // After a line-number label the statement starts at the next token.
    first_ = !t_.Empty() && IsKeyword(t_[0], kIdLabel) ? 1 : 0;
  }

  CodeKind Decode() {
    if (IsPassedOver(c_)) return kCodePassOver;
    if (t_.Count() <= first_) return kCodeNone;
    switch (c_.id) {
      case kIdAssign:
      case kIdLet:
        return Assignment();
      case kIdIf:
        return If();
      case kIdElse:
        return Jump(FindElseOrEnd(in_, index_));
      case kIdWhile:
        return While();
      case kIdWend:
        return OnlyKeyword() ? Jump(FindWhile(in_, index_)) : kCodeNone;
      case kIdGoto:
      case kIdGosub:
        return Label();
      case kIdReturn:
        return OnlyKeyword() ? kCodeReturn : kCodeNone;
      case kIdFor:
        return For();
      case kIdNext:
        return Next();
      default:
        return kCodeNone;
    }
  }

 private:
  int32_t Count() const { return t_.Count(); }

  // Compiles the expression at start into e; true when it is usable and ends at token end.
  bool Expression(int32_t start, CompiledExpr& e, int32_t end) {
    if (start >= Count()) return false;
    CompileExpression(in_, t_, start, e);
    return e.usable && e.endIndex == end;
  }
  // The same, ending at the first token from start on that satisfies stop (or the statement's end).
  template <typename Stop>
  bool ExpressionUntil(int32_t start, CompiledExpr& e, Stop stop, int32_t& end) {
    if (start >= Count()) return false;
    CompileExpression(in_, t_, start, e);
    end = e.endIndex;
    return e.usable && (end == Count() || stop(t_[end]));
  }

  bool OnlyKeyword() const { return Count() == first_ + 1; }

  CodeKind Jump(int32_t target) {
    if (target < 0) return kCodeNone;
    p_.target = target;
    return kCodeJump;
  }

  CodeKind Assignment() {
    int32_t i = first_;
    if (IsKeyword(t_[i], kIdLet)) ++i;
    if (i + 2 < Count() && IsStringName(t_[i])) return StringAssignment(i);
    if (i + 2 >= Count() || !IsNumberName(t_[i])) return kCodeNone;
    Value* var = FindVariable(in_, t_[i].text.c_str(), t_[i].hash, true);
    p_.var = var;
    if (IsPunct(t_[i + 1], '=')) return Expression(i + 2, p_.expr, Count()) ? kCodeSetNumber : kCodeNone;
    if (!IsPunct(t_[i + 1], '(')) return kCodeNone;
    int32_t at = i + 2;
    for (;;) {
      if (p_.more.size() == 4) return kCodeNone;
      int32_t end;
      if (!ExpressionUntil(at, p_.more.emplace_back(), IsCommaOrClose, end) || end == Count())
        return kCodeNone;
      at = end + 1;
      if (IsPunct(t_[end], ')')) break;
    }
    if (at >= Count() || !IsPunct(t_[at], '=')) return kCodeNone;
    return Expression(at + 1, p_.expr, Count()) ? kCodeSetElement : kCodeNone;
  }

  CodeKind StringAssignment(int32_t i) {
    if (!IsPunct(t_[i + 1], '=')) return kCodeNone;
    Value* var = FindVariable(in_, t_[i].text.c_str(), t_[i].hash, true);
    p_.var = var;
    for (int32_t at = i + 2;;) {
      if (p_.pieces.size() == kMaxStringPieces || !Piece(at)) return kCodeNone;
      if (at == Count()) break;
      if (!IsPunct(t_[at], '+') || ++at == Count()) return kCodeNone;
    }
    // S$ = S$ + ...: appended in place unless a later piece reads S$ too.
    p_.appends = p_.pieces[0].kind == kPieceVar && p_.pieces[0].var == var;
    for (size_t k = 1; k < p_.pieces.size(); ++k)
      if (p_.pieces[k].var == var) p_.appends = false;
    return kCodeSetString;
  }

  // One operand of a string sum at token at, which it moves past.
  bool Piece(int32_t& at) {
    const Token& t = t_[at];
    StringPiece& piece = p_.pieces.emplace_back();
    if (t.type == kString) {
      piece.text = t.text;
      ++at;
      return true;
    }
    if (IsStringName(t)) {
      if (at + 1 < Count() && IsPunct(t_[at + 1], '(')) return false;
      piece.kind = kPieceVar;
      piece.var = FindVariable(in_, t.text.c_str(), t.hash, true);
      ++at;
      return true;
    }
    if (t.type != kFunction || at + 2 >= Count() || !IsPunct(t_[at + 1], '(')) return false;
    piece.firstExpr = static_cast<int32_t>(p_.more.size());
    piece.function = t.functionId;
    int32_t end;
    if (t.functionId == kFnChr) {
      piece.kind = kPieceChr;
      piece.exprCount = 1;
      if (!ExpressionUntil(at + 2, p_.more.emplace_back(), IsClose, end) || end == Count()) return false;
      at = end + 1;
      return true;
    }
    // LEFT$, MID$ or RIGHT$ of a lone variable: "(NAME$, number" then ")" or MID$'s ", count)".
    if (t.functionId != kFnLeft && t.functionId != kFnMid && t.functionId != kFnRight) return false;
    if (at + 4 >= Count() || !IsStringName(t_[at + 2]) || !IsPunct(t_[at + 3], ',')) return false;
    piece.kind = kPieceSlice;
    piece.var = FindVariable(in_, t_[at + 2].text.c_str(), t_[at + 2].hash, true);
    bool mid = t.functionId == kFnMid;
    piece.exprCount = 1;
    if (!ExpressionUntil(at + 4, p_.more.emplace_back(), mid ? IsCommaOrClose : IsClose, end) ||
        end == Count())
      return false;
    if (IsPunct(t_[end], ',')) {
      piece.exprCount = 2;
      if (!ExpressionUntil(end + 1, p_.more.emplace_back(), IsClose, end) || end == Count()) return false;
    }
    at = end + 1;
    return true;
  }

  CodeKind If() {
    int32_t then = Count() - 1;
    if (!IsKeyword(t_[then], kIdThen) || !Expression(first_ + 1, p_.expr, then)) return kCodeNone;
    p_.target = FindElseOrEnd(in_, index_);
    return p_.target < 0 ? kCodeNone : kCodeIf;
  }

  CodeKind While() {
    if (!Expression(first_ + 1, p_.expr, Count())) return kCodeNone;
    int32_t wend = FindWend(in_, index_);
    if (wend < 0) return kCodeNone;
    p_.target = wend + 1;
    return kCodeWhile;
  }

  CodeKind Label() {
    if (Count() != first_ + 2) return kCodeNone;
    const Token& name = t_[first_ + 1];
    p_.target = FindLabel(in_, name.text.c_str(), name.hash);
    if (p_.target < 0) return kCodeNone;
    return c_.id == kIdGoto ? kCodeJump : kCodeGosub;
  }

  CodeKind For() {
    int32_t i = first_ + 1;
    if (i + 2 >= Count() || !IsNumberName(t_[i]) || !IsPunct(t_[i + 1], '=')) return kCodeNone;
    p_.var = FindVariable(in_, t_[i].text.c_str(), t_[i].hash, true);
    p_.varKey = t_[i].hash;
    int32_t to;
    auto atTo = [](const Token& t) { return IsKeyword(t, kIdTo); };
    if (!ExpressionUntil(i + 2, p_.expr, atTo, to) || to == Count()) return kCodeNone;
    int32_t end;
    auto atStep = [](const Token& t) { return IsKeyword(t, kIdStep); };
    if (!ExpressionUntil(to + 1, p_.more.emplace_back(), atStep, end)) return kCodeNone;
    if (end < Count() && !Expression(end + 1, p_.more.emplace_back(), Count())) return kCodeNone;
    int32_t next = FindForEnd(in_, index_);
    if (next < 0 || in_.commands[next].id != kIdNext) return kCodeNone;
    p_.target = next + 1;
    return kCodeFor;
  }

  CodeKind Next() {
    if (OnlyKeyword()) return kCodeNext;
    if (Count() != first_ + 2 || t_[first_ + 1].type != kName) return kCodeNone;
    // NEXT with a name that is no variable yet is an error the executor reports.
    const Token& name = t_[first_ + 1];
    Value* var = LookUpVariable(in_.variables, name.hash);
    if (!var) return kCodeNone;
    p_.var = var;
    p_.varKey = var->nameHash;
    return kCodeNextNamed;
  }

  Interpreter& in_;
  Command& c_;
  CommandCode& p_;
  const DaArray<Token>& t_;
  int32_t index_;
  int32_t first_ = 0;
};

// The kind with the shape of the compiled expression folded in, and its operands taken out.
CodeKind Specialize(CommandCode& p, CodeKind kind) {
  const CompiledExpr& e = p.expr;
  if (kind == kCodeSetElement && p.more.size() == 1) {
    if (e.shape != kSingle || p.more[0].shape != kSingle) return kCodeSetElement1;
    const ExprOp& subscript = p.more[0].ops[0];
    if (subscript.code != kVar) return kCodeSetElementSingles;
    p.left = subscript.var;
    if (e.ops[0].code == kVar) {
      p.right = e.ops[0].var;
      return kCodeSetElementAtVar;
    }
    p.constant = e.ops[0].number;
    return kCodeSetElementAtVarNum;
  }
  if (kind == kCodeFor && e.shape == kSingle && p.more[0].shape == kSingle &&
      (p.more.size() == 1 || p.more[1].shape == kSingle))
    return kCodeForSingles;
  // An array target is an error the executor reports.
  bool scalar = kind == kCodeSetNumber && !p.var->isArray;
  bool test = kind == kCodeIf || kind == kCodeWhile;
  if (!scalar && !test) return kind;
  const ExprOp* ops = e.ops.data();
  if (scalar && e.shape == kSingle) {
    if (ops[0].code == kVar) {
      p.right = ops[0].var;
      return kCodeSetVar;
    }
    p.constant = ops[0].number;
    return kCodeSetNum;
  }
  if (test && e.ops.size() == 4 && ops[0].code == kVar && ops[1].code == kElem1 && ops[2].code >= kLtNum &&
      ops[3].code == kEnd) {
    // NAME(NAME) compared with a number or a variable
    bool number = ops[2].code <= kGeNum;
    if (!number && (ops[2].code < kLtVar || ops[2].code > kGeVar)) return kind;
    p.var = ops[1].var;
    p.left = ops[0].var;
    if (number)
      p.constant = ops[2].number;
    else
      p.right = ops[2].var;
    int op = ops[2].code - (number ? kLtNum : kLtVar);
    return static_cast<CodeKind>(kCodeTestElementLtV + 2 * op + (number ? 1 : 0));
  }
  if (e.shape != kPair) return scalar ? kCodeSetExpr : kind;
  bool arithmetic = e.pairOp <= kMul - kAdd, comparison = e.pairOp >= kLt - kAdd;
  if (ops[0].code != kVar || (scalar && !arithmetic) || (test && !comparison))
    return scalar ? kCodeSetPair : kind;
  p.left = ops[0].var;
  bool number = ops[1].code < kAddVar;
  if (number)
    p.constant = ops[1].number;
  else
    p.right = ops[1].var;
  int first = scalar ? kCodeSetAddV : kCodeTestLtV;
  int op = scalar ? e.pairOp : e.pairOp - (kLt - kAdd);
  return static_cast<CodeKind>(first + 2 * op + (number ? 1 : 0));
}

}  // namespace

// The run loop goes on from most kinds' code to the next command, or jumps to their landing (a
// FOR to its target), without testing for the program's end: a command whose code could leave
// the program that way (the last one, or one jumping past the end) runs by its executor. The
// kinds whose next command is found at run time (RETURN, NEXT, those called out) test it.
namespace {

bool StaysInProgram(const CommandCode& code, int32_t index, int32_t count) {
  auto inside = [count](int32_t target) { return target >= 0 && target < count; };
  switch (code.kind) {
    case kCodeNone:
    case kCodeReturn:
    case kCodeFor:
    case kCodeNext:
    case kCodeNextNamed:
    case kCodeSetString:
    case kCodeSetElement:
    case kCodeSetElement1:
      return true;
    case kCodeForSingles:
      return inside(index + 1) && inside(code.target);
    case kCodeIf:
    case kCodeWhile:
    case kCodeJump:
    case kCodeGosub:
      return inside(index + 1) && inside(code.landing);
    default:  // the comparison kinds jump too
      return inside(index + 1) && (code.kind < kCodeTestLtV || inside(code.landing));
  }
}

}  // namespace

void CompileCommand(Interpreter& interp, Command& command, int32_t index) {
  CommandCode& code = command.compiled;
  code.kind = kCodeNone;
  code.target = -1;
  code.var = nullptr;
  code.varKey = 0;
  code.more.clear();
  code.pieces.clear();
  code.appends = false;
  code.left = code.right = nullptr;
  code.constant = 0;
  code.kind = interp.compileCode ? Specialize(code, Decoder(interp, command, index).Decode()) : kCodeNone;
  if (code.kind == kCodeSetExpr) {
    // The expression ends by storing its value: no jump back to the assignment.
    code.expr.ops.back().code = kEndSet;
    code.expr.ops.back().var = code.var;
    FoldStore(code.expr.ops);
  }
  code.landing = PastPassedOver(interp, code.target);
  if (!StaysInProgram(code, index, interp.commands.Count())) code.kind = kCodeNone;
  code.epoch = CodeEpoch(interp);
}

void ResetCode(Interpreter& in) {
  for (Command& command : in.commands)
    command.code = kCodeCompile;
  in.codeEpoch = CodeEpoch(in);
}
