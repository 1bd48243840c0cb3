#pragma once
// Running a decoded plan, inlined into the run loop. A plan either finishes its statement exactly
// as the executor would, or changes nothing and leaves the statement to the executor.

#include "interp/builtins.h"
#include "interp/interpreter.h"
#include "interp/plan.h"
#include "interp/variables.h"

// The program and variables a plan was decoded for: a plan of another epoch is decoded again.
inline uint64_t PlanEpoch(const Interpreter& in) {
  return (static_cast<uint64_t>(in.programGeneration) << 32) | in.variables.generation;
}

// Decodes command (at index in the program list) into command.plan.
void DecodePlan(Interpreter& interp, Command& command, int32_t index);

namespace plan_detail {

[[gnu::always_inline]] inline bool SetElement(const Plan& p, double value) {
  double subs[4];
  int n = static_cast<int>(p.more.size());
  for (int j = 0; j < n; ++j)
    if (!RunCompiled(p.more[static_cast<size_t>(j)], subs[j])) return false;
  double* element = ElementAt(*p.var, subs, n);
  if (!element) return false;
  *element = value;
  return true;
}

// FOR: the loop variable takes the start before the limit and step are read (they may use it);
// when the statement cannot finish here the variable gets its old value back.
[[gnu::always_inline]] inline bool For(Interpreter& in, const Plan& p, int32_t& next) {
  Value& var = *p.var;
  double start, limit, step = 1.0;
  if (var.isArray || in.forDepth >= kMaxFor || !RunCompiled(p.expr, start)) return false;
  double old = var.number;
  var.number = start;
  if (!RunCompiled(p.more[0], limit) || (p.more.size() > 1 && !RunCompiled(p.more[1], step))) {
    var.number = old;
    return false;
  }
  ForFrame frame = MakeForFrame(p.varKey, limit, step, next, p.var, in.variables.generation);
  if (ForEnded(frame, var.number)) {
    next = p.target;
    return true;
  }
  in.forStack[in.forDepth++] = frame;
  return true;
}

[[gnu::always_inline]] inline bool Next(Interpreter& in, const Plan& p, int32_t& next) {
  if (in.forDepth == 0) return false;
  const ForFrame& frame = in.forStack[in.forDepth - 1];
  Value* var = p.var;
  if (var) {
    if (p.varKey != frame.varKey) return false;
  } else if (frame.var && frame.generation == in.variables.generation) {
    var = frame.var;
  } else {
    var = LookUpVariable(in.variables, frame.varKey);
    if (!var) return false;
  }
  var->number += frame.step;
  if (ForEnded(frame, var->number))
    --in.forDepth;
  else
    next = frame.returnIndex;
  return true;
}

// A string sum: every piece is read before the target changes, so a sum that reads its own target
// is built aside and swapped in (the target's old buffer is kept for the next one).
inline bool SetString(Interpreter& in, const Plan& p) {
  Value& target = *p.var;
  if (target.isArray) return false;
  std::string_view views[kMaxStringPieces];
  char chars[kMaxStringPieces];
  size_t total = 0;
  for (size_t k = 0; k < p.pieces.size(); ++k) {
    const StringPiece& piece = p.pieces[k];
    if (piece.var && piece.var->isArray) return false;
    double n, count;
    switch (piece.kind) {
      case kPieceVar:
        views[k] = piece.var->text;
        break;
      case kPieceText:
        views[k] = piece.text;
        break;
      case kPieceChr:
        if (!RunCompiled(p.more[static_cast<size_t>(piece.firstExpr)], n)) return false;
        chars[k] = CharacterOf(n);
        views[k] = std::string_view(&chars[k], chars[k] ? 1 : 0);
        break;
      default:
        if (!RunCompiled(p.more[static_cast<size_t>(piece.firstExpr)], n)) return false;
        count = static_cast<double>(piece.var->text.size());
        if (piece.exprCount == 2 && !RunCompiled(p.more[static_cast<size_t>(piece.firstExpr) + 1], count))
          return false;
        views[k] = SlicePiece(piece.var->text, piece.function, n,
                              piece.exprCount == 2 ? TruncateToInt32(count) : static_cast<int64_t>(count));
        break;
    }
    total += views[k].size();
  }
  if (!FitsStringLimit(total)) return false;
  if (p.appends) {  // the first piece is the target itself
    for (size_t k = 1; k < p.pieces.size(); ++k)
      AppendCheckedText(target, views[k]);
    return true;
  }
  std::string& out = in.textScratch;
  out.clear();
  for (size_t k = 0; k < p.pieces.size(); ++k)
    out.append(views[k]);
  MoveText(target, out);
  return true;
}

}  // namespace plan_detail

