// The run loop's code: every command from the run's next one on, by its compiled form, until one
// needs its executor. A command compiles the first time the loop reaches it after the program or
// the variables changed; the first command of a slice runs here like the ones after it. Each kind
// ends with its own jump to the next command's code, so the processor predicts each of those jumps
// from the command it follows (a loop's statements come round in the same order), where one shared
// jump would be guessed anew for every statement. Its jumps land past the lines it would pass over.
#include <iterator>

#include "dalib/da_log.h"
#include "interp/accel.h"
#include "interp/builtins.h"
#include "interp/code_run.h"
#include "interp/command_code.h"
#include "interp/interpreter.h"
#include "interp/variables.h"

namespace {

// The statements too long to write out in the loop, called from it. Each finishes its statement
// exactly as the executor would, or changes nothing and leaves it to the executor; next is the
// index of the command after it, which a jump changes.

bool SetElement(const CommandCode& p) {
  double value, subs[4];
  if (!RunCompiled(p.expr, value)) return false;
  int n = static_cast<int>(p.more.size());
  for (int j = 0; j < n; ++j)
    if (!RunCompiled(p.more[static_cast<size_t>(j)], subs[j])) return false;
  double* element = ElementAt(*p.var, subs, n);
  if (!element) return false;
  *element = value;
  return true;
}

bool SetElement1(const CommandCode& p) {
  double value, subscript;
  if (!RunCompiled(p.expr, value) || !RunCompiled(p.more[0], subscript)) return false;
  double* element;
  if (!ElementAt1(*p.var, subscript, element)) return false;
  *element = value;
  return true;
}

// FOR: the loop variable takes the start before the limit and step are read (they may use it);
// when the statement cannot finish here the variable gets its old value back.
bool For(Interpreter& in, const CommandCode& p, int32_t& next) {
  Value& var = *p.var;
  double start, limit, step = 1.0;
  if (var.isArray || in.forDepth >= kMaxFor || !RunCompiled(p.expr, start)) return false;
  double old = var.number;
  var.number = start;
  if (!RunCompiled(p.more[0], limit) || (p.more.size() > 1 && !RunCompiled(p.more[1], step))) {
    var.number = old;
    return false;
  }
  ForFrame& frame = in.forStack[in.forDepth];  // pushed when the loop runs
  SetForFrame(frame, p.varKey, limit, step, next, p.var, in.variables.generation);
  if (ForEnded(frame, var.number)) {
    next = p.target;
    return true;
  }
  ++in.forDepth;
  return true;
}

// NEXT whose loop variable is not the frame's own from a FOR of this generation.
bool Next(Interpreter& in, const CommandCode& p, int32_t& next) {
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
bool SetString(Interpreter& in, const CommandCode& p) {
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

// The innermost FOR frame, depth (at least 1) being the stack's: found from the frame past it, so
// that the depth is not first decreased and widened.
[[gnu::always_inline]] inline const ForFrame& TopFor(const Interpreter& in, int32_t depth) {
  return (in.forStack + static_cast<uint32_t>(depth))[-1];
}

// The byte offset of command index in the program list; -1 (the end of a run) is past the end,
// also where size_t has 32 bits.
[[gnu::always_inline]] inline uint64_t OffsetOf(int32_t index) {
  return static_cast<uint64_t>(static_cast<uint32_t>(index)) * sizeof(Command);
}

// --trace: the line of a command about to run.
[[gnu::noinline, gnu::cold]] void TraceCompiled(Interpreter& in, const Command& command, uint32_t index) {
  DaLog("Trace: %d: %s", index + 1, command.text.c_str());
  in.tracedIndex = static_cast<int32_t>(index);
}

}  // namespace

// Wasm has no jump by address: there each jump below by a label's address would be one shared
// switch, with every live value of the function merged there, which the browser's optimizing
// compiler takes long over in every process. The commands, the expression ops and the expression's
// return get plain switches of their own there.
#ifdef __EMSCRIPTEN__
#define BRINDLE_GOTO_KIND goto KindSwitch
#define BRINDLE_EXPR_THEN(label) exprTests = BRINDLE_TESTS_##label
#define BRINDLE_TESTS_TestResult true
#define BRINDLE_TESTS_SetResult false
#define BRINDLE_EXPR_RETURN       \
  if (exprTests) goto TestResult; \
  goto SetResult
#else
#define BRINDLE_GOTO_KIND goto* kCode[BRINDLE_COMMAND.code]
#define BRINDLE_EXPR_THEN(label) exprDone = &&label
#define BRINDLE_EXPR_RETURN goto* exprDone
#endif

template <bool kTick, bool kTrace>
int RunCode(Interpreter& in, int budget) {
#ifndef __EMSCRIPTEN__
  static void* const kCode[] = {&&Declined,  // kCodeNone: its executor runs it
                                &&SetNumber,
                                &&SetElement,
                                &&Test,  // kCodeIf
                                &&Test,  // kCodeWhile
                                &&Jump,
                                &&Gosub,
                                &&Return,
                                &&For,
                                &&Next,
                                &&SetString,
                                &&PassOver,
                                &&SetElement1,
                                &&SetElementSingles,
                                &&SetElementAtVar,
                                &&SetElementAtVarNum,
                                &&SetVar,
                                &&SetNum,
                                &&SetPair,
                                &&SetExpr,
                                &&NextNamed,
                                &&ForSingles,
#define BRINDLE_LABELS(name) &&Set##name##V, &&Set##name##N,
                                BRINDLE_CODE_ARITHMETIC(BRINDLE_LABELS)
#undef BRINDLE_LABELS
#define BRINDLE_LABELS(name) &&Test##name##V, &&Test##name##N,
                                        BRINDLE_CODE_COMPARISONS(BRINDLE_LABELS)
#undef BRINDLE_LABELS
#define BRINDLE_LABELS(name) &&TestElement##name##V, &&TestElement##name##N,
                                            BRINDLE_CODE_COMPARISONS(BRINDLE_LABELS)
#undef BRINDLE_LABELS
                                    && Compile};  // kCodeCompile
  static_assert(std::size(kCode) == kCodeCompile + 1);
#endif
  // Expressions run inline, by the same code as RunGeneral's.
  BRINDLE_EXPR_TABLE;
  double stack[kMaxStack + 2];
  int sp = 0;
  double acc = 0, b = 0;
  const ExprOp* op = nullptr;
#ifdef __EMSCRIPTEN__
  bool exprTests = false;  // an expression's result goes to TestResult, else to SetResult
#else
  void* exprDone = nullptr;  // where an expression's result goes
#endif
  Command* const commands = in.commands.At(0);
  ResetCodeIfStale(in);
  // at: the byte offset of the command whose code runs, then of the one after it, so that its
  // its kind and compiled form are found without a multiplication. Unsigned (-1, the end of the run, is past
  // end). last: the command that ran before it. There is no third offset for "next": one
  // register fewer keeps the budget out of memory.
  char* const base = reinterpret_cast<char*>(commands);
  const uint64_t end = static_cast<uint64_t>(static_cast<uint32_t>(in.commands.Count())) * sizeof(Command);
  uint64_t at = OffsetOf(in.nextIndex);
  uint64_t last = UINT64_MAX;  // none yet
  int32_t general = 0;         // the next index for the statements called out
  int left = budget;
  double* element = nullptr;

// The command at offset at, and its index.
#define BRINDLE_COMMAND (*reinterpret_cast<Command*>(base + at))
#define BRINDLE_INDEX static_cast<int32_t>(at / sizeof(Command))
// Its compiled form, found from at in each kind's code (a pointer kept across the jumps would be spilled).
#define BRINDLE_CODE_REF (BRINDLE_COMMAND.compiled)
#define BRINDLE_COMPILED (&BRINDLE_CODE_REF)
// To the code of the command at offset at (compiling it first when it has none of this epoch);
// out when there is no such command. BRINDLE_DISPATCH_INSIDE: at is known to be a command (see
// StaysInProgram).
#define BRINDLE_DISPATCH      \
  do {                        \
    if (at >= end) goto Stop; \
    BRINDLE_DISPATCH_INSIDE;  \
  } while (0)
#define BRINDLE_DISPATCH_INSIDE                                                         \
  do {                                                                                  \
    if constexpr (kTrace)                                                               \
      if (BRINDLE_COMMAND.code != kCodeNone && BRINDLE_COMMAND.code != kCodePassOver && \
          BRINDLE_COMMAND.code != kCodeCompile)                                         \
        TraceCompiled(in, BRINDLE_COMMAND, static_cast<uint32_t>(BRINDLE_INDEX));       \
    BRINDLE_GOTO_KIND;                                                                  \
  } while (0)
// The command ran and the run goes on at offset to: count it, tick for the next one, and on.
// BRINDLE_DONE_AT_INSIDE: to is known to be a command.
#define BRINDLE_DONE_AT_WITH(to, dispatch)                             \
  do {                                                                 \
    uint64_t to_ = (to);                                               \
    last = at;                                                         \
    at = to_;                                                          \
    if (--left == 0) goto Stop;                                        \
    if constexpr (kTick) {                                             \
      TickAccel(in.accelFilter, in.accel);                             \
      if (!in.accel && !in.accelFilter.calibrating) goto TickingEnded; \
    }                                                                  \
    dispatch;                                                          \
  } while (0)
#define BRINDLE_DONE_AT(to) BRINDLE_DONE_AT_WITH(to, BRINDLE_DISPATCH)
#define BRINDLE_DONE_AT_INSIDE(to) BRINDLE_DONE_AT_WITH(to, BRINDLE_DISPATCH_INSIDE)
// On to the next command: _INSIDE where it is known to be one.
#define BRINDLE_DONE BRINDLE_DONE_AT(at + sizeof(Command))
#define BRINDLE_DONE_INSIDE BRINDLE_DONE_AT_INSIDE(at + sizeof(Command))
// The same, going to command target (a compiled jump's landing) when jump holds.
#define BRINDLE_DONE_JUMP(jump, target) \
  BRINDLE_DONE_AT_INSIDE((jump) ? OffsetOf(target) : at + sizeof(Command))
// A statement called out: general starts as the index after it.
#define BRINDLE_CALLED(call)            \
  do {                                  \
    general = BRINDLE_INDEX + 1;        \
    if (!(call)) goto Refused;          \
    BRINDLE_DONE_AT(OffsetOf(general)); \
  } while (0)

  BRINDLE_DISPATCH;
SetVar:
  BRINDLE_COMPILED->var->number = BRINDLE_COMPILED->right->number;
  BRINDLE_DONE_INSIDE;
SetNum:
  BRINDLE_COMPILED->var->number = BRINDLE_COMPILED->constant;
  BRINDLE_DONE_INSIDE;
#define BRINDLE_SET(name)                                                                       \
  Set##name##V : BRINDLE_COMPILED->var->number =                                                \
      BRINDLE_OPERATOR_##name(BRINDLE_COMPILED->left->number, BRINDLE_COMPILED->right->number); \
  BRINDLE_DONE_INSIDE;                                                                          \
  Set##name##N : BRINDLE_COMPILED->var->number =                                                \
      BRINDLE_OPERATOR_##name(BRINDLE_COMPILED->left->number, BRINDLE_COMPILED->constant);      \
  BRINDLE_DONE_INSIDE;
  BRINDLE_CODE_ARITHMETIC(BRINDLE_SET)
#undef BRINDLE_SET
#define BRINDLE_TEST(name)                                                                                  \
  Test##name##V : BRINDLE_DONE_JUMP(!BRINDLE_OPERATOR_##name(BRINDLE_COMPILED->left->number,                \
                                                             BRINDLE_COMPILED->right->number),              \
                                    BRINDLE_COMPILED->landing);                                             \
  Test##name##N : BRINDLE_DONE_JUMP(                                                                        \
                      !BRINDLE_OPERATOR_##name(BRINDLE_COMPILED->left->number, BRINDLE_COMPILED->constant), \
                      BRINDLE_COMPILED->landing);
  BRINDLE_CODE_COMPARISONS(BRINDLE_TEST)
