// The device statements: ACCELCALIBRATE, LOCKORIENTATION, FACERECOGNIZER. Without the hardware
// they act on the null devices and change nothing a program can see.
#include <strings.h>

#include "interp/accel.h"
#include "interp/engine.h"
#include "interp/errors.h"
#include "interp/evaluator.h"
#include "interp/executors.h"
#include "interp/interpreter.h"
#include "interp/tokenizer.h"

void ExecAccelCalibrate(Interpreter& in) {
  if (NextToken(in)) {
    RaiseError(in, kErrSyntax);
    return;
  }
  SetAccelRange(in.accelFilter, 0.05f, 0.5f);
  StartCalibration(in.accelFilter, nullptr);
}

void ExecLockOrientation(Interpreter& in) {
  if (NextToken(in)) {
    RaiseError(in, kErrSyntax);
    return;
  }
  if (!in.view) return;
  // Only a run or a listing holds the lock; typed at the console it lets go.
  if (IsRunning(in) || IsListing(in))
    in.view->LockOrientation();
  else
    in.view->UnlockOrientation();
}

void ExecFaceRecognizer(Interpreter& in) {
  if (!NextToken(in)) {
    RaiseError(in, kErrSyntax);
    return;
  }
  bool on;
  // The words are matched on the token's text, so a quoted "ON" switches on as well.
  if (strcasecmp(in.tokenText, "ON") == 0 || strcasecmp(in.tokenText, "OFF") == 0) {
    on = strcasecmp(in.tokenText, "ON") == 0;
    if (NextToken(in)) {
      RaiseError(in, kErrSyntax);
      return;
    }
  } else {
    UngetToken(in);
    Value v;
    Evaluate(in, v);
    if (in.errorCode || v.isString) {
      RaiseError(in, kErrTypeMismatch);
      return;
    }
    if (NextToken(in)) {
      RaiseError(in, kErrSyntax);
      return;
    }
    on = v.number != 0;
  }
  if (!in.face) return;
  if (on)
    in.face->Start();
  else
    in.face->Stop();
}
