// The drawing statements: colours, clearing, the primitives, text fonts and DRAWTEXT, RETINA, and
// BEGINDRAW/ENDDRAW batching of the screen updates.
#include <strings.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "interp/executors.h"
#include "interp/graphics_args.h"
#include "interp/interpreter.h"
#include "interp/variables.h"

namespace {

// Past this many held rectangles a batch is shown as one full redraw when it ends.

bool WordIs(const Interpreter& interp, const char* word) {
  // Compares the whole current token with the word, ignoring case.
  return strcasecmp(interp.tokenText, word) == 0;
}

float F(double v) {
  // The view takes floats, so every double argument is narrowed here.
  return static_cast<float>(v);
}

// A size of TEXTFONT: 1..256 points.
bool ValidFontSize(double size) {
  // A NaN fails both comparisons and is rejected.
  return size >= 1 && size <= 256;
}

// Style words of TEXTFONT: 3 bold, 4 italic, 5 both; 0 for any other text.
int StyleWord(const std::string& text) {
  // Matches the whole text only, ignoring case. "bold" gives 3, but "BOLD  ITALIC" with two spaces
  // gives 0.
  if (strcasecmp(text.c_str(), "BOLD") == 0) return 3;
  if (strcasecmp(text.c_str(), "ITALIC") == 0) return 4;
  if (strcasecmp(text.c_str(), "BOLD ITALIC") == 0 || strcasecmp(text.c_str(), "ITALIC BOLD") == 0) return 5;
  return 0;
}

// The numeric array named by the next token, or null after raising: notName when the token is
// not a name, 5 when the variable is missing, a string or not an array.
const Value* ReadArrayName(Interpreter& interp, int32_t notName) {
  // Looks the name up without creating it.
  if (!NextToken(interp) || interp.tokenType != kName) {
    RaiseError(interp, notName);
    return nullptr;
  }
  const Value* var = FindVariable(interp, interp.tokenText, interp.tokenHash, false);
  // Accepts only a numeric array that has element storage.
  if (!var || !var->isArray || var->isString || !var->array) {
    RaiseError(interp, kErrTypeMismatch);
    return nullptr;
  }
  return var;
}

int ElementCount(const Value& var) {
  // Counts every stored number of the array.
  return static_cast<int>(var.array->numbers.size());
}

// The first n elements of an array as floats (in storage order).
void CopyElements(const Value& var, int n, std::vector<float>& out) {
  // Callers first check that n does not exceed ElementCount.
  out.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    out[static_cast<size_t>(i)] = F(var.array->numbers[static_cast<size_t>(i)]);
}

}  // namespace

void ExecColor(Interpreter& interp, char selector) {
  // Three colour components are required; the fourth defaults to 1. BACKCOLOR and TEXTCOLOR ignore
  // it.
  double c[4] = {0, 0, 0, 1};
  if (!ReadNumbers(interp, c, 3)) return;
  // MoreArguments is negative after raising, 0 at the end of the command and 1 when another
  // argument follows.
  int more = MoreArguments(interp, kErrInvalidArgument);
  if (more < 0) return;
  if (more == 1 && (!ReadNumber(interp, c[3]) || !ExpectEnd(interp, kErrInvalidArgument))) return;
  if (!interp.view) return;
  // Any other selector parses the arguments but sets nothing.
  if (selector == 'C') interp.view->SetColor(F(c[0]), F(c[1]), F(c[2]), F(c[3]));
  if (selector == 'B') interp.view->SetBkColor(F(c[0]), F(c[1]), F(c[2]));
  if (selector == 'T') interp.view->SetTextColor(F(c[0]), F(c[1]), F(c[2]));
}

