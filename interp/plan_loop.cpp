// The run loop's inner loop: plans back to back. Each kind of plan ends with its own jump to the
// next plan's code, so the processor predicts each of those jumps from the plan it follows (a
// loop's statements come round in the same order), where one shared jump would be guessed anew for
// every statement. Its jumps land past the lines it would pass over anyway.
#include <iterator>

#include "interp/accel.h"
#include "interp/plan_run.h"

template <bool kTick>
int RunPlans(Interpreter& in, int budget) {
  static void* const kCode[] = {&&Decoded,  // kPlanNone: refused there
                                &&Decoded,  // kPlanSetNumber
                                &&Decoded,  // kPlanSetElement
                                &&Test,     // kPlanIf
                                &&Test,     // kPlanWhile
                                &&Jump,
                                &&Decoded,  // kPlanGosub
                                &&Decoded,  // kPlanReturn
                                &&Decoded,  // kPlanFor
                                &&Next,
                                &&Decoded,  // kPlanSetString
                                &&PassOver,
                                &&Decoded,  // kPlanSetElement1
                                &&SetElementSingles,
                                &&SetElementAtVar,
                                &&SetElementAtVarNum,
                                &&SetVar,
                                &&SetNum,
                                &&Decoded,  // kPlanSetPair
                                &&SetExpr,
#define BRINDLE_LABELS(name, op) &&Set##name##V, &&Set##name##N,
                                BRINDLE_PLAN_ARITHMETIC(BRINDLE_LABELS)
#undef BRINDLE_LABELS
#define BRINDLE_LABELS(name, op) &&Test##name##V, &&Test##name##N,
                                    BRINDLE_PLAN_COMPARISONS(BRINDLE_LABELS)
#undef BRINDLE_LABELS
#define BRINDLE_LABELS(name, op) &&TestElement##name##V, &&TestElement##name##N,
                                        BRINDLE_PLAN_COMPARISONS(BRINDLE_LABELS)
#undef BRINDLE_LABELS
  };
  static_assert(std::size(kCode) == kPlanKindCount);
  // Expressions run inline, by the same code as RunGeneral's.
  static void* const kExprCode[] = {BRINDLE_EXPR_LABELS};
  static_assert(std::size(kExprCode) == kExprCodeCount);
  double stack[kMaxStack + 2];
  int sp = 0;
  double acc = 0, b = 0;
  const ExprOp* op = nullptr;
  void* exprDone = nullptr;  // where an expression's result goes
  Command* const commands = in.commands.At(0);
  const uint32_t count = static_cast<uint32_t>(in.commands.Count());
  const uint64_t epoch = PlanEpoch(in);
  // index: the command whose plan runs, then the one after it. Unsigned, so that it needs no
  // widening (-1, the end of the run, is past count). last: the command that ran before it.
  // There is no third index for "next": one register fewer keeps the budget out of memory.
  uint32_t index = static_cast<uint32_t>(in.nextIndex);
  int32_t last = -1, general = 0;  // general: the next index for the shared plan code
  int left = budget;
  const Plan* p = nullptr;
  double* element = nullptr;

// To the code of the plan of command index, or out when it has none for this epoch (or there is
// no such command).
#define BRINDLE_DISPATCH              \
  do {                                \
    if (index >= count) goto Stop;    \
    p = &commands[index].plan;        \
    if (p->epoch != epoch) goto Stop; \
    goto* kCode[p->kind];             \
  } while (0)
// The command ran and the run goes on at command to: count it, tick, and on.
#define BRINDLE_DONE_AT(to)                                            \
  do {                                                                 \
    uint32_t to_ = (to);                                               \
    last = static_cast<int32_t>(index);                                \
    index = to_;                                                       \
    --left;                                                            \
    if constexpr (kTick) {                                             \
      TickAccel(in.accelFilter, in.accel);                             \
      if (!in.accel && !in.accelFilter.calibrating) goto TickingEnded; \
    }                                                                  \
    if (left == 0) goto Stop;                                          \
    BRINDLE_DISPATCH;                                                  \
  } while (0)
#define BRINDLE_DONE BRINDLE_DONE_AT(index + 1)
// The same, going to target (a plan's landing) when jump holds.
#define BRINDLE_DONE_JUMP(jump, target) BRINDLE_DONE_AT((jump) ? static_cast<uint32_t>(target) : index + 1)

  BRINDLE_DISPATCH;
SetVar:
  p->var->number = p->right->number;
  BRINDLE_DONE;
SetNum:
  p->var->number = p->constant;
  BRINDLE_DONE;
#define BRINDLE_SET(name, op)                                          \
  Set##name##V : p->var->number = p->left->number op p->right->number; \
  BRINDLE_DONE;                                                        \
  Set##name##N : p->var->number = p->left->number op p->constant;      \
  BRINDLE_DONE;
  BRINDLE_PLAN_ARITHMETIC(BRINDLE_SET)
#undef BRINDLE_SET
#define BRINDLE_TEST(name, op)                                                           \
  Test##name##V : BRINDLE_DONE_JUMP(!(p->left->number op p->right->number), p->landing); \
  Test##name##N : BRINDLE_DONE_JUMP(!(p->left->number op p->constant), p->landing);
  BRINDLE_PLAN_COMPARISONS(BRINDLE_TEST)
#undef BRINDLE_TEST
#define BRINDLE_TEST(name, op)                                           \
  TestElement##name##V : element = ElementAt1(*p->var, p->left->number); \
  if (!element) goto Refused;                                            \
  BRINDLE_DONE_JUMP(!(*element op p->right->number), p->landing);        \
  TestElement##name##N : element = ElementAt1(*p->var, p->left->number); \
  if (!element) goto Refused;                                            \
  BRINDLE_DONE_JUMP(!(*element op p->constant), p->landing);
  BRINDLE_PLAN_COMPARISONS(BRINDLE_TEST)
#undef BRINDLE_TEST
Test:
  exprDone = &&TestResult;
  goto RunExpression;
TestResult:
  BRINDLE_DONE_JUMP(acc == 0.0, p->landing);
SetExpr:
  exprDone = &&SetResult;
  goto RunExpression;
SetResult:
  p->var->number = acc;
  BRINDLE_DONE;
Jump:
  BRINDLE_DONE_AT(static_cast<uint32_t>(p->landing));
Next:
  // The loop variable straight from the frame a FOR plan pushed in these variables' generation
  // (the epoch's low half); any other case takes the general way.
  {
    if (in.forDepth == 0) goto NextInGeneral;
    ForFrame& frame = in.forStack[in.forDepth - 1];
    Value* var = p->var;
    if (var ? p->varKey != frame.varKey : frame.generation != static_cast<uint32_t>(epoch) || !frame.var)
      goto NextInGeneral;
    if (!var) var = frame.var;
    double value = var->number + frame.step;
    var->number = value;
    if (ForEnded(frame, value)) {
      --in.forDepth;
      BRINDLE_DONE;
    }
    BRINDLE_DONE_AT(static_cast<uint32_t>(frame.returnIndex));
  }
NextInGeneral:
  general = static_cast<int32_t>(index + 1);
  if (!plan_detail::Next(in, *p, general)) goto Refused;
  BRINDLE_DONE_AT(static_cast<uint32_t>(general));
SetElementSingles:
  element = ElementAt1(
      *p->var, p->more[0].ops[0].code == kVar ? p->more[0].ops[0].var->number : p->more[0].ops[0].number);
  if (!element) goto Refused;
  *element = p->expr.ops[0].code == kVar ? p->expr.ops[0].var->number : p->expr.ops[0].number;
  BRINDLE_DONE;
SetElementAtVar:
  element = ElementAt1(*p->var, p->left->number);
  if (!element) goto Refused;
  *element = p->right->number;
  BRINDLE_DONE;
SetElementAtVarNum:
  element = ElementAt1(*p->var, p->left->number);
  if (!element) goto Refused;
  *element = p->constant;
  BRINDLE_DONE;
PassOver:
  ++index;
  BRINDLE_DISPATCH;  // not counted, as the dispatch passes these over
Decoded:
  general = static_cast<int32_t>(index + 1);
  if (!RunDecoded(in, *p, general)) goto Refused;
  BRINDLE_DONE_AT(static_cast<uint32_t>(general));
#undef BRINDLE_DONE_JUMP
#undef BRINDLE_DONE
#undef BRINDLE_DONE_AT
#undef BRINDLE_DISPATCH

RunExpression:
  op = p->expr.ops.data();
  sp = 0;
  goto* kExprCode[op->code];
#define BRINDLE_EXPR_REFUSED goto Refused
#define BRINDLE_EXPR_END goto* exprDone
#include "interp/expr_code.inc"
#undef BRINDLE_EXPR_REFUSED
#undef BRINDLE_EXPR_END

Refused:  // the executor runs this one
Stop:
  in.nextIndex = static_cast<int32_t>(index);
  if (last >= 0) {
    in.lastIndex = last;
    in.current = &commands[last];
  }
  return budget - left;
TickingEnded:  // the calibration is over and there is no sensor: no more ticks
  __attribute__((unused));
  in.nextIndex = static_cast<int32_t>(index);
  in.lastIndex = last;
  in.current = &commands[last];
  return budget - left + (left > 0 ? RunPlans<false>(in, left) : 0);
}

template int RunPlans<true>(Interpreter& in, int budget);
template int RunPlans<false>(Interpreter& in, int budget);
