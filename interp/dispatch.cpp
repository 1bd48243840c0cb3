// The dispatcher: one command to its executor, by statement id. The table comes from the
// statement list (statements.h); the few executors below are too small for a file of their own.
#include <array>

#include "dalib/da_log.h"
#include "interp/dispatch_inline.h"
#include "interp/engine.h"
#include "interp/errors.h"
#include "interp/executors.h"
#include "interp/interpreter.h"
#include "interp/tokenizer.h"

namespace {

void ExecUsingAlone(Interpreter& interp) {
  RaiseError(interp, kErrSyntax);
}
void ExecNothing(Interpreter&) {}
void ExecEnd(Interpreter& interp) {
  // "END IF" where END is dispatched does nothing.
  if (NextToken(interp) && interp.tokenType == kKeyword && interp.keywordId == kIdIf) return;
  EndRun(interp);
}
void ExecDriveA(Interpreter& interp) {
  interp.drive = 'A';
}
void ExecDriveB(Interpreter& interp) {
  interp.drive = 'B';
}
template <char kSelector>
void ExecColorOf(Interpreter& interp) {
  ExecColor(interp, kSelector);
}
template <char kSelector>
void ExecLineRectOf(Interpreter& interp) {
  ExecLineRect(interp, kSelector);
}

// The statement list's executors by id; an id without a row (74) reads as an assignment.
constexpr std::array<Executor, kIdCount> MakeTable() {
  std::array<Executor, kIdCount> table{};
  for (Executor& e : table)
    e = ExecAssign;
#define BRINDLE_EXECUTOR_ROW(name, id, word, executor, pipelined) table[id] = executor;
  BRINDLE_STATEMENTS(BRINDLE_EXECUTOR_ROW)
#undef BRINDLE_EXECUTOR_ROW
  return table;
}
}  // namespace

extern const std::array<Executor, kIdCount> kExecutors = MakeTable();

int Dispatch(Interpreter& interp, Command& command) {
  return DispatchInline(interp, command);
}