void ExecCls(Interpreter& interp) {
  View* view = interp.view;
  if (!NextToken(interp)) {
    // With no argument both the graphics and the text screens are cleared.
    if (view) view->ClearGfx(), view->ClearTTY();
    return;
  }
  if (WordIs(interp, "GFX")) {
    if (view) view->ClearGfx();
  } else if (WordIs(interp, "TTY")) {
    if (view) view->ClearTTY();
  } else {
    RaiseError(interp, kErrInvalidArgument);
    return;
  }
  // After GFX or TTY, nothing may follow.
  ExpectEnd(interp, kErrInvalidArgument);
}

void ExecPoint(Interpreter& interp) {
  // Two coordinates are required; the optional third value defaults to 1.
  double a[3] = {0, 0, 1};
  if (!ReadNumbers(interp, a, 2)) return;
  int more = MoreArguments(interp, kErrInvalidArgument);
  if (more < 0) return;
  if (more == 1 && (!ReadNumber(interp, a[2]) || !ExpectEnd(interp, kErrInvalidArgument))) return;
  if (interp.view) interp.view->DrawPoint(F(a[0]), F(a[1]), F(a[2]));
}

void ExecLineRect(Interpreter& interp, char selector) {
  // a[4] is the width, or RRECT's radius followed by the width in a[5].
  double a[6] = {0, 0, 0, 0, 0, 0};
  if (!ReadNumbers(interp, a, 4)) return;
  // Only RRECT takes two optional values, and a missing first one stops the loop before the
  // second.
  int optional = selector == 'r' ? 2 : 1;
  for (int i = 0; i < optional; ++i) {
    int more = MoreArguments(interp, kErrSyntax);
    if (more < 0) return;
    if (more == 0) break;
    if (!ReadNumber(interp, a[4 + i])) return;
    // The end is checked only after the last optional value; with fewer values the loop stops at
    // more == 0.
    if (i == optional - 1 && !ExpectEnd(interp, kErrSyntax)) return;
  }
  View* view = interp.view;
  if (!view) return;
  if (selector == 'L') view->DrawLine(F(a[0]), F(a[1]), F(a[2]), F(a[3]), F(a[4]));
  // DrawRect takes the width before the radius. RECT passes radius 0, and for RRECT 0,0,10,10,3
  // the radius a[4]=3 goes last with width a[5]=0.
  if (selector == 'R') view->DrawRect(F(a[0]), F(a[1]), F(a[2]), F(a[3]), F(a[4]), 0);
  if (selector == 'r') view->DrawRect(F(a[0]), F(a[1]), F(a[2]), F(a[3]), F(a[5]), F(a[4]));
  if (selector == 'E') view->DrawEllipse(F(a[0]), F(a[1]), F(a[2]), F(a[3]), F(a[4]));
}

void ExecCircle(Interpreter& interp) {
  double a[4] = {0, 0, 0, 0};
  if (!ReadNumbers(interp, a, 3)) return;
  int more = MoreArguments(interp, kErrInvalidArgument);
  if (more < 0) return;
  if (more == 1 && (!ReadNumber(interp, a[3]) || !ExpectEnd(interp, kErrInvalidArgument))) return;
  double x = a[0], y = a[1], r = a[2];
  // The centre and radius become a bounding box: x=10, y=20, r=5 gives 5,15 to 15,25.
  if (interp.view) interp.view->DrawEllipse(F(x - r), F(y - r), F(x + r), F(y + r), F(a[3]));
}

void ExecTriangle(Interpreter& interp) {
  double a[6];
  if (!ReadNumbers(interp, a, 6) || !ExpectEnd(interp, kErrInvalidArgument)) return;
  // The six arguments alternate x and y, so they are split into point arrays. The triangle is
  // drawn with width 0.
  float xs[3] = {F(a[0]), F(a[2]), F(a[4])}, ys[3] = {F(a[1]), F(a[3]), F(a[5])};
  if (interp.view) interp.view->DrawShape(3, xs, ys, 0);
}