#undef BRINDLE_TEST
#define BRINDLE_TEST(name)                                                                              \
  TestElement##name##V                                                                                  \
      : if (!ElementAt1(*BRINDLE_COMPILED->var, BRINDLE_COMPILED->left->number, element)) goto Refused; \
  BRINDLE_DONE_JUMP(!BRINDLE_OPERATOR_##name(*element, BRINDLE_COMPILED->right->number),                \
                    BRINDLE_COMPILED->landing);                                                         \
  TestElement##name##N                                                                                  \
      : if (!ElementAt1(*BRINDLE_COMPILED->var, BRINDLE_COMPILED->left->number, element)) goto Refused; \
  BRINDLE_DONE_JUMP(!BRINDLE_OPERATOR_##name(*element, BRINDLE_COMPILED->constant),                     \
                    BRINDLE_COMPILED->landing);
  BRINDLE_CODE_COMPARISONS(BRINDLE_TEST)
#undef BRINDLE_TEST
Test:
  BRINDLE_EXPR_THEN(TestResult);
  goto RunExpression;
TestResult:
  BRINDLE_DONE_JUMP(acc == 0.0, BRINDLE_COMPILED->landing);
SetNumber:  // the target was an array when compiled: the executor reports it
  if (BRINDLE_COMPILED->var->isArray) goto Refused;
  BRINDLE_EXPR_THEN(SetResult);
  goto RunExpression;
