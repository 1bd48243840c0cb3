#pragma once
// Every built-in function and system variable, written once. Each row: the id's name (kFn...),
// its number, the name as the table writes it (a matched token takes this text), its kind and
// how many arguments it takes.
//
// From this list come the FunctionId enum, the tokenizer's function rows (function_table.cpp)
// and the call of each kind (builtins.cpp); the compiled forms ask PureFunctionArguments, which
// reads the list too. Ids are stable; 73 and 74 are unused.
//
// Kinds:
//   Slice     LEFT$ MID$ RIGHT$: (string, position [, length for MID$])
//   OfString  one string argument: UPPER$ gives a string, VAL ASC LEN a number
//   Maths     numbers in, a number out, no side effects (constants take 0 arguments)
//   OfNumber  one number argument, with side effects or a string result: STR$ CHR$ SpriteWidth ...
//   Spaces    SPC and TAB: one number, that many spaces
//   Text      no arguments, a string from the clock
//   System    no arguments, a number read from the interpreter, the view or a device

// X(Name, id, "Text", kind, arguments)
#define BRINDLE_FUNCTIONS(X)                             \
  X(Left, 1, "LEFT$", Slice, 2)                          \
  X(Mid, 2, "MID$", Slice, 3)                            \
  X(Right, 3, "RIGHT$", Slice, 2)                        \
  X(Upper, 4, "UPPER$", OfString, 1)                     \
  X(Sin, 5, "SIN", Maths, 1)                             \
  X(Cos, 6, "COS", Maths, 1)                             \
  X(Tan, 7, "TAN", Maths, 1)                             \
  X(Atn, 8, "ATN", Maths, 1)                             \
  X(Sqr, 9, "SQR", Maths, 1)                             \
  X(Abs, 10, "ABS", Maths, 1)                            \
  X(Log, 11, "LOG", Maths, 1)                            \
  X(Log10, 12, "LOG10", Maths, 1)                        \
  X(Exp, 13, "EXP", Maths, 1)                            \
  X(Mod, 14, "MOD", Maths, 2)                            \
  X(Rnd, 15, "RND", System, 0)                           \
  X(Str, 16, "STR$", OfNumber, 1)                        \
  X(Int, 17, "INT", Maths, 1)                            \
  X(Chr, 18, "CHR$", OfNumber, 1)                        \
  X(Val, 19, "VAL", OfString, 1)                         \
  X(Asc, 20, "ASC", OfString, 1)                         \
  X(Len, 21, "LEN", OfString, 1)                         \
  X(Touch, 22, "Touch", System, 0)                       \
  X(TouchX1, 23, "TouchX", System, 0)                    \
  X(TouchY1, 24, "TouchY", System, 0)                    \
  X(TouchX2, 25, "TouchX2", System, 0)                   \
  X(TouchY2, 26, "TouchY2", System, 0)                   \
  X(ScreenWidth, 27, "ScreenWidth", System, 0)           \
  X(ScreenHeight, 28, "ScreenHeight", System, 0)         \
  X(IsLandscape, 29, "IsLandscape", System, 0)           \
  X(AccelX, 30, "AccelX", System, 0)                     \
  X(AccelY, 31, "AccelY", System, 0)                     \
  X(AccelZ, 32, "AccelZ", System, 0)                     \
  X(Spc, 33, "SPC", Spaces, 1)                           \
  X(Tab, 34, "TAB", Spaces, 1)                           \
  X(Date, 35, "DATE$", Text, 0)                          \
  X(Time, 36, "TIME$", Text, 0)                          \
  X(TickCount, 37, "TickCount", System, 0)               \
  X(Eof, 38, "EOF", System, 0)                           \
  X(ColorR, 39, "ColorR", System, 0)                     \
  X(ColorG, 40, "ColorG", System, 0)                     \
  X(ColorB, 41, "ColorB", System, 0)                     \
  X(ColorA, 42, "ColorA", System, 0)                     \
  X(BColorR, 43, "BColorR", System, 0)                   \
  X(BColorG, 44, "BColorG", System, 0)                   \
  X(BColorB, 45, "BColorB", System, 0)                   \
  X(TColorR, 46, "TColorR", System, 0)                   \
  X(TColorG, 47, "TColorG", System, 0)                   \
  X(TColorB, 48, "TColorB", System, 0)                   \
  X(CanRecognizeFace, 49, "CanRecognizeFace", System, 0) \
  X(IsFaceOnScreen, 50, "IsFaceOnScreen", System, 0)     \
  X(FaceX, 51, "FaceX", System, 0)                       \
  X(FaceY, 52, "FaceY", System, 0)                       \
  X(IsWifiConnected, 53, "IsWifiConnected", System, 0)   \
  X(SpriteWidth, 54, "SpriteWidth", OfNumber, 1)         \
  X(SpriteHeight, 55, "SpriteHeight", OfNumber, 1)       \
  X(DateYear, 56, "DateYear", System, 0)                 \
  X(DateMonth, 57, "DateMonth", System, 0)               \
  X(DateMonthName, 58, "DateMonth$", Text, 0)            \
  X(DateDay, 59, "DateDay", System, 0)                   \
  X(DateWeekDay, 60, "DateWeekDay", System, 0)           \
  X(DateWeekDayName, 61, "DateWeekDay$", Text, 0)        \
  X(TimeHours, 62, "TimeHours", System, 0)               \
  X(TimeMinutes, 63, "TimeMinutes", System, 0)           \
  X(TimeSeconds, 64, "TimeSeconds", System, 0)           \
  X(ReadPixelR, 65, "ReadPixelR", System, 0)             \
  X(ReadPixelG, 66, "ReadPixelG", System, 0)             \
  X(ReadPixelB, 67, "ReadPixelB", System, 0)             \
  X(DegreesToRadians, 68, "DegreesToRadians", Maths, 1)  \
  X(RadiansToDegrees, 69, "RadiansToDegrees", Maths, 1)  \
  X(Pi, 70, "PI", Maths, 0)                              \
  X(TwoPi, 71, "TWO_PI", Maths, 0)                       \
  X(HalfPi, 72, "HALF_PI", Maths, 0)

// Further names for a function above: X(Name, "Text").
#define BRINDLE_FUNCTION_ALIASES(X) \
  X(TouchX1, "TouchX1")             \
  X(TouchY1, "TouchY1")
