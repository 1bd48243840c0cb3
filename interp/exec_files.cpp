// Placeholder executors of the data-file statements: dispatched, and do nothing yet.
#include "interp/executors.h"
#include "interp/interpreter.h"

void ExecOpen(Interpreter&) {}
void ExecClose(Interpreter&) {}
void ExecInputFile(Interpreter&) {}
int32_t SelectPrintFile(Interpreter&) {
  return -1;
}
void WriteDataFile(Interpreter&, int32_t, std::string_view) {}
bool IsPeerFile(Interpreter&, int32_t) {
  return false;
}
void CloseAllFiles(Interpreter&) {}