SetExpr:  // its expression ends with the store (kEndSet)
  op = BRINDLE_COMPILED->expr.ops.data();
  sp = 0;
  BRINDLE_EXPR_FIRST;
SetResult:
  BRINDLE_COMPILED->var->number = acc;
  BRINDLE_DONE_INSIDE;
SetPair:
  BRINDLE_COMPILED->var->number =
      Binary(BRINDLE_COMPILED->expr.pairOp,
             BRINDLE_COMPILED->expr.ops[0].code == kVar ? BRINDLE_COMPILED->expr.ops[0].var->number
                                                        : BRINDLE_COMPILED->expr.ops[0].number,
             BRINDLE_COMPILED->expr.ops[1].code >= kAddVar ? BRINDLE_COMPILED->expr.ops[1].var->number
                                                           : BRINDLE_COMPILED->expr.ops[1].number);
  BRINDLE_DONE_INSIDE;
Jump:
  BRINDLE_DONE_AT_INSIDE(OffsetOf(BRINDLE_COMPILED->landing));
Gosub:
  if (!PushGosub(in, BRINDLE_INDEX + 1)) goto Refused;
  BRINDLE_DONE_AT_INSIDE(OffsetOf(BRINDLE_COMPILED->landing));
Return:
  BRINDLE_CALLED(PopGosub(in, general));
