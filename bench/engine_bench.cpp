// The interpreter loop itself: RunSlice over pipelined commands whose executors do almost
// nothing, so the figure is the per-command cost of Step and Dispatch.
#include <benchmark/benchmark.h>

#include "interp/engine.h"
#include "interp/interpreter.h"
#include "interp/parser.h"

namespace {

void RunLoop(benchmark::State& state, const char* program) {
  Interpreter interp;
  InitInterpreter(interp);
  ParseTextToCommands(interp, program);
  StartRun(interp);
  int64_t commands = 0;
  for (auto _ : state) {
    RunSlice(interp);
    commands += 32;
  }
  if (!IsRunning(interp)) state.SkipWithError("the loop ended");
  state.SetItemsProcessed(commands);
}

void BM_RunSliceGotoLoop(benchmark::State& state) {
  RunLoop(state, "Top:\nREM a\nGOTO Top");
}
BENCHMARK(BM_RunSliceGotoLoop);

void BM_RunSliceForNext(benchmark::State& state) {
  RunLoop(state, "FOR I = 1 TO 2 STEP 0\nNEXT");
}
BENCHMARK(BM_RunSliceForNext);

}  // namespace
