// Decoding a program command into its plan. Only exact, error-free shapes are decoded; the
// executor keeps every other form, with all of its errors.
#include "interp/plan.h"

#include "interp/blocks.h"
#include "interp/builtins.h"
#include "interp/interpreter.h"
#include "interp/parser.h"
#include "interp/plan_run.h"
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
      : in_(in), c_(command), p_(command.plan), t_(command.tokens), index_(index) {
    // After a line-number label the statement starts at the next token.
    first_ = !t_.Empty() && IsKeyword(t_[0], kIdLabel) ? 1 : 0;
  }

  PlanKind Decode() {
    if (IsPassedOver(c_)) return kPlanPassOver;
    if (t_.Count() <= first_) return kPlanNone;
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
        return OnlyKeyword() ? Jump(FindWhile(in_, index_)) : kPlanNone;
      case kIdGoto:
      case kIdGosub:
        return Label();
      case kIdReturn:
        return OnlyKeyword() ? kPlanReturn : kPlanNone;
      case kIdFor:
        return For();
      case kIdNext:
        return Next();
      default:
        return kPlanNone;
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

  PlanKind Jump(int32_t target) {
    if (target < 0) return kPlanNone;
    p_.target = target;
    return kPlanJump;
  }

  PlanKind Assignment() {
    int32_t i = first_;
    if (IsKeyword(t_[i], kIdLet)) ++i;
    if (i + 2 < Count() && IsStringName(t_[i])) return StringAssignment(i);
    if (i + 2 >= Count() || !IsNumberName(t_[i])) return kPlanNone;
    Value* var = FindVariable(in_, t_[i].text.c_str(), t_[i].hash, true);
    p_.var = var;
    if (IsPunct(t_[i + 1], '=')) return Expression(i + 2, p_.expr, Count()) ? kPlanSetNumber : kPlanNone;
    if (!IsPunct(t_[i + 1], '(')) return kPlanNone;
    int32_t at = i + 2;
    for (;;) {
      if (p_.more.size() == 4) return kPlanNone;
      int32_t end;
      if (!ExpressionUntil(at, p_.more.emplace_back(), IsCommaOrClose, end) || end == Count())
        return kPlanNone;
      at = end + 1;
      if (IsPunct(t_[end], ')')) break;
    }
    if (at >= Count() || !IsPunct(t_[at], '=')) return kPlanNone;
    return Expression(at + 1, p_.expr, Count()) ? kPlanSetElement : kPlanNone;
  }

  PlanKind StringAssignment(int32_t i) {
    if (!IsPunct(t_[i + 1], '=')) return kPlanNone;
    Value* var = FindVariable(in_, t_[i].text.c_str(), t_[i].hash, true);
    p_.var = var;
    for (int32_t at = i + 2;;) {
      if (p_.pieces.size() == kMaxStringPieces || !Piece(at)) return kPlanNone;
      if (at == Count()) break;
      if (!IsPunct(t_[at], '+') || ++at == Count()) return kPlanNone;
    }
    // S$ = S$ + ...: appended in place unless a later piece reads S$ too.
    p_.appends = p_.pieces[0].kind == kPieceVar && p_.pieces[0].var == var;
    for (size_t k = 1; k < p_.pieces.size(); ++k)
      if (p_.pieces[k].var == var) p_.appends = false;
    return kPlanSetString;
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

  PlanKind If() {
    int32_t then = Count() - 1;
    if (!IsKeyword(t_[then], kIdThen) || !Expression(first_ + 1, p_.expr, then)) return kPlanNone;
    p_.target = FindElseOrEnd(in_, index_);
    return p_.target < 0 ? kPlanNone : kPlanIf;
  }

  PlanKind While() {
    if (!Expression(first_ + 1, p_.expr, Count())) return kPlanNone;
    int32_t wend = FindWend(in_, index_);
    if (wend < 0) return kPlanNone;
    p_.target = wend + 1;
    return kPlanWhile;
  }

  PlanKind Label() {
    if (Count() != first_ + 2) return kPlanNone;
    const Token& name = t_[first_ + 1];
    p_.target = FindLabel(in_, name.text.c_str(), name.hash);
    if (p_.target < 0) return kPlanNone;
    return c_.id == kIdGoto ? kPlanJump : kPlanGosub;
  }

  PlanKind For() {
    int32_t i = first_ + 1;
    if (i + 2 >= Count() || !IsNumberName(t_[i]) || !IsPunct(t_[i + 1], '=')) return kPlanNone;
    p_.var = FindVariable(in_, t_[i].text.c_str(), t_[i].hash, true);
    p_.varKey = t_[i].hash;
    int32_t to;
    auto atTo = [](const Token& t) { return IsKeyword(t, kIdTo); };
    if (!ExpressionUntil(i + 2, p_.expr, atTo, to) || to == Count()) return kPlanNone;
    int32_t end;
    auto atStep = [](const Token& t) { return IsKeyword(t, kIdStep); };
    if (!ExpressionUntil(to + 1, p_.more.emplace_back(), atStep, end)) return kPlanNone;
    if (end < Count() && !Expression(end + 1, p_.more.emplace_back(), Count())) return kPlanNone;
    int32_t next = FindForEnd(in_, index_);
    if (next < 0 || in_.commands[next].id != kIdNext) return kPlanNone;
    p_.target = next + 1;
    return kPlanFor;
  }

  PlanKind Next() {
    if (OnlyKeyword()) return kPlanNext;
    if (Count() != first_ + 2 || t_[first_ + 1].type != kName) return kPlanNone;
    // NEXT with a name that is no variable yet is an error the executor reports.
    const Token& name = t_[first_ + 1];
    Value* var = LookUpVariable(in_.variables, name.hash);
    if (!var) return kPlanNone;
    p_.var = var;
    p_.varKey = var->nameHash;
    return kPlanNextNamed;
  }

  Interpreter& in_;
  Command& c_;
  Plan& p_;
  const DaArray<Token>& t_;
  int32_t index_;
  int32_t first_ = 0;
};

// The kind with the shape of the plan's expression folded in, and its operands taken out.
PlanKind Specialize(Plan& p, PlanKind kind) {
  const CompiledExpr& e = p.expr;
  if (kind == kPlanSetElement && p.more.size() == 1) {
    if (e.shape != kSingle || p.more[0].shape != kSingle) return kPlanSetElement1;
    const ExprOp& subscript = p.more[0].ops[0];
    if (subscript.code != kVar) return kPlanSetElementSingles;
    p.left = subscript.var;
    if (e.ops[0].code == kVar) {
      p.right = e.ops[0].var;
      return kPlanSetElementAtVar;
    }
    p.constant = e.ops[0].number;
    return kPlanSetElementAtVarNum;
  }
  if (kind == kPlanFor && e.shape == kSingle && p.more[0].shape == kSingle &&
      (p.more.size() == 1 || p.more[1].shape == kSingle))
    return kPlanForSingles;
  // An array target is an error the executor reports.
  bool scalar = kind == kPlanSetNumber && !p.var->isArray;
  bool test = kind == kPlanIf || kind == kPlanWhile;
  if (!scalar && !test) return kind;
  const ExprOp* ops = e.ops.data();
  if (scalar && e.shape == kSingle) {
    if (ops[0].code == kVar) {
      p.right = ops[0].var;
      return kPlanSetVar;
    }
    p.constant = ops[0].number;
    return kPlanSetNum;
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
    return static_cast<PlanKind>(kPlanTestElementLtV + 2 * op + (number ? 1 : 0));
  }
  if (e.shape != kPair) return scalar ? kPlanSetExpr : kind;
  bool arithmetic = e.pairOp <= kMul - kAdd, comparison = e.pairOp >= kLt - kAdd;
  if (ops[0].code != kVar || (scalar && !arithmetic) || (test && !comparison))
    return scalar ? kPlanSetPair : kind;
  p.left = ops[0].var;
  bool number = ops[1].code < kAddVar;
  if (number)
    p.constant = ops[1].number;
  else
    p.right = ops[1].var;
  int first = scalar ? kPlanSetAddV : kPlanTestLtV;
  int op = scalar ? e.pairOp : e.pairOp - (kLt - kAdd);
  return static_cast<PlanKind>(first + 2 * op + (number ? 1 : 0));
}

}  // namespace