For:
  BRINDLE_CALLED(For(in, BRINDLE_CODE_REF, general));
ForSingles :  // For() with operands that cannot fail
{
  Value& var = *BRINDLE_COMPILED->var;
  if (var.isArray || in.forDepth >= kMaxFor) goto Refused;
  var.number = SingleValue(BRINDLE_COMPILED->expr);
  double limit = SingleValue(BRINDLE_COMPILED->more[0]);
  double step = BRINDLE_COMPILED->more.size() > 1 ? SingleValue(BRINDLE_COMPILED->more[1]) : 1.0;
  ForFrame& frame = in.forStack[in.forDepth];  // pushed when the loop runs
  SetForFrame(frame, BRINDLE_COMPILED->varKey, limit, step, BRINDLE_INDEX + 1, BRINDLE_COMPILED->var,
              in.variables.generation);
  if (ForEnded(frame, var.number)) BRINDLE_DONE_AT_INSIDE(OffsetOf(BRINDLE_COMPILED->target));
  ++in.forDepth;
  BRINDLE_DONE_INSIDE;
}
SetString:
  BRINDLE_CALLED(SetString(in, BRINDLE_CODE_REF));
SetElement:
  BRINDLE_CALLED(SetElement(BRINDLE_CODE_REF));
SetElement1:
  BRINDLE_CALLED(SetElement1(BRINDLE_CODE_REF));
