#pragma once
// The statement executors, one per statement (or one per family with a selector), and the hooks
// the engine calls into other statement families when a run starts or ends.

#include <cstdint>
#include <string_view>

struct Interpreter;

// Console and control flow
void ExecDim(Interpreter&);
void ExecAssign(Interpreter&);
void ExecPrint(Interpreter&);
void ExecInput(Interpreter&);
void ExecRead(Interpreter&);
void ExecRestore(Interpreter&);
void ExecRandomize(Interpreter&);
void ExecPause(Interpreter&);
void ExecSleep(Interpreter&);
void ExecIf(Interpreter&);
void ExecElse(Interpreter&);
void ExecFor(Interpreter&);
void ExecNext(Interpreter&);
void ExecWhile(Interpreter&);
void ExecWend(Interpreter&);
void ExecGoto(Interpreter&);
void ExecGosub(Interpreter&);
void ExecReturn(Interpreter&);
void ExecStep(Interpreter&);
void ExecGo(Interpreter&);

// Graphics (selector 'C', 'B', 'T' for COLOR/BCOLOR/TCOLOR; 'L', 'R', 'r', 'E' for
// LINE/RECT/RRECT/ELLIPSE)
void ExecColor(Interpreter&, char selector);
void ExecCls(Interpreter&);
void ExecPoint(Interpreter&);
void ExecLineRect(Interpreter&, char selector);
void ExecCircle(Interpreter&);
void ExecShape(Interpreter&);
void ExecTriangle(Interpreter&);
void ExecPieChart(Interpreter&);
void ExecTextFont(Interpreter&);
void ExecDrawText(Interpreter&);
void ExecRetina(Interpreter&);
void ExecBeginDraw(Interpreter&);
void ExecEndDraw(Interpreter&);
void ExecLoadSprite(Interpreter&);
void ExecDrawSprite(Interpreter&);
void ExecSaveSprite(Interpreter&);
void ExecReadPixel(Interpreter&);
void ReleaseAllSprites(Interpreter&);
double SpriteWidth(Interpreter&, int32_t sprite);
double SpriteHeight(Interpreter&, int32_t sprite);

// Storage and immediate-mode commands
void ExecLoad(Interpreter&);
void ExecSave(Interpreter&);
void ExecDir(Interpreter&);
void ExecRename(Interpreter&);
void ExecCopy(Interpreter&);
void ExecDelete(Interpreter&);
void ExecList(Interpreter&);
void ExecEmail(Interpreter&);
void ExecPaste(Interpreter&);
void ExecAirPrint(Interpreter&);
void ExecNew(Interpreter&);
void ExecRun(Interpreter&);
// Serves one page of a listing or catalogue in progress (called by RunSlice).
void ContinueListing(Interpreter&);
void EndListing(Interpreter&);  // break: end a listing in progress, printing "OK\n"

// Data files
void ExecOpen(Interpreter&);
void ExecClose(Interpreter&);
void ExecInputFile(Interpreter&);  // INPUT #n, ...: the current token is the "#n" name
// PRINT #n: the current token is the "#n" name. Checks the file and the token after it; returns
// the open file's slot, or -1 after raising an error.
int32_t SelectPrintFile(Interpreter&);
void WriteDataFile(Interpreter&, int32_t slot, std::string_view text);
bool IsPeerFile(Interpreter&, int32_t slot);
void CloseAllFiles(Interpreter&);

// Sound
void ExecPlay(Interpreter&);
void ExecVolume(Interpreter&);
void ExecPlaySpeed(Interpreter&);

// Devices
void ExecAccelCalibrate(Interpreter&);
void ExecLockOrientation(Interpreter&);
void ExecFaceRecognizer(Interpreter&);
