// The dispatcher: one command to its executor, by statement id. The table below is the whole
// statement set; a statement of another family is dispatched to that family's executor.
#include <array>

#include "dalib/da_log.h"
#include "interp/engine.h"
#include "interp/errors.h"
#include "interp/executors.h"
#include "interp/interpreter.h"
#include "interp/tokenizer.h"

namespace {

using Executor = void (*)(Interpreter&);

void ExecUsingAlone(Interpreter& interp) {
  RaiseError(interp, kErrSyntax);
}
void ExecNothing(Interpreter&) {}
void ExecEnd(Interpreter& interp) {
  // "END IF" where END is dispatched does nothing.
  if (NextToken(interp) && interp.tokenType == kKeyword && interp.keywordId == kIdIf) return;
  EndRun(interp);
}
void ExecDriveA(Interpreter& interp) {
  interp.drive = 'A';
}
void ExecDriveB(Interpreter& interp) {
  interp.drive = 'B';
}
template <char kSelector>
void ExecColorOf(Interpreter& interp) {
  ExecColor(interp, kSelector);
}
template <char kSelector>
void ExecLineRectOf(Interpreter& interp) {
  ExecLineRect(interp, kSelector);
}

struct Route {
  int32_t id;
  Executor exec;
};

// Every id without a row here is an assignment (implicit LET).
constexpr Route kRoutes[] = {
    {kIdDim, ExecDim},
    {kIdPrint, ExecPrint},
    {kIdUsing, ExecUsingAlone},
    {kIdInput, ExecInput},
    {kIdIf, ExecIf},
    {kIdElse, ExecElse},
    {kIdFor, ExecFor},
    {kIdNext, ExecNext},
    {kIdWhile, ExecWhile},
    {kIdWend, ExecWend},
    {kIdEnd, ExecEnd},
    {kIdGoto, ExecGoto},
    {kIdGosub, ExecGosub},
    {kIdReturn, ExecReturn},
    {kIdData, ExecNothing},
    {kIdRead, ExecRead},
    {kIdRestore, ExecRestore},
    {kIdColor, ExecColorOf<'C'>},
    {kIdBColor, ExecColorOf<'B'>},
    {kIdTColor, ExecColorOf<'T'>},
    {kIdCls, ExecCls},
    {kIdPoint, ExecPoint},
    {kIdLine, ExecLineRectOf<'L'>},
    {kIdRect, ExecLineRectOf<'R'>},
    {kIdRRect, ExecLineRectOf<'r'>},
    {kIdEllipse, ExecLineRectOf<'E'>},
    {kIdCircle, ExecCircle},
    {kIdShape, ExecShape},
    {kIdTriangle, ExecTriangle},
    {kIdPieChart, ExecPieChart},
    {kIdTextFont, ExecTextFont},
    {kIdDrawText, ExecDrawText},
    {kIdRetina, ExecRetina},
    {kIdBeginDraw, ExecBeginDraw},
    {kIdEndDraw, ExecEndDraw},
    {kIdRandomize, ExecRandomize},
    {kIdPause, ExecPause},
    {kIdSleep, ExecSleep},
    {kIdLoad, ExecLoad},
    {kIdSave, ExecSave},
    {kIdDir, ExecDir},
    {kIdDriveA, ExecDriveA},
    {kIdDriveB, ExecDriveB},
    {kIdRename, ExecRename},
    {kIdCopy, ExecCopy},
    {kIdDelete, ExecDelete},
    {kIdList, ExecList},
    {kIdEmail, ExecEmail},
    {kIdPaste, ExecPaste},
    {kIdAirPrint, ExecAirPrint},
    {kIdNew, ExecNew},
    {kIdRun, ExecRun},
    {kIdOpen, ExecOpen},
    {kIdClose, ExecClose},
    {kIdStep, ExecStep},
    {kIdGo, ExecGo},
    {kIdPlay, ExecPlay},
    {kIdVolume, ExecVolume},
    {kIdPlaySpeed, ExecPlaySpeed},
    {kIdAccelCalibrate, ExecAccelCalibrate},
    {kIdLockOrientation, ExecLockOrientation},
    {kIdFaceRecognizer, ExecFaceRecognizer},
    {kIdLoadSprite, ExecLoadSprite},
    {kIdDrawSprite, ExecDrawSprite},
    {kIdSaveSprite, ExecSaveSprite},
    {kIdReadPixel, ExecReadPixel},
};

constexpr std::array<Executor, kIdCount> MakeTable() {
  std::array<Executor, kIdCount> table{};
  for (Executor& e : table)
    e = ExecAssign;
  for (const Route& r : kRoutes)
    table[static_cast<size_t>(r.id)] = r.exec;
  return table;
}
constexpr std::array<Executor, kIdCount> kExecutors = MakeTable();

}  // namespace

int Dispatch(Interpreter& interp, Command& command) {
  interp.errorCode = 0;
  if (interp.pendingInput) {
    CompleteInput(interp);
    interp.pendingInput = false;
  }
  interp.current = &command;
  if (command.tokens.Empty() || command.id == kIdLabel || command.id == kIdRem || command.id == kIdEndif)
    return 1;
  // command.id is the statement's keyword id as the tokenizer found it (after a line-number
  // label, the id of the keyword that follows it), so the cursor only needs placing.
  interp.tokenIndex = 0;
  NextToken(interp);
  if (command.tokens[0].keywordId == kIdLabel && command.tokens[0].type == kKeyword && !NextToken(interp))
    return 1;
#ifdef BRINDLE_TRACE
  DaLog("Trace: %s", command.text.c_str());
#endif
  int32_t id = command.id;
  uint32_t reported = interp.raisedCount;
  kExecutors[static_cast<size_t>(id >= 0 && id < kIdCount ? id : kIdAssign)](interp);
  // An executor that left the silent missing-argument signal would stall the run: report it.
  if (interp.errorCode && interp.raisedCount == reported) RaiseError(interp, interp.errorCode);
  return 0;
}