void ExecShape(Interpreter& interp) {
  double n = 0, w = 0;
  // The count, the two coordinate arrays and then an optional width.
  if (!ReadNumber(interp, n, kErrInvalidArgument, kErrTypeMismatch) || !ExpectComma(interp)) return;
  const Value* xs = ReadArrayName(interp, kErrInvalidArgument);
  if (!xs || !ExpectComma(interp)) return;
  const Value* ys = ReadArrayName(interp, kErrSyntax);
  if (!ys) return;
  int more = MoreArguments(interp, kErrSyntax);
  if (more < 0) return;
  if (more == 1 && (!ReadNumber(interp, w) || !ExpectEnd(interp, kErrSyntax))) return;
  // Also rejects NaN. The range is tested before truncation, so 2.7 passes and draws 2 points.
  if (!(n >= 1 && n < 4096)) {
    RaiseError(interp, kErrInvalidArgument);
    return;
  }
  int count = static_cast<int>(n);
  // Points past the end of either array are not read.
  if (count > ElementCount(*xs) || count > ElementCount(*ys)) {
    RaiseError(interp, kErrArrayBounds);
    return;
  }
  std::vector<float> px, py;
  CopyElements(*xs, count, px);
  CopyElements(*ys, count, py);
  if (interp.view) interp.view->DrawShape(count, px.data(), py.data(), F(w));
}

void ExecPieChart(Interpreter& interp) {
  double a[4];
  if (!ReadNumbers(interp, a, 4)) return;
  const Value* arrays[4];
  for (const Value*& var : arrays) {
    // Four arrays follow the three position values and the count.
    if (!ExpectComma(interp) || !(var = ReadArrayName(interp, kErrSyntax))) return;
    // One dimension: a deeper array's first element is itself an array.
    if (var->array->rank != 1 || var->array->numbers.empty()) {
      RaiseError(interp, kErrTypeMismatch);
      return;
    }
  }
  if (NextToken(interp)) return;  // trailing text: nothing drawn, no error
  // A count below 1, or NaN, draws nothing and raises nothing.
  if (!(a[3] >= 1)) return;
  // The count is truncated, so 3.9 draws 3 slices.
  double n = std::trunc(a[3]);
  for (const Value* var : arrays) {
    if (n > ElementCount(*var)) {
      RaiseError(interp, kErrArrayBounds);
      return;
    }
  }
  int count = static_cast<int>(n);
  std::vector<float> p, r, g, b;
  CopyElements(*arrays[0], count, p);
  CopyElements(*arrays[1], count, r);
  CopyElements(*arrays[2], count, g);
  CopyElements(*arrays[3], count, b);
  // Non-finite values and those of magnitude 1e9 or more become 0. Others truncate toward zero:
  // -2.5 gives -2.
  auto whole = [](double v) { return std::isfinite(v) && std::fabs(v) < 1e9 ? static_cast<int>(v) : 0; };
  if (interp.view)
    interp.view->DrawPieChart(whole(a[0]), whole(a[1]), whole(a[2]), count, p.data(), r.data(), g.data(),
                              b.data());
}

namespace {

// TEXTFONT's optional ", size" after a style word: a failure or string raises 5, a size outside
// 1..256 raises 24, anything but a comma or the end raises 1.
bool ReadOptionalSize(Interpreter& interp, double& size) {
  int more = MoreArguments(interp, kErrSyntax);
  // Returns true at the end of the command and false after an error raised by MoreArguments.
  if (more <= 0) return more == 0;
  if (!ReadNumber(interp, size)) return false;
  if (!ValidFontSize(size)) {
    RaiseError(interp, kErrInvalidArgument);
    return false;
  }
  return ExpectEnd(interp, kErrSyntax);
}

}  // namespace

