// The dispatcher: one command to its executor, by statement id. The table below is the whole
// statement set; a statement of another family is dispatched to that family's executor.
#include <array>

#include "dalib/da_log.h"
#include "interp/dispatch_inline.h"
#include "interp/engine.h"
#include "interp/errors.h"
#include "interp/executors.h"
#include "interp/interpreter.h"
#include "interp/tokenizer.h"

namespace {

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
}  // namespace

extern const std::array<Executor, kIdCount> kExecutors = MakeTable();

int Dispatch(Interpreter& interp, Command& command) {
  return DispatchInline(interp, command);
}
