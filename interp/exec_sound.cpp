// Placeholder executors of the sound statements: dispatched, and do nothing yet.
#include "interp/executors.h"
#include "interp/interpreter.h"

void ExecPlay(Interpreter&) {}
void ExecVolume(Interpreter&) {}
void ExecPlaySpeed(Interpreter&) {}
