#pragma once
// A headless interpreter for evaluator tests: runs one line's expression or statement and
// records what the terminal would show.

#include <string>

#include "interp/engine.h"
#include "interp/evaluator.h"
#include "interp/executors.h"
#include "interp/interpreter.h"
#include "interp/null_view.h"
#include "interp/tokenizer.h"

class RecordingView : public NullView {
 public:
  std::string printed;
  Rgba text{1, 1, 1, 1}, back{0, 0, 0, 1}, draw{1, 0.5f, 0, 1};
  double width = 768, height = 1024;
  int locks = 0;

  void Print(std::string_view t) override { printed += t; }
  int MaxLines() const override { return 40; }
  void SetTextColor(float r, float g, float b) override { text = {r, g, b, 1}; }
  void SetBkColor(float r, float g, float b) override { back = {r, g, b, 1}; }
  void SetColor(float r, float g, float b, float a) override { draw = {r, g, b, a}; }
  Rgba TextColor() const override { return text; }
  Rgba BackColor() const override { return back; }
  Rgba DrawColor() const override { return draw; }
  void LockOrientation() override { ++locks; }
  double ScreenWidth() const override { return width; }
  double ScreenHeight() const override { return height; }
};

struct EvalFixture {
  Interpreter interp;
  RecordingView view;
  Command command;

  EvalFixture() { interp.view = &view; }

  void Load(const std::string& line) {
    command = Command();
    command.text = line;
    Tokenize(interp, command);
    interp.current = &command;
    interp.tokenIndex = 0;
    interp.errorCode = 0;
    view.printed.clear();
  }

  // The value of an expression as PRINT shows it, or the error lines it raised.
  // A leading number would be a line label, so the expression stands after a PRINT.
  void LoadExpression(const std::string& expression) {
    Load("PRINT " + expression);
    NextToken(interp);
  }

  std::string Eval(const std::string& expression) {
    LoadExpression(expression);
    Value v;
    Evaluate(interp, v);
    if (interp.errorCode) return view.printed.empty() ? "<empty>" : view.printed;
    if (v.isString) return "\"" + v.text + "\"";
    char out[256];
    FormatNumber(interp, "", v.number, out, sizeof out);
    return out;
  }

  // Runs one statement as the engine does, through the real dispatcher; returns the error lines.
  std::string Run(const std::string& line) {
    Load(line);
    Dispatch(interp, command);
    return view.printed;
  }
};