Next:
  // The loop variable straight from the frame a FOR pushed in these variables' generation (a new
  // one takes it from the frames); any other case is called out.
  {
    int32_t depth = in.forDepth;
    if (depth == 0) goto Refused;
    const ForFrame& frame = TopFor(in, depth);
    Value* var = frame.var;
    if (!var) goto NextCalled;
    double value = var->number + frame.step;
    uint64_t back = frame.returnOffset;
    var->number = value;
    if (ForEnded(frame, value)) {
      in.forDepth = depth - 1;
      BRINDLE_DONE;
    }
    BRINDLE_DONE_AT(back);
  }
NextNamed :  // the variable named, when it is the innermost loop's
{
  int32_t depth = in.forDepth;
  if (depth == 0) goto Refused;
  const ForFrame& frame = TopFor(in, depth);
  if (BRINDLE_COMPILED->varKey != frame.varKey) goto NextCalled;
  double value = BRINDLE_COMPILED->var->number + frame.step;
  uint64_t back = frame.returnOffset;
  BRINDLE_COMPILED->var->number = value;
  if (ForEnded(frame, value)) {
    in.forDepth = depth - 1;
    BRINDLE_DONE;
  }
  BRINDLE_DONE_AT(back);
}
NextCalled:
  BRINDLE_CALLED(Next(in, BRINDLE_CODE_REF, general));
SetElementSingles:
  if (!ElementAt1(*BRINDLE_COMPILED->var,
                  BRINDLE_COMPILED->more[0].ops[0].code == kVar ? BRINDLE_COMPILED->more[0].ops[0].var->number
                                                                : BRINDLE_COMPILED->more[0].ops[0].number,
                  element))
    goto Refused;
  *element = BRINDLE_COMPILED->expr.ops[0].code == kVar ? BRINDLE_COMPILED->expr.ops[0].var->number
                                                        : BRINDLE_COMPILED->expr.ops[0].number;
  BRINDLE_DONE_INSIDE;
SetElementAtVar:
  if (!ElementAt1(*BRINDLE_COMPILED->var, BRINDLE_COMPILED->left->number, element)) goto Refused;
  *element = BRINDLE_COMPILED->right->number;
  BRINDLE_DONE_INSIDE;
SetElementAtVarNum:
  if (!ElementAt1(*BRINDLE_COMPILED->var, BRINDLE_COMPILED->left->number, element)) goto Refused;
  *element = BRINDLE_COMPILED->constant;
  BRINDLE_DONE_INSIDE;
PassOver:
  at += sizeof(Command);
  BRINDLE_DISPATCH_INSIDE;  // not counted, as the executors' path passes these over
Compile:
  // Compiling may create variables but starts no new generation, so the epoch holds.
  CompileCommand(in, BRINDLE_COMMAND, BRINDLE_INDEX);
  BRINDLE_COMMAND.code = BRINDLE_COMMAND.compiled.kind;
  BRINDLE_DISPATCH_INSIDE;

RunExpression:
  op = BRINDLE_COMPILED->expr.ops.data();
  sp = 0;
  BRINDLE_EXPR_FIRST;
#define BRINDLE_EXPR_REFUSED goto Refused
#define BRINDLE_EXPR_END BRINDLE_EXPR_RETURN
#define BRINDLE_EXPR_SET \
  op->var->number = acc; \
  BRINDLE_DONE_INSIDE