// The run loop goes on from most kinds' code to the next command, or jumps to their landing (a
// FOR to its target), without testing for the program's end: a command whose code could leave
// the program that way (the last one, or one jumping past the end) runs by its executor. The
// kinds whose next command is found at run time (RETURN, NEXT, those called out) test it.
namespace {

bool StaysInProgram(const Plan& plan, int32_t index, int32_t count) {
  auto inside = [count](int32_t target) { return target >= 0 && target < count; };
  switch (plan.kind) {
    case kPlanNone:
    case kPlanReturn:
    case kPlanFor:
    case kPlanNext:
    case kPlanNextNamed:
    case kPlanSetString:
    case kPlanSetElement:
    case kPlanSetElement1:
      return true;
    case kPlanForSingles:
      return inside(index + 1) && inside(plan.target);
    case kPlanIf:
    case kPlanWhile:
    case kPlanJump:
    case kPlanGosub:
      return inside(index + 1) && inside(plan.landing);
    default:  // the comparison kinds jump too
      return inside(index + 1) && (plan.kind < kPlanTestLtV || inside(plan.landing));
  }
}

}  // namespace

void DecodePlan(Interpreter& interp, Command& command, int32_t index) {
  Plan& plan = command.plan;
  plan.kind = kPlanNone;
  plan.target = -1;
  plan.var = nullptr;
  plan.varKey = 0;
  plan.more.clear();
  plan.pieces.clear();
  plan.appends = false;
  plan.left = plan.right = nullptr;
  plan.constant = 0;
  plan.kind = interp.decodePlans ? Specialize(plan, Decoder(interp, command, index).Decode()) : kPlanNone;
  if (plan.kind == kPlanSetExpr) {
    // The expression ends by storing its value: no jump back to the assignment.
    plan.expr.ops.back().code = kEndSet;
    plan.expr.ops.back().var = plan.var;
    FoldStore(plan.expr.ops);
  }
  plan.landing = PastPassedOver(interp, plan.target);
  if (!StaysInProgram(plan, index, interp.commands.Count())) plan.kind = kPlanNone;
  plan.epoch = PlanEpoch(interp);
}

void ResetCode(Interpreter& in) {
  for (Command& command : in.commands)
    command.code = kCodeCompile;
  in.codeEpoch = PlanEpoch(in);
}
