// Control flow. Blocks are not matched by keyword: the executors jump to the nearest command with
// the opener's block level, computed by the parser.
#include <cmath>

#include "interp/blocks.h"
#include "interp/engine.h"
#include "interp/errors.h"
#include "interp/evaluator.h"
#include "interp/executors.h"
#include "interp/expr_cache.h"
#include "interp/interpreter.h"
#include "interp/parser.h"
#include "interp/tokenizer.h"
#include "interp/variables.h"

namespace {

// Runs only during a run, so at the console it skips nothing. The search starts at nextIndex - 1,
// the IF or ELSE now executing. Execution resumes at the index that FindElseOrEnd returns, and a
// block with no ELSE or END ends the run.
void SkipToElseOrEnd(Interpreter& interp) {
  if (!IsRunning(interp)) return;
  int32_t next = FindElseOrEnd(interp, interp.nextIndex - 1);
  if (next < 0) return EndRun(interp);
  interp.nextIndex = next;
}

// If no closing command is found, nextIndex is moved past the last command so nothing more runs,
// and the run ends. Otherwise execution continues after the closing command. A closer that is not
// NEXT still moves execution there and then raises a syntax error.
void SkipForBody(Interpreter& interp) {
  if (!IsRunning(interp)) return;
  int32_t end = FindForEnd(interp, interp.nextIndex - 1);
  if (end < 0) {
    interp.nextIndex = interp.commands.Count();
    return EndRun(interp);
  }
  interp.nextIndex = end + 1;
  if (interp.commands[end].id != kIdNext) RaiseError(interp, kErrSyntax);
}

// Has no running check of its own; ExecWhile calls it only during a run. It continues after the
// WEND, or raises when there is none.
void SkipWhileBody(Interpreter& interp) {
  int32_t wend = FindWend(interp, interp.nextIndex - 1);
  if (wend < 0) return RaiseError(interp, kErrWhileWithoutWend);
  interp.nextIndex = wend + 1;
}

// Reads the label of GOTO/GOSUB; -1 after raising an error.
int32_t ReadLabelTarget(Interpreter& interp) {
  // The first token is the label, looked up by its text and hash.
  NextToken(interp);
  int32_t target = FindLabel(interp, interp.tokenText, interp.tokenHash);
  if (target < 0) {
    RaiseError(interp, kErrUndefinedLabel);
    return -1;
  }
  // The label must be the last token of the command.
  if (NextToken(interp)) {
    RaiseError(interp, kErrSyntax);
    return -1;
  }
  return target;
}

// STEP and GO take no argument and work only at the console.
bool CheckConsoleResume(Interpreter& interp) {
  if (NextToken(interp)) {
    RaiseError(interp, kErrSyntax);
    return false;
  }
  if (IsRunning(interp)) {
    RaiseError(interp, kErrImmediateOnly);
    return false;
  }
  // Returns false without raising when lastIndex is -1, since there is then no stopped position to
  // resume.
  return interp.lastIndex != -1;
}

}  // namespace

void ExecIf(Interpreter& interp) {
  double condition;
  // The condition must be numeric; a string raises a type mismatch.
  if (!EvaluateNumber(interp, condition, kErrTypeMismatch)) return;
  if (!NextToken(interp) || interp.tokenType != kKeyword || interp.keywordId != kIdThen)
    return RaiseError(interp, kErrIfWithoutThen);
  // Any token after THEN in the same command raises kErrPastThen.
  if (NextToken(interp)) return RaiseError(interp, kErrPastThen);
  UngetToken(interp);
  // Any nonzero value is true; zero skips to the ELSE or the end of the block.
  if (condition == 0.0) SkipToElseOrEnd(interp);
}

void ExecElse(Interpreter& interp) {
  SkipToElseOrEnd(interp);
}

