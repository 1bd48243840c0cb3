// Placeholder executors of the device statements: dispatched, and do nothing yet.
#include "interp/executors.h"
#include "interp/interpreter.h"

void ExecAccelCalibrate(Interpreter&) {}
void ExecLockOrientation(Interpreter&) {}
void ExecFaceRecognizer(Interpreter&) {}
