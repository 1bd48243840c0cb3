// Placeholder executors of the storage commands: dispatched, and do nothing yet.
#include "interp/executors.h"
#include "interp/interpreter.h"

void ExecLoad(Interpreter&) {}
void ExecSave(Interpreter&) {}
void ExecDir(Interpreter&) {}
void ExecRename(Interpreter&) {}
void ExecCopy(Interpreter&) {}
void ExecDelete(Interpreter&) {}
void ExecList(Interpreter&) {}
void ExecEmail(Interpreter&) {}
void ExecPaste(Interpreter&) {}
void ExecAirPrint(Interpreter&) {}
void ExecNew(Interpreter&) {}
void ExecRun(Interpreter&) {}
void ContinueListing(Interpreter&) {}
void EndListing(Interpreter&) {}
