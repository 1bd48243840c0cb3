// The built-in functions and system variables. Functions read their own parenthesised
// arguments; system variables take none. Most maths runs in single precision, as the language
// always has: SIN(1) is 0.8414709568023682.
#include "interp/builtins.h"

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

double Now() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool Fail(Interpreter& in, int32_t code) {
  RaiseError(in, code);
  return false;
}

bool Expect(Interpreter& in, char c) {
  NextToken(in);
  return IsOp(in, c) || Fail(in, kErrSyntax);
}

// One argument of the given type; an empty or failed one is "Types Mismatch".
bool Argument(Interpreter& in, Value& v, bool wantString) {
  Evaluate(in, v);
  if (in.errorCode || v.isString != wantString) return Fail(in, kErrTypeMismatch);
  return true;
}

bool NumberArgs(Interpreter& in, double* args, int count) {
  if (!Expect(in, '(')) return false;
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
  if (i >= 0 && i + 1 < t.Count() && t[i].type == kName && t[i].text.back() == '$') {
    const Token& after = t[i + 1];
    if (after.type == kPunctuation && (after.text == "," || after.text == ")")) {
      Value* var = LookUpVariable(in.variables, t[i].hash);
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
  return TruncateToInt32(n - 1);
}

bool LeftMidRight(Interpreter& in, int32_t id, Value& result) {
  Value scratch;
  double n;
  const std::string* s = StringAndNumber(in, scratch, n);
  if (!s) return false;
  int64_t count = static_cast<int64_t>(s->size());
  if (id == kFnMid) {
    NextToken(in);
    if (IsOp(in, ',')) {
      Value c;
      if (!Argument(in, c, false)) return false;
      count = TruncateToInt32(c.number);
    } else {
      UngetToken(in);
    }
  }
  std::string_view piece = SlicePiece(*s, id, n, count);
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
  int64_t count = std::max<int64_t>(0, TruncateToInt32(n));
  if (static_cast<size_t>(count) > kMaxStringLength) return Fail(in, kErrInvalidArgument);
  result.isString = true;
  result.text.assign(static_cast<size_t>(count), ' ');
  return true;
}

bool StringFunction(Interpreter& in, int32_t id, Value& result) {
  Value scratch;
  const std::string* s = StringArg(in, scratch);
  if (!s) return false;
  const std::string& t = *s;
  switch (id) {
    case 4: {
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
  return static_cast<char>(TruncateToInt32(code) & 0xFF);
}

double StringNumber(int32_t id, const std::string& t) {
  switch (id) {
    case kFnVal:
      return atof(t.c_str());
    case kFnAsc:
      return t.empty() ? 0 : static_cast<signed char>(t[0]);
    default:
      return static_cast<double>(t.size());
  }
}

namespace {

bool NumberFunction(Interpreter& in, int32_t id, Value& result) {
  double a[2];
  if (!NumberArgs(in, a, id == 14 ? 2 : 1)) return false;
  char buffer[128];
  switch (id) {
    case 16:
      FormatNumber(in, "", a[0], buffer, sizeof buffer);
      SetText(result, buffer);
      break;
    case 18: {
      char c = CharacterOf(a[0]);
      SetText(result, std::string_view(&c, c ? 1 : 0));
      break;
    }
    case 54:
      SetNumber(result, SpriteWidth(in, TruncateToInt32(a[0])));
      break;
    case 55:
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
  size_t n = strftime(text, sizeof text, pattern, &local);
  return std::string(text, n);
}

double DateNumber(const char* pattern) {
  return atoi(DateText(pattern).c_str());
}

// Sunday 1 ... Saturday 7.
double WeekDay() {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return local.tm_wday + 1;
}

double ColorComponent(float c) {
  return static_cast<int32_t>(c * 255 + 0.5f);
}

double ViewColor(const Interpreter& in, int32_t id) {
  if (!in.view) return 0;
  if (id <= 42) {
    Rgba c = in.view->DrawColor();
    return ColorComponent(id == 39 ? c.r : id == 40 ? c.g : id == 41 ? c.b : c.a);
  }
  Rgba c = id <= 45 ? in.view->BackColor() : in.view->TextColor();
  int channel = (id - 43) % 3;
  return ColorComponent(channel == 0 ? c.r : channel == 1 ? c.g : c.b);
}

double EndOfFile(Interpreter& in) {
  if (in.peer && IsPeerFile(in, 0)) in.files.eofFlag = in.peer->DataAvailable();
  return in.files.eofFlag ? 1 : 0;
}

// System variables: no arguments, never fail. Returns false for a string variable's id.
bool SystemNumber(Interpreter& in, int32_t id, double& out) {
  switch (id) {
    case 15:
      out = Random();
      return true;
    case 22:
      out = in.touchCount;
      return true;
    case 23:
      out = in.touchX1;
      return true;
    case 24:
      out = in.touchY1;
      return true;
    case 25:
      out = in.touchX2;
      return true;
    case 26:
      out = in.touchY2;
      return true;
    case 27:
      out = in.view ? in.view->ScreenWidth() : 0;
      return true;
    case 28:
      out = in.view ? in.view->ScreenHeight() : 0;
      return true;
    case 29:
      out = in.view && in.view->IsLandscape() ? 1 : 0;
      return true;
    case 30:
    case 31:
    case 32:
      RefreshAccel(in.accelFilter, in.accel);
      // The axes turn with the interface: the orientation is the view's, read as it is now.
      if (in.view) in.accelFilter.orientation = in.view->InterfaceOrientation();
      out = OrientedAccel(in.accelFilter)[static_cast<size_t>(id - 30)];
      return true;
    case 37:
      out = static_cast<float>(Now() - in.startTime);
      return true;
    case 38:
      out = EndOfFile(in);
      return true;
    case 49:
      out = in.face && in.face->HasProperCameraDevice() ? 1 : 0;
      return true;
    case 50:
      out = in.face && in.face->IsFaceRecognized() ? 1 : 0;
      return true;
    case 51:
      out = in.face ? in.face->FaceX() : 0;
      return true;
    case 52:
      out = in.face ? in.face->FaceY() : 0;
      return true;
    case 53:
      out = in.peer && in.peer->IsConnected() ? 1 : 0;
      return true;
    case 56:
      out = DateNumber("%Y");
      return true;
    case 57:
      out = DateNumber("%m");
      return true;
    case 59:
      out = DateNumber("%d");
      return true;
    case 60:
      out = WeekDay();
      return true;
    case 62:
      out = DateNumber("%H");
      return true;
    case 63:
      out = DateNumber("%M");
      return true;
    case 64:
      out = DateNumber("%S");
      return true;
    case 65:
      out = in.gfx.readPixelR;
      return true;
    case 66:
      out = in.gfx.readPixelG;
      return true;
    case 67:
      out = in.gfx.readPixelB;
      return true;
    case 70:
      out = kPi;
      return true;
    case 71:
      out = 6.2831854820251465;
      return true;
    case 72:
      out = 1.5707963705062866;
      return true;
    default:
      if (id >= 39 && id <= 48) {
        out = ViewColor(in, id);
        return true;
      }
      return false;
  }
}

}  // namespace

bool CallFunction(Interpreter& interp, Value& result) {
  int32_t id = interp.functionId;
  switch (id) {
    case 1:
    case 2:
    case 3:
      return LeftMidRight(interp, id, result), true;
    case 4:
    case 19:
    case 20:
    case 21:
      return StringFunction(interp, id, result), true;
    case 33:
    case 34:
      return Spaces(interp, result), true;
    case 35:
      SetText(result, DateText("%b %-d, %Y"));
      return true;
    case 36:
      SetText(result, DateText("%-I:%M:%S %p"));
      return true;
    case 58:
      SetText(result, DateText("%B"));
      return true;
    case 61:
      SetText(result, DateText("%A"));
      return true;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
    case 18:
    case 54:
    case 55:
    case 68:
    case 69:
      return NumberFunction(interp, id, result), true;
    default: {
      double number;
      if (!SystemNumber(interp, id, number)) return false;
      SetNumber(result, number);
      return true;
    }
  }
}

int PureFunctionArguments(int32_t id) {
  switch (id) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 17:
    case 68:
    case 69:
      return 1;
    case 14:
      return 2;
    case 70:
    case 71:
    case 72:
      return 0;
    default:
      return -1;
  }
}

double PureFunction(int32_t id, const double* a) {
  float f = static_cast<float>(a[0]);
  switch (id) {
    case 5:
      return sinf(f);
    case 6:
      return cosf(f);
    case 7:
      return tanf(f);
    case 8:
      return atanf(f);
    case 9:
      return sqrtf(f);
    case 10:
      return fabsf(f);
    case 11:
      return logf(f);
    case 12:
      return log10f(f);
    case 13:
      return expf(f);
    case 14:
      return fmod(a[0], a[1]);
    case 17:
      return TruncateToInt32(a[0]);
    case 68:
      return a[0] / 180 * kPi;
    case 69:
      return a[0] / kPi * 180;
    case 70:
      return kPi;
    case 71:
      return 6.2831854820251465;
    default:
      return 1.5707963705062866;
  }
}