void ExecFor(Interpreter& interp) {
  if (!IsRunning(interp)) return;
  NextToken(interp);
  // The loop variable must start with an ASCII letter or digit.
  char first = interp.tokenText[0];
  bool alnum =
      (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || (first >= '0' && first <= '9');
  if (!alnum) return RaiseError(interp, kErrSyntax);
  const char* name = interp.tokenText;
  size_t length = interp.token ? interp.token->text.size() : 0;
  // A name ending in '$' is a string variable and cannot count.
  if (length > 0 && name[length - 1] == '$') return RaiseError(interp, kErrTypeMismatch);
  uint32_t key = interp.tokenHash;
  // Creates the variable if needed, so that it exists before the start expression is evaluated.
  FindVariable(interp, name, key, true);
  if (!NextToken(interp) || interp.tokenType != kPunctuation || interp.tokenText[0] != '=')
    return RaiseError(interp, kErrSyntax);
  Value value;
  Evaluate(interp, value);
  if (interp.errorCode || value.isString) return RaiseError(interp, kErrTypeMismatch);
  // Found again: the start expression may have added variables and moved this one.
  FindVariable(interp, name, key, true)->number = value.number;
  NextToken(interp);
  // An empty token, meaning the command ended, counts as a missing TO.
  if (interp.tokenType != kKeyword || interp.keywordId != kIdTo || !interp.tokenText[0])
    return RaiseError(interp, kErrToExpected);
  Value limit;
  Evaluate(interp, limit);
  if (interp.errorCode || limit.isString) return RaiseError(interp, kErrTypeMismatch);
  double step = 1.0;
  // The step defaults to 1; a token after the limit that is not STEP is ignored.
  if (NextToken(interp) && interp.tokenType == kKeyword && interp.keywordId == kIdStep) {
    Value stepValue;
    Evaluate(interp, stepValue);
    if (interp.errorCode || stepValue.isString) return RaiseError(interp, kErrTypeMismatch);
    step = stepValue.number;
  }
  if (interp.forDepth >= kMaxFor) return RaiseError(interp, kErrTooManyFor);
  // The frame is filled in at slot forDepth before the end test. forDepth grows only if the body
  // runs, so a skipped loop leaves the slot free for reuse.
  ForFrame& frame = interp.forStack[interp.forDepth];  // pushed when the loop runs
  // returnIndex is the command after FOR, so each NEXT jumps back to the first command of the
  // body.
  SetForFrame(frame, key, limit.number, step, interp.nextIndex);
  if (ForEnded(frame, FindVariable(interp, name, key, true)->number)) {
    SkipForBody(interp);
    return;
  }
  ++interp.forDepth;
}

void ExecNext(Interpreter& interp) {
  bool named = NextToken(interp);
  uint32_t namedKey = 0;
  if (named) {
    // A named NEXT looks its variable up without creating it. A hash of 0 is treated as a mismatch
    // below.
    namedKey = FindVariable(interp, interp.tokenText, interp.tokenHash, false)->nameHash;
    if (NextToken(interp)) return RaiseError(interp, kErrSyntax);
  }
  if (interp.forDepth == 0) return RaiseError(interp, kErrNextWithoutFor);
  // The frame stays in place while the loop goes on; a mismatch or the end pops it.
  const ForFrame& frame = interp.forStack[interp.forDepth - 1];
  if (named && (namedKey == 0 || namedKey != frame.varKey)) {
    // A mismatched name pops the innermost frame before raising.
    --interp.forDepth;
    return RaiseError(interp, kErrNextWithoutFor);
  }
  // The variable is found by its key alone, so an empty name is passed.
  Value* var = FindVariable(interp, "", frame.varKey, false);
  // The step is added before the end test, so after the loop the variable holds the first value
  // past the limit.
  var->number += frame.step;
  if (ForEnded(frame, var->number)) {
    --interp.forDepth;
    return;
  }
  interp.nextIndex = frame.returnIndex;
}

void ExecWhile(Interpreter& interp) {
  // At the console WHILE does nothing.
  if (!IsRunning(interp)) return;
  double condition;
  if (!EvaluateNumber(interp, condition, kErrSyntax)) return;
  if (NextToken(interp)) return RaiseError(interp, kErrSyntax);
  UngetToken(interp);
  if (condition == 0.0) SkipWhileBody(interp);
}

void ExecWend(Interpreter& interp) {
  if (!IsRunning(interp)) return RaiseError(interp, kErrWendWithoutWhile);
  int32_t opener = FindWhile(interp, interp.nextIndex - 1);
  if (opener < 0) return RaiseError(interp, kErrWendWithoutWhile);
  // Jumps to the WHILE command itself, so its condition is evaluated again.
  interp.nextIndex = opener;
}

void ExecGoto(Interpreter& interp) {
  int32_t target = ReadLabelTarget(interp);
  if (target >= 0) interp.nextIndex = target;
}

void ExecGosub(Interpreter& interp) {
  int32_t target = ReadLabelTarget(interp);
  if (target < 0) return;
  // The label is checked before the push, so a bad label leaves the GOSUB stack untouched. The
  // saved index is the command after GOSUB.
  if (!PushGosub(interp, interp.nextIndex)) return RaiseError(interp, kErrTooManyGosub);
  interp.nextIndex = target;
}

void ExecReturn(Interpreter& interp) {
  if (NextToken(interp)) return RaiseError(interp, kErrSyntax);
  // PopGosub writes the saved return index into nextIndex.
  if (!PopGosub(interp, interp.nextIndex)) return RaiseError(interp, kErrReturnWithoutGosub);
}

void ExecStep(Interpreter& interp) {
  if (!CheckConsoleResume(interp)) return;
  // Resumes at the stopped position, runs one slice, saves where it stopped and breaks back to the
  // console.
  interp.nextIndex = interp.lastIndex;
  RunSlice(interp);
  interp.lastIndex = interp.nextIndex;
  BreakRun(interp);
}

void ExecGo(Interpreter& interp) {
  // Only sets the resume point; the caller carries the run on from there.
  if (CheckConsoleResume(interp)) interp.nextIndex = interp.lastIndex;
}
