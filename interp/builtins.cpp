// The built-in functions and system variables. Functions read their own parenthesised
// arguments; system variables take none. Most maths runs in single precision, as the language
// always has: SIN(1) is 0.8414709568023682.
#include "interp/builtins.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "interp/accel.h"
#include "interp/errors.h"
#include "interp/evaluator.h"
#include "interp/executors.h"
#include "interp/interpreter.h"
#include "interp/variables.h"

namespace {

constexpr double kPi = 3.1415927410125732;  // the float value of pi, widened

// The function list's kinds and argument counts, by id.
struct FunctionShape {
  FunctionKind kind = FunctionKind::kNone;
  int8_t arguments = -1;
};
// Built at compile time from the BRINDLE_FUNCTIONS list. Each entry sets its id's kind and
// argument count; an id not in the list keeps kNone and -1.
constexpr std::array<FunctionShape, kFunctionIdCount> MakeShapes() {
  std::array<FunctionShape, kFunctionIdCount> shapes{};
#define BRINDLE_FUNCTION_SHAPE(name, id, text, kind, arguments) \
  shapes[id] = {FunctionKind::k##kind, arguments};
  BRINDLE_FUNCTIONS(BRINDLE_FUNCTION_SHAPE)
#undef BRINDLE_FUNCTION_SHAPE
  return shapes;
}
constexpr std::array<FunctionShape, kFunctionIdCount> kShapes = MakeShapes();

FunctionKind KindOf(int32_t id) {
  // Id 0 and out-of-range ids are kNone, which makes CallFunction return false.
  return id > 0 && id < kFunctionIdCount ? kShapes[static_cast<size_t>(id)].kind : FunctionKind::kNone;
}
int ArgumentCount(int32_t id) {
  return id > 0 && id < kFunctionIdCount ? kShapes[static_cast<size_t>(id)].arguments : -1;
}

double Now() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Returns false so a caller can write return Fail(...) or join it with ||, as Expect does.
bool Fail(Interpreter& in, int32_t code) {
  RaiseError(in, code);
  return false;
}

bool Expect(Interpreter& in, char c) {
  // Consumes the next token, whether or not it is the expected one.
  NextToken(in);
  return IsOp(in, c) || Fail(in, kErrSyntax);
}

// One argument of the given type; an empty or failed one is "Types Mismatch".
bool Argument(Interpreter& in, Value& v, bool wantString) {
  Evaluate(in, v);
  // A failed evaluation and a value of the wrong type both raise kErrTypeMismatch.
  if (in.errorCode || v.isString != wantString) return Fail(in, kErrTypeMismatch);
  return true;
}

bool NumberArgs(Interpreter& in, double* args, int count) {
  if (!Expect(in, '(')) return false;
  // Reads exactly count numbers separated by commas; the first failure stops it with its error
  // already raised.
  for (int i = 0; i < count; ++i) {
    Value v;
    if (i > 0 && !Expect(in, ',')) return false;
    if (!Argument(in, v, false)) return false;
    args[i] = v.number;
  }
  return Expect(in, ')');
}

// A string argument. A lone string variable is read in place, without a copy of its text (no
// expression can change a variable while the call is read); anything else is evaluated into
// scratch. Null after raising an error.
const std::string* StringArgument(Interpreter& in, Value& scratch) {
  const DaArray<Token>& t = in.current->tokens;
  int32_t i = in.tokenIndex;
  // The in-place read needs a name ending in '$' followed directly by ',' or ')'. Forms such as
  // A$+B$ or A$(1) go through Evaluate.
  if (i >= 0 && i + 1 < t.Count() && t[i].type == kName && t[i].text.back() == '$') {
    const Token& after = t[i + 1];
    if (after.type == kPunctuation && (after.text == "," || after.text == ")")) {
      Value* var = LookUpVariable(in.variables, t[i].hash);
      // An unknown name or an array falls back to evaluation.
      if (var && var->isString && !var->isArray) {
        NextToken(in);  // the name; the caller reads the separator
        return &var->text;
      }
    }
  }
  return Argument(in, scratch, true) ? &scratch.text : nullptr;
}

const std::string* StringArg(Interpreter& in, Value& scratch) {
  if (!Expect(in, '(')) return nullptr;
  const std::string* s = StringArgument(in, scratch);
  return s && Expect(in, ')') ? s : nullptr;
}

// "(string, number" of LEFT$, MID$ and RIGHT$; the caller reads the rest.
const std::string* StringAndNumber(Interpreter& in, Value& scratch, double& n) {
  Value v;
  if (!Expect(in, '(')) return nullptr;
  const std::string* s = StringArgument(in, scratch);
  if (!s || !Expect(in, ',') || !Argument(in, v, false)) return nullptr;
  n = v.number;
  return s;
}

// k of the string functions: the position or count less one, truncated toward zero.
int64_t Position(double n) {
  // Example: n 1 gives 0 and n 3.7 gives 2.
  return TruncateToInt32(n - 1);
}

bool LeftMidRight(Interpreter& in, int32_t id, Value& result) {
  Value scratch;
  double n;
  const std::string* s = StringAndNumber(in, scratch, n);
  if (!s) return false;
  int64_t count = static_cast<int64_t>(s->size());
  // Only MID$ takes an optional count; without it the count is the whole length, which SlicePiece
  // cuts to what remains after the start.
  if (id == kFnMid) {
    NextToken(in);
    if (IsOp(in, ',')) {
      Value c;
      if (!Argument(in, c, false)) return false;
      count = TruncateToInt32(c.number);
    } else {
      // The token was not a comma, so it is put back for the closing-parenthesis check.
      UngetToken(in);
    }
  }
  std::string_view piece = SlicePiece(*s, id, n, count);
  // The piece can lie inside result's own text when result's variable was read in place. It is
  // copied first because the write would change the text it reads from.
  if (piece.data() == s->data() && &result.text == s) {
    std::string copy(piece);
    MoveText(result, copy);
  } else {
    SetText(result, piece);
  }
  return Expect(in, ')');
}

bool Spaces(Interpreter& in, Value& result) {
  double n;
  if (!NumberArgs(in, &n, 1)) return false;
  // A negative count gives an empty string; a count past the string limit raises
  // kErrInvalidArgument.
  int64_t count = std::max<int64_t>(0, TruncateToInt32(n));
  if (!FitsStringLimit(static_cast<size_t>(count))) return Fail(in, kErrInvalidArgument);
  SetText(result, static_cast<size_t>(count), ' ');
  return true;
}

bool StringFunction(Interpreter& in, int32_t id, Value& result) {
  Value scratch;
  const std::string* s = StringArg(in, scratch);
  if (!s) return false;
  const std::string& t = *s;
  switch (id) {
    case kFnUpper: {
      std::string upper(t);
      for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      MoveText(result, upper);
      return true;
    }
    default:
      SetNumber(result, StringNumber(id, t));
      return true;
  }
}

}  // namespace

std::string_view SlicePiece(const std::string& s, int32_t id, double n, int64_t count) {
  // With "HELLO" (length 5): LEFT$ with 2 gives k 1, count 2, "HE". RIGHT$ with 2 gives count 2,
  // from 3, "LO". RIGHT$ with 9 gives the whole string. MID$ with 2 and 3 gives from 1, count 3,
  // "ELL".
  int64_t k = Position(n);
  int64_t length = static_cast<int64_t>(s.size());
  int64_t from = k;
  if (id == kFnLeft) {  // LEFT$: a count past the end gives nothing, not the whole string
    from = 0;
    count = k < length ? k + 1 : 0;
  } else if (id == kFnRight) {
    count = std::min(k + 1, length);
    from = length - count;
  }
  // Negative counts read as 0: nothing outside the string is ever touched.
  if (from < 0 || from >= length || count <= 0) return {};
  if (count > length - from) count = length - from;
  return std::string_view(s.data() + from, static_cast<size_t>(count));
}

char CharacterOf(double code) {
  // Only the low 8 bits are kept, so 321 gives the character of 65.
  return static_cast<char>(TruncateToInt32(code) & 0xFF);
}

double StringNumber(int32_t id, const std::string& t) {
  switch (id) {
    case kFnVal:
      // atof reads the leading numeric text; text with no number gives 0.
      return atof(t.c_str());
    case kFnAsc:
      // The first byte is read as signed, so bytes above 127 give negative numbers.
      return t.empty() ? 0 : static_cast<signed char>(t[0]);
    default:
      // Any other string function id gives the length in bytes.
      return static_cast<double>(t.size());
  }
}

namespace {

bool NumberFunction(Interpreter& in, int32_t id, Value& result) {
  double a[2];
  // ArgumentCount gives at most the two numbers a has room for.
  if (!NumberArgs(in, a, ArgumentCount(id))) return false;
  char buffer[128];
  switch (id) {
    case kFnStr:
      FormatNumber(in, "", a[0], buffer, sizeof buffer);
      SetText(result, buffer);
      break;
    case kFnChr: {
      char c = CharacterOf(a[0]);
      // A code of 0 gives an empty string, not a NUL character.
      SetText(result, std::string_view(&c, c ? 1 : 0));
      break;
    }
    case kFnSpriteWidth:
      SetNumber(result, SpriteWidth(in, TruncateToInt32(a[0])));
      break;
    case kFnSpriteHeight:
      SetNumber(result, SpriteHeight(in, TruncateToInt32(a[0])));
      break;
    default:
      SetNumber(result, PureFunction(id, a));
      break;
  }
  return true;
}

double Random() {
  float r = static_cast<float>(rand()) / 2147483648.0f * (0.999f - 0.0f) + 0.0f;
  // rand()'s largest values round up to 1 in single precision; RND stays below 0.999.
  if (r >= 0.999f) r = std::nextafter(0.999f, 0.0f);
  return r;
}

// The current local moment through a strftime pattern.
std::string DateText(const char* pattern) {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char text[64];
  // strftime returns 0 when the text does not fit in 64 bytes, which gives an empty string.
  size_t n = strftime(text, sizeof text, pattern, &local);
  return std::string(text, n);
}

double DateNumber(const char* pattern) {
  // Numeric fields come back as text, such as "07", which atoi turns into 7.
  return atoi(DateText(pattern).c_str());
}

// Sunday 1 ... Saturday 7.
double WeekDay() {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // tm_wday counts from Sunday as 0.
  return local.tm_wday + 1;
}

double ColorComponent(float c) {
  // Rounds to the nearest step: 0.5 gives 127.5 + 0.5, which is 128.
  return static_cast<int32_t>(c * 255 + 0.5f);
}

double ViewColor(const Interpreter& in, int32_t id) {
  // With no view, every color component reads 0.
  if (!in.view) return 0;
  Rgba c;
  switch (id) {
    case kFnColorR:
    case kFnColorG:
    case kFnColorB:
    case kFnColorA:
      c = in.view->DrawColor();
      break;
    case kFnBColorR:
    case kFnBColorG:
    case kFnBColorB:
      c = in.view->BackColor();
      break;
    default:
      // The text-color ids fall to this default.
      c = in.view->TextColor();
      break;
  }
  switch (id) {
    case kFnColorR:
    case kFnBColorR:
    case kFnTColorR:
      return ColorComponent(c.r);
    case kFnColorG:
    case kFnBColorG:
    case kFnTColorG:
      return ColorComponent(c.g);
    case kFnColorA:
      return ColorComponent(c.a);
    default:
      // The blue components of all three colors fall to this default.
      return ColorComponent(c.b);
  }
}

double EndOfFile(Interpreter& in) {
  // When file 0 is the peer's, the flag is refreshed from the peer before it is read.
  if (in.peer && IsPeerFile(in, 0)) in.files.eofFlag = in.peer->DataAvailable();
  return in.files.eofFlag ? 1 : 0;
}

// System variables: no arguments, never fail. Returns false for a string variable's id.
bool SystemNumber(Interpreter& in, int32_t id, double& out) {
  switch (id) {
    case kFnRnd:
      out = Random();
      return true;
    case kFnTouch:
      out = in.touchCount;
      return true;
    case kFnTouchX1:
      out = in.touchX1;
      return true;
    case kFnTouchY1:
      out = in.touchY1;
      return true;
    case kFnTouchX2:
      out = in.touchX2;
      return true;
    case kFnTouchY2:
      out = in.touchY2;
      return true;
    case kFnScreenWidth:
      out = in.view ? in.view->ScreenWidth() : 0;
      return true;
    case kFnScreenHeight:
      out = in.view ? in.view->ScreenHeight() : 0;
      return true;
    case kFnIsLandscape:
      out = in.view && in.view->IsLandscape() ? 1 : 0;
      return true;
    case kFnAccelX:
    case kFnAccelY:
    case kFnAccelZ:
      // The reading is taken here so the value is current even on ticks that TickAccel skips while
      // resting.
      RefreshAccel(in.accelFilter, in.accel);
      // The axes turn with the interface: the orientation is the view's, read as it is now.
      if (in.view) in.accelFilter.orientation = in.view->InterfaceOrientation();
      // id - kFnAccelX picks the axis, with the X, Y and Z ids consecutive.
      out = OrientedAccel(in.accelFilter)[static_cast<size_t>(id - kFnAccelX)];
      return true;
    case kFnTickCount:
      // Seconds since the interpreter's start time, rounded to single precision.
      out = static_cast<float>(Now() - in.startTime);
      return true;
    case kFnEof:
      out = EndOfFile(in);
      return true;
    case kFnCanRecognizeFace:
      out = in.face && in.face->HasProperCameraDevice() ? 1 : 0;
      return true;
    case kFnIsFaceOnScreen:
      out = in.face && in.face->IsFaceRecognized() ? 1 : 0;
      return true;
    case kFnFaceX:
      out = in.face ? in.face->FaceX() : 0;
      return true;
    case kFnFaceY:
      out = in.face ? in.face->FaceY() : 0;
      return true;
    case kFnIsWifiConnected:
      out = in.peer && in.peer->IsConnected() ? 1 : 0;
      return true;
    case kFnDateYear:
      out = DateNumber("%Y");
      return true;
    case kFnDateMonth:
      out = DateNumber("%m");
      return true;
    case kFnDateDay:
      out = DateNumber("%d");
      return true;
    case kFnDateWeekDay:
      out = WeekDay();
      return true;
    case kFnTimeHours:
      out = DateNumber("%H");
      return true;
    case kFnTimeMinutes:
      out = DateNumber("%M");
      return true;
    case kFnTimeSeconds:
      out = DateNumber("%S");
      return true;
    case kFnReadPixelR:
      out = in.gfx.readPixelR;
      return true;
    case kFnReadPixelG:
      out = in.gfx.readPixelG;
      return true;
    case kFnReadPixelB:
      out = in.gfx.readPixelB;
      return true;
    case kFnColorR:
    case kFnColorG:
    case kFnColorB:
    case kFnColorA:
    case kFnBColorR:
    case kFnBColorG:
    case kFnBColorB:
    case kFnTColorR:
    case kFnTColorG:
    case kFnTColorB:
      out = ViewColor(in, id);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CallFunction(Interpreter& interp, Value& result) {
  int32_t id = interp.functionId;
  switch (KindOf(id)) {
    case FunctionKind::kSlice:
      // The helper's own result is dropped: true here means the id was handled, and a failure is
      // reported through the error it raised.
      return LeftMidRight(interp, id, result), true;
    case FunctionKind::kOfString:
      return StringFunction(interp, id, result), true;
    case FunctionKind::kSpaces:
      return Spaces(interp, result), true;
    case FunctionKind::kText:
      // The '-' flag in %-d and %-I is a GNU strftime extension that drops the leading zero.
      SetText(result, DateText(id == kFnDate            ? "%b %-d, %Y"
                               : id == kFnTime          ? "%-I:%M:%S %p"
                               : id == kFnDateMonthName ? "%B"
                                                        : "%A"));
      return true;
    case FunctionKind::kMaths:
      if (ArgumentCount(id) == 0) {  // the constants take no parentheses
        double none = 0;
        // A zero is passed so that reading a[0] stays within bounds.
        SetNumber(result, PureFunction(id, &none));
        return true;
      }
      return NumberFunction(interp, id, result), true;
    case FunctionKind::kOfNumber:
      return NumberFunction(interp, id, result), true;
    case FunctionKind::kSystem: {
      double number;
      // False for a string system variable's id.
      if (!SystemNumber(interp, id, number)) return false;
      SetNumber(result, number);
      return true;
    }
    default:
      return false;
  }
}

int PureFunctionArguments(int32_t id) {
  return KindOf(id) == FunctionKind::kMaths ? ArgumentCount(id) : -1;
}

double PureFunction(int32_t id, const double* a) {
  // The single-argument maths functions narrow their argument to float and widen the result. MOD,
  // INT and the degree conversions work in double.
  float f = static_cast<float>(a[0]);
  switch (id) {
    case kFnSin:
      return sinf(f);
    case kFnCos:
      return cosf(f);
    case kFnTan:
      return tanf(f);
    case kFnAtn:
      return atanf(f);
    case kFnSqr:
      return sqrtf(f);
    case kFnAbs:
      return fabsf(f);
    case kFnLog:
      return logf(f);
    case kFnLog10:
      return log10f(f);
    case kFnExp:
      return expf(f);
    case kFnMod:
      return fmod(a[0], a[1]);
    case kFnInt:
      // Truncates toward zero, so -2.5 gives -2.
      return TruncateToInt32(a[0]);
    case kFnDegreesToRadians:
      return a[0] / 180 * kPi;
    case kFnRadiansToDegrees:
      return a[0] / kPi * 180;
    case kFnPi:
      return kPi;
    case kFnTwoPi:
      return 6.2831854820251465;
    default:
      return 1.5707963705062866;
  }
}