#include "interp/expr_code.inc"
#undef BRINDLE_EXPR_REFUSED
#undef BRINDLE_EXPR_END
#undef BRINDLE_EXPR_SET
#undef BRINDLE_CALLED
#undef BRINDLE_DONE_JUMP
#undef BRINDLE_DONE
#undef BRINDLE_DONE_INSIDE
#undef BRINDLE_DONE_AT_INSIDE
#undef BRINDLE_DONE_AT_WITH
#undef BRINDLE_DISPATCH_INSIDE
#undef BRINDLE_DONE_AT
#undef BRINDLE_DISPATCH
#ifdef __EMSCRIPTEN__
KindSwitch:
  switch (BRINDLE_COMMAND.code) {
    case kCodeSetNumber:
      goto SetNumber;
    case kCodeSetElement:
      goto SetElement;
    case kCodeIf:
    case kCodeWhile:
      goto Test;
    case kCodeJump:
      goto Jump;
    case kCodeGosub:
      goto Gosub;
    case kCodeReturn:
      goto Return;
    case kCodeFor:
      goto For;
    case kCodeNext:
      goto Next;
    case kCodeSetString:
      goto SetString;
    case kCodePassOver:
      goto PassOver;
    case kCodeSetElement1:
      goto SetElement1;
    case kCodeSetElementSingles:
      goto SetElementSingles;
    case kCodeSetElementAtVar:
      goto SetElementAtVar;
    case kCodeSetElementAtVarNum:
      goto SetElementAtVarNum;
    case kCodeSetVar:
      goto SetVar;
    case kCodeSetNum:
      goto SetNum;
    case kCodeSetPair:
      goto SetPair;
    case kCodeSetExpr:
      goto SetExpr;
    case kCodeNextNamed:
      goto NextNamed;
    case kCodeForSingles:
      goto ForSingles;
#define BRINDLE_CASES(name) \
  case kCodeSet##name##V:   \
    goto Set##name##V;      \
  case kCodeSet##name##N:   \
    goto Set##name##N;
      BRINDLE_CODE_ARITHMETIC(BRINDLE_CASES)
#undef BRINDLE_CASES
#define BRINDLE_CASES(name)       \
  case kCodeTest##name##V:        \
    goto Test##name##V;           \
  case kCodeTest##name##N:        \
    goto Test##name##N;           \
  case kCodeTestElement##name##V: \
    goto TestElement##name##V;    \
  case kCodeTestElement##name##N: \
    goto TestElement##name##N;
      BRINDLE_CODE_COMPARISONS(BRINDLE_CASES)
#undef BRINDLE_CASES
    case kCodeCompile:
      goto Compile;
    default:  // kCodeNone: its executor runs it
      goto Declined;
  }
#endif
#undef BRINDLE_GOTO_KIND
#undef BRINDLE_INDEX
#undef BRINDLE_COMMAND
#undef BRINDLE_COMPILED
#undef BRINDLE_CODE_REF
#undef BRINDLE_EXPR_THEN
#undef BRINDLE_TESTS_TestResult
#undef BRINDLE_TESTS_SetResult
#undef BRINDLE_EXPR_RETURN

Declined:
Refused:  // the executor runs this one
Stop:
  in.nextIndex = static_cast<int32_t>(at / sizeof(Command));
  if (last != UINT64_MAX) {
    in.lastIndex = static_cast<int32_t>(last / sizeof(Command));
    in.current = reinterpret_cast<Command*>(base + last);
    in.errorCode = 0;
  }
  return budget - left;
TickingEnded:  // the calibration is over and there is no sensor: no more ticks
  __attribute__((unused));
  in.nextIndex = static_cast<int32_t>(at / sizeof(Command));
  in.lastIndex = static_cast<int32_t>(last / sizeof(Command));
  in.current = reinterpret_cast<Command*>(base + last);
  in.errorCode = 0;
  return budget - left + RunCode<false, kTrace>(in, left);
}

template int RunCode<true, false>(Interpreter& in, int budget);
template int RunCode<false, false>(Interpreter& in, int budget);
template int RunCode<true, true>(Interpreter& in, int budget);
template int RunCode<false, true>(Interpreter& in, int budget);
