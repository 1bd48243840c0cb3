#pragma once
// Every statement word, written once. Each row: the id's name (kId...), its number, the keyword
// as typed (null: no word of its own), the executor, and whether a slice goes on after it
// (pipelined: it changes nothing the screen must show before the next command runs).
//
// From this list come the KeywordId enum (token.h), the tokenizer's keyword rows, the dispatch
// table (dispatch.cpp) and the slice rule (engine.cpp). Words that are only parts of other
// statements (THEN, TO, AND ...) have rows too: the tokenizer must know them, and a line that
// starts with one is read as an assignment. Ids are stable: saved programs never hold them, but
// the tests and the error paths name them.
//
// Executors named here that are not in executors.h live in dispatch.cpp (ExecNothing, ExecEnd,
// ExecUsingAlone, ExecDriveA/B, ExecColorOf, ExecLineRectOf). Labels, REM and ENDIF are passed
// over before dispatch; their executor never runs.

// X(Name, id, "WORD", executor, pipelined)
#define BRINDLE_STATEMENTS(X)                                           \
  X(Assign, 0, nullptr, ExecAssign, true)                               \
  X(Dim, 1, "DIM", ExecDim, false)                                      \
  X(Print, 2, "PRINT", ExecPrint, true)                                 \
  X(Using, 3, "USING", ExecUsingAlone, false)                           \
  X(Input, 4, "INPUT", ExecInput, false)                                \
  X(If, 5, "IF", ExecIf, true)                                          \
  X(Then, 6, "THEN", ExecAssign, true)                                  \
  X(Else, 7, "ELSE", ExecElse, true)                                    \
  X(Endif, 8, "ENDIF", ExecNothing, true)                               \
  X(For, 9, "FOR", ExecFor, true)                                       \
  X(To, 10, "TO", ExecAssign, false)                                    \
  X(Step, 11, "STEP", ExecStep, true)                                   \
  X(Next, 12, "NEXT", ExecNext, true)                                   \
  X(While, 13, "WHILE", ExecWhile, true)                                \
  X(Wend, 14, "WEND", ExecWend, true)                                   \
  X(Goto, 15, "GOTO", ExecGoto, true)                                   \
  X(Gosub, 16, "GOSUB", ExecGosub, true)                                \
  X(Return, 17, "RETURN", ExecReturn, true)                             \
  X(End, 18, "END", ExecEnd, false)                                     \
  X(Label, 19, nullptr, ExecNothing, true)                              \
  X(Rem, 20, "REM", ExecNothing, true)                                  \
  X(Let, 21, "LET", ExecAssign, true)                                   \
  X(And, 22, "AND", ExecAssign, false)                                  \
  X(Or, 23, "OR", ExecAssign, false)                                    \
  X(Not, 24, "NOT", ExecAssign, false)                                  \
  X(Data, 25, "DATA", ExecNothing, false)                               \
  X(Read, 26, "READ", ExecRead, false)                                  \
  X(Restore, 27, "RESTORE", ExecRestore, false)                         \
  X(Randomize, 28, "RANDOMIZE", ExecRandomize, false)                   \
  X(Color, 29, "COLOR", ExecColorOf<'C'>, true)                         \
  X(BColor, 30, "BCOLOR", ExecColorOf<'B'>, true)                       \
  X(TColor, 31, "TCOLOR", ExecColorOf<'T'>, true)                       \
  X(Cls, 32, "CLS", ExecCls, true)                                      \
  X(Point, 33, "POINT", ExecPoint, true)                                \
  X(Line, 34, "LINE", ExecLineRectOf<'L'>, true)                        \
  X(Rect, 35, "RECT", ExecLineRectOf<'R'>, true)                        \
  X(RRect, 36, "RRECT", ExecLineRectOf<'r'>, true)                      \
  X(Circle, 37, "CIRCLE", ExecCircle, true)                             \
  X(Ellipse, 38, "ELLIPSE", ExecLineRectOf<'E'>, true)                  \
  X(Shape, 39, "SHAPE", ExecShape, true)                                \
  X(Triangle, 40, "TRIANGLE", ExecTriangle, false)                      \
  X(PieChart, 41, "PIECHART", ExecPieChart, true)                       \
  X(TextFont, 42, "TEXTFONT", ExecTextFont, true)                       \
  X(DrawText, 43, "DRAWTEXT", ExecDrawText, true)                       \
  X(Pause, 44, "PAUSE", ExecPause, false)                               \
  X(Sleep, 45, "SLEEP", ExecSleep, true)                                \
  X(AccelCalibrate, 46, "ACCELCALIBRATE", ExecAccelCalibrate, false)    \
  X(LockOrientation, 47, "LOCKORIENTATION", ExecLockOrientation, false) \
  X(Retina, 48, "RETINA", ExecRetina, false)                            \
  X(BeginDraw, 49, "BEGINDRAW", ExecBeginDraw, true)                    \
  X(EndDraw, 50, "ENDDRAW", ExecEndDraw, false)                         \
  X(Load, 51, "LOAD", ExecLoad, false)                                  \
  X(Save, 52, "SAVE", ExecSave, false)                                  \
  X(Dir, 53, "DIR", ExecDir, false)                                     \
  X(DriveA, 54, "A:", ExecDriveA, false)                                \
  X(DriveB, 55, "B:", ExecDriveB, false)                                \
  X(Rename, 56, "RENAME", ExecRename, false)                            \
  X(Copy, 57, "COPY", ExecCopy, false)                                  \
  X(Delete, 58, "DELETE", ExecDelete, false)                            \
  X(List, 59, "LIST", ExecList, false)                                  \
  X(Email, 60, "EMAIL", ExecEmail, false)                               \
  X(Paste, 61, "PASTE", ExecPaste, false)                               \
  X(AirPrint, 62, "AIRPRINT", ExecAirPrint, false)                      \
  X(New, 63, "NEW", ExecNew, false)                                     \
  X(Run, 64, "RUN", ExecRun, false)                                     \
  X(Open, 65, "OPEN", ExecOpen, false)                                  \
  X(Close, 66, "CLOSE", ExecClose, false)                               \
  X(Output, 67, "OUTPUT", ExecAssign, false)                            \
  X(Append, 68, "APPEND", ExecAssign, false)                            \
  X(As, 69, "AS", ExecAssign, false)                                    \
  X(Go, 70, "GO", ExecGo, false)                                        \
  X(Play, 71, "PLAY", ExecPlay, true)                                   \
  X(Volume, 72, "VOLUME", ExecVolume, false)                            \
  X(PlaySpeed, 73, "PLAYSPEED", ExecPlaySpeed, false)                   \
  X(FaceRecognizer, 75, "FACERECOGNIZER", ExecFaceRecognizer, false)    \
  X(LoadSprite, 76, "LOADSPRITE", ExecLoadSprite, false)                \
  X(DrawSprite, 77, "DRAWSPRITE", ExecDrawSprite, true)                 \
  X(SaveSprite, 78, "SAVESPRITE", ExecSaveSprite, false)                \
  X(ReadPixel, 79, "READPIXEL", ExecReadPixel, true)

// Further words for a statement above: X(Name, "WORD").
#define BRINDLE_STATEMENT_ALIASES(X) \
  X(Dir, "DIRECTORY")                \
  X(Dir, "CATALOGUE")
