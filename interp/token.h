#pragma once
// Tokens of one program line, and the ids of the statement keywords.

#include <cstdint>
#include <string>

enum TokenType : int32_t {
  kPunctuation = 0,  // one of "+-*^/%=;(),><[]:&$", or an unterminated string literal
  kNumber = 2,
  kKeyword = 3,  // also the line-number label marker (keyword id 19)
  kFunction = 4,
  kName = 5,
  kString = 6,
};

// Statement ids: the keyword ids, plus 0 (assignment) and 19 (label).
enum KeywordId : int32_t {
  kIdAssign = 0,
  kIdDim = 1,
  kIdPrint = 2,
  kIdUsing = 3,
  kIdInput = 4,
  kIdIf = 5,
  kIdThen = 6,
  kIdElse = 7,
  kIdEndif = 8,
  kIdFor = 9,
  kIdTo = 10,
  kIdStep = 11,
  kIdNext = 12,
  kIdWhile = 13,
  kIdWend = 14,
  kIdGoto = 15,
  kIdGosub = 16,
  kIdReturn = 17,
  kIdEnd = 18,
  kIdLabel = 19,
  kIdRem = 20,
  kIdLet = 21,
  kIdAnd = 22,
  kIdOr = 23,
  kIdNot = 24,
  kIdData = 25,
  kIdRead = 26,
  kIdRestore = 27,
  kIdRandomize = 28,
  kIdColor = 29,
  kIdBColor = 30,
  kIdTColor = 31,
  kIdCls = 32,
  kIdPoint = 33,
  kIdLine = 34,
  kIdRect = 35,
  kIdRRect = 36,
  kIdCircle = 37,
  kIdEllipse = 38,
  kIdShape = 39,
  kIdTriangle = 40,
  kIdPieChart = 41,
  kIdTextFont = 42,
  kIdDrawText = 43,
  kIdPause = 44,
  kIdSleep = 45,
  kIdAccelCalibrate = 46,
  kIdLockOrientation = 47,
  kIdRetina = 48,
  kIdBeginDraw = 49,
  kIdEndDraw = 50,
  kIdLoad = 51,
  kIdSave = 52,
  kIdDir = 53,
  kIdDriveA = 54,
  kIdDriveB = 55,
  kIdRename = 56,
  kIdCopy = 57,
  kIdDelete = 58,
  kIdList = 59,
  kIdEmail = 60,
  kIdPaste = 61,
  kIdAirPrint = 62,
  kIdNew = 63,
  kIdRun = 64,
  kIdOpen = 65,
  kIdClose = 66,
  kIdOutput = 67,
  kIdAppend = 68,
  kIdAs = 69,
  kIdGo = 70,
  kIdPlay = 71,
  kIdVolume = 72,
  kIdPlaySpeed = 73,
  kIdFaceRecognizer = 75,
  kIdLoadSprite = 76,
  kIdDrawSprite = 77,
  kIdSaveSprite = 78,
  kIdReadPixel = 79,
  kIdCount = 80,
};

struct Token {
  std::string text;   // a string literal without its quotes; a function as the table writes it
  uint32_t hash = 0;  // HashName(text)
  int32_t type = kPunctuation;
  int32_t keywordId = 0;
  int32_t functionId = 0;
  double number = 0;              // a Number token's value, converted once when the line is tokenized
  mutable int32_t compiled = -1;  // the evaluator's cache entry for an expression starting here
};
