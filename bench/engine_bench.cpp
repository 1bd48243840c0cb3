// The interpreter loop itself: RunSlice over pipelined commands whose executors do almost
// nothing, so the figure is the per-command cost of Step and Dispatch.
#include <benchmark/benchmark.h>

#include <string>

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

// A program nested n blocks deep, parsed and run to its end: the block partners must cost linear
// time in the program, not a walk through the block per block.
void BM_NestedBlocks(benchmark::State& state) {
  int32_t depth = static_cast<int32_t>(state.range(0));
  std::string program;
  for (int32_t i = 0; i < depth; ++i)
    program += "IF 1 THEN\n";
  program += "K = 1\n";
  for (int32_t i = 0; i < depth; ++i)
    program += "ELSE\nK = 2\nENDIF\n";
  for (auto _ : state) {
    Interpreter interp;
    InitInterpreter(interp);
    ParseTextToCommands(interp, program);
    StartRun(interp);
    while (IsRunning(interp))
      RunSlice(interp);
  }
}
BENCHMARK(BM_NestedBlocks)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