void ExecTextFont(Interpreter& interp) {
  View* view = interp.view;
  Value first;
  // Cleared first so that any evaluation error, including an empty argument, is told apart. It is
  // then cleared again, and the font goes back to family "American Typewriter", style 2, size 16.
  interp.errorCode = 0;
  Evaluate(interp, first);
  if (interp.errorCode != 0) {  // no argument: back to the default font
    interp.errorCode = 0;
    if (view) view->SetDrawTextFont("American Typewriter", 2, 16);
    return;
  }
  const char* family = nullptr;
  int style = 1;
  double size = -1;
  // A lone number is a size. It passes a null family with style 1, and an invalid size or any
  // following text is a syntax error.
  if (!first.isString) {
    if (!ValidFontSize(first.number) || NextToken(interp)) {
      RaiseError(interp, kErrSyntax);
      return;
    }
    size = first.number;
  } else if (int word = StyleWord(first.text)) {
    style = word;
    if (!ReadOptionalSize(interp, size)) return;
  } else {
    // family points into first.text, which lives until the SetDrawTextFont call. Style 0 and size
    // -1 are passed unless a second argument follows.
    family = first.text.c_str();
    style = 0;
    int more = MoreArguments(interp, kErrSyntax);
    if (more < 0) return;
    if (more == 1) {
      Value second;
      // The second argument is either a size or a string that must be a style word.
      if (!ReadValue(interp, second, kErrSyntax)) return;
      if (!second.isString) {
        if (!ValidFontSize(second.number)) {
          RaiseError(interp, kErrInvalidArgument);
          return;
        }
        size = second.number;
        if (!ExpectEnd(interp, kErrSyntax)) return;
      } else {
        style = StyleWord(second.text);
        if (style == 0) {
          RaiseError(interp, kErrInvalidArgument);
          return;
        }
        if (!ReadOptionalSize(interp, size)) return;
      }
    }
  }
  // A font the view rejects raises kErrInvalidFont.
  if (view && !view->SetDrawTextFont(family, style, F(size))) RaiseError(interp, kErrInvalidFont);
}

void ExecDrawText(Interpreter& interp) {
  Value text;
  if (!ReadValue(interp, text, kErrTypeMismatch)) return;
  if (!text.isString) {
    RaiseError(interp, kErrTypeMismatch);
    return;
  }
  // The text box defaults to -1 by -1. When given, both width and height are required.
  double a[4] = {0, 0, -1, -1};
  if (!ExpectComma(interp) || !ReadNumbers(interp, a, 2)) return;
  int more = MoreArguments(interp, kErrSyntax);
  if (more < 0) return;
  if (more == 1) {
    if (!ReadNumber(interp, a[2]) || !ExpectComma(interp) || !ReadNumber(interp, a[3])) return;
  }
  if (interp.view) interp.view->DrawText(text.text, F(a[0]), F(a[1]), F(a[2]), F(a[3]));
  // The box form checks for trailing text only once it has drawn.
  if (more == 1) ExpectEnd(interp, kErrSyntax);
}

void ExecRetina(Interpreter& interp) {
  bool on = false;
  if (NextToken(interp) && WordIs(interp, "ON")) {
    on = true;
  } else if (!WordIs(interp, "OFF") || interp.tokenText[0] == 0) {
    RaiseError(interp, kErrInvalidArgument);
    return;
  }
  if (!ExpectEnd(interp, kErrInvalidArgument)) return;
  View* view = interp.view;
  // ON takes the screen's own scale; a non-positive or non-finite scale falls back to 1.
  double scale = on && view ? view->ScreenScale() : 1.0;
  if (!view) return;
  view->SetDisplayScale(scale > 0 && std::isfinite(scale) ? scale : 1.0);
  // The view is set up again after its scale changes.
  view->Init();
}

void ExecBeginDraw(Interpreter& interp) {
  // BEGINDRAW and ENDDRAW only pass the batch start and end on to the view.
  if (interp.view) interp.view->BeginBatch();
}

void ExecEndDraw(Interpreter& interp) {
  if (interp.view) interp.view->EndBatch();
}