// The statement of a decoded plan; next is the index of the command after it, which a jump
// changes. False, changing nothing, when its executor has to run it (or it is passed over).
[[gnu::always_inline]] inline bool RunDecoded(Interpreter& in, const Plan& p, int32_t& next) {
  double value;
  switch (p.kind) {
    case kPlanSetVar:
      p.var->number = p.right->number;
      return true;
    case kPlanSetNum:
      p.var->number = p.constant;
      return true;
#define BRINDLE_SET(name, op)                          \
  case kPlanSet##name##V:                              \
    p.var->number = p.left->number op p.right->number; \
    return true;                                       \
  case kPlanSet##name##N:                              \
    p.var->number = p.left->number op p.constant;      \
    return true;
      BRINDLE_PLAN_ARITHMETIC(BRINDLE_SET)
#undef BRINDLE_SET
#define BRINDLE_TEST(name, op)                                 \
  case kPlanTest##name##V:                                     \
    if (!(p.left->number op p.right->number)) next = p.target; \
    return true;                                               \
  case kPlanTest##name##N:                                     \
    if (!(p.left->number op p.constant)) next = p.target;      \
    return true;
      BRINDLE_PLAN_COMPARISONS(BRINDLE_TEST)
#undef BRINDLE_TEST
#define BRINDLE_TEST(name, op)                                                         \
  case kPlanTestElement##name##V:                                                      \
  case kPlanTestElement##name##N: {                                                    \
    const double* element = ElementAt1(*p.var, p.left->number);                        \
    if (!element) return false;                                                        \
    double other = p.kind == kPlanTestElement##name##V ? p.right->number : p.constant; \
    if (!(*element op other)) next = p.target;                                         \
    return true;                                                                       \
  }
      BRINDLE_PLAN_COMPARISONS(BRINDLE_TEST)
#undef BRINDLE_TEST
    case kPlanSetPair:
    case kPlanSetExpr:
      if (!RunCompiled(p.expr, value)) return false;
      p.var->number = value;
      return true;
    case kPlanSetElementAtVar:
    case kPlanSetElementAtVarNum: {
      double* element = ElementAt1(*p.var, p.left->number);
      if (!element) return false;
      *element = p.kind == kPlanSetElementAtVar ? p.right->number : p.constant;
      return true;
    }
    case kPlanSetElementSingles: {
      const ExprOp& sub = p.more[0].ops[0];
      const ExprOp& val = p.expr.ops[0];
      double* element = ElementAt1(*p.var, sub.code == kVar ? sub.var->number : sub.number);
      if (!element) return false;
      *element = val.code == kVar ? val.var->number : val.number;
      return true;
    }
    case kPlanSetNumber:
      if (p.var->isArray || !RunCompiled(p.expr, value)) return false;
      p.var->number = value;
      return true;
    case kPlanSetElement:
      return RunCompiled(p.expr, value) && plan_detail::SetElement(p, value);
    case kPlanSetElement1: {
      double subscript;
      if (!RunCompiled(p.expr, value) || !RunCompiled(p.more[0], subscript)) return false;
      double* element = ElementAt1(*p.var, subscript);
      if (!element) return false;
      *element = value;
      return true;
    }
    case kPlanIf:
    case kPlanWhile:
      if (!RunCompiled(p.expr, value)) return false;
      if (value == 0.0) next = p.target;
      return true;
    case kPlanJump:
      next = p.target;
      return true;
    case kPlanGosub:
      if (!PushGosub(in, next)) return false;
      next = p.target;
      return true;
    case kPlanReturn:
      return PopGosub(in, next);
    case kPlanFor:
      return plan_detail::For(in, p, next);
    case kPlanNext:
      return plan_detail::Next(in, p, next);
    case kPlanSetString:
      return plan_detail::SetString(in, p);
    case kPlanNone:
    case kPlanPassOver:
      return false;
  }
  __builtin_unreachable();  // every kind has its case: no range test before the jump
}

// Runs command's plan, decoding it first when the program or the variables changed since. False
// when the executor has to run the statement (nothing has been changed then).
[[gnu::always_inline]] inline bool RunPlan(Interpreter& in, Command& command, int32_t index) {
  Plan& p = command.plan;
  if (p.epoch != PlanEpoch(in)) [[unlikely]]
    DecodePlan(in, command, index);
  if (p.kind == kPlanNone || in.pendingInput || !RunDecoded(in, p, in.nextIndex)) return false;
  in.errorCode = 0;
  in.current = &command;
  return true;
}

// Runs the commands from nextIndex on by their plans, at most budget (at least 1) of them, while
// each has a plan decoded for the program and variables as they are and the plan can finish it.
// Returns how many ran; the command it stops at is left untouched for the run loop's own step.
// Runs only after a plan ran, so no INPUT is pending and no error stands. kTick: the accelerometer
// ticks once per command (no plan reads it). (plan_loop.cpp)
template <bool kTick>
int RunPlans(Interpreter& in, int budget);
