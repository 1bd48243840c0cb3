// Stand-ins for the engine's entry points the view calls, used only until the engine is linked
// in: weak, so the engine's own definitions win.
#include "interp/engine.h"
#include "interp/interpreter.h"

__attribute__((weak)) bool IsRunning(const Interpreter& interp) {
  return interp.nextIndex != -1;
}
__attribute__((weak)) void ImmediateLine(Interpreter&, std::string_view) {}
__attribute__((weak)) void CompleteInput(Interpreter&) {}

#include "interp/evaluator.h"
#include "interp/variables.h"

__attribute__((weak)) void Evaluate(Interpreter& interp, Value&) {
  interp.errorCode = 5;
}
__attribute__((weak)) Value* FindVariable(Interpreter&, const char*, uint32_t, bool) {
  static Value empty;
  return &empty;
}
