// Micro benchmarks of the interpreter's hot paths: tokenizing a line, evaluating an expression
// from its tokens, and dispatching a statement.
#include <benchmark/benchmark.h>

#include "interp/engine.h"
#include "interp/evaluator.h"
#include "interp/interpreter.h"
#include "interp/tokenizer.h"
#include "interp/variables.h"

namespace {

// Tokenizes the line and makes it the interpreter's current command. Evaluate takes no command
// argument and works from interp.current.
void Prepare(Interpreter& interp, Command& command, const char* line) {
  command.text = line;
  Tokenize(interp, command);
  interp.current = &command;
}

void BM_Tokenize(benchmark::State& state) {
  Interpreter interp;
  Command command;
  command.text = "IF F(I) = 1 AND S$ <> \"done\" THEN";
  // The same text is tokenized again each round. DoNotOptimize on the token count keeps the work
  // from being dropped.
  for (auto _ : state) {
    Tokenize(interp, command);
    benchmark::DoNotOptimize(command.tokens.Count());
  }
}
BENCHMARK(BM_Tokenize);

void EvaluateLine(benchmark::State& state, const char* line) {
  Interpreter interp;
  Command command;
  Prepare(interp, command, line);
  Value result;
  for (auto _ : state) {
    interp.tokenIndex = 1;  // after the PRINT
    // Each round restarts at the first token after PRINT with no error pending. Only the last
    // round's error is left for the check after the loop.
    interp.errorCode = 0;
    Evaluate(interp, result);
    benchmark::DoNotOptimize(result.number);
  }
  if (interp.errorCode) state.SkipWithError("the expression failed");
}

void BM_EvaluateArithmetic(benchmark::State& state) {
  EvaluateLine(state, "PRINT S + I * 2 / 3");
}
BENCHMARK(BM_EvaluateArithmetic);

void BM_EvaluateComparison(benchmark::State& state) {
  EvaluateLine(state, "PRINT N < 30 AND K <= 900000");
}
BENCHMARK(BM_EvaluateComparison);

void BM_EvaluateStrings(benchmark::State& state) {
  Interpreter interp;
  Command set;
  Prepare(interp, set, "A$ = \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"");
  Dispatch(interp, set);
  EvaluateLine(state, "PRINT LEFT$(A$, 10) + MID$(A$, 5, 1)");
}
BENCHMARK(BM_EvaluateStrings);

void BM_DispatchAssignment(benchmark::State& state) {
  Interpreter interp;
  Command command;
  Prepare(interp, command, "S = S + I * 2 / 3");
  // Each round dispatches the same tokens again, so S keeps changing from one round to the next.
  for (auto _ : state)
    Dispatch(interp, command);
  if (interp.errorCode) state.SkipWithError("the assignment failed");
}
BENCHMARK(BM_DispatchAssignment);

void BM_DispatchArrayElement(benchmark::State& state) {
  Interpreter interp;
  Command dim, command;
  // F must be dimensioned first, or the element assignment below would have no array to address.
  Prepare(interp, dim, "DIM F(100)");
  Dispatch(interp, dim);
  Prepare(interp, command, "F(I + 1) = F(I + 2) + 1");
  for (auto _ : state)
    Dispatch(interp, command);
  if (interp.errorCode) state.SkipWithError("the assignment failed");
}
BENCHMARK(BM_DispatchArrayElement);

}  // namespace
