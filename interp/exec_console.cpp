// Console statements: PRINT (with USING), INPUT, DATA/READ/RESTORE, RANDOMIZE, PAUSE, SLEEP.
// INPUT and READ store nothing themselves: they build an assignment statement and dispatch it,
// so every rule of assignments applies to them unchanged.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "dalib/da_string.h"
#include "interp/engine.h"
#include "interp/errors.h"
#include "interp/evaluator.h"
#include "interp/executors.h"
#include "interp/expr_cache.h"
#include "interp/interpreter.h"
#include "interp/parser.h"
#include "interp/tokenizer.h"

namespace {

constexpr int32_t kConsole = -1;
constexpr const char* kPauseText = "[<< Paused, Touch Screen to Continue >>]";

bool AtEnd(const Interpreter& interp) {
  return interp.tokenIndex >= interp.current->tokens.Count();
}

bool IsPunctuation(const Interpreter& interp, char c) {
  return interp.tokenType == kPunctuation && interp.tokenText[0] == c && interp.tokenText[1] == 0;
}

// The token at the cursor without moving it; null at the end.
const Token* PeekToken(const Interpreter& interp) {
  const DaArray<Token>& tokens = interp.current->tokens;
  return interp.tokenIndex >= 0 && interp.tokenIndex < tokens.Count() ? &tokens[interp.tokenIndex] : nullptr;
}

bool IsFileToken(const Interpreter& interp) {
  return interp.tokenType == kName && interp.tokenText[0] == '#';
}

// The pieces of one PRINT to the console, given to the view as one text: fewer calls, the same
// lines. Joined text lays out as its pieces would one by one (the width of a line carries over
// from print to print), except where a piece begins inside a character the one before left open
// or follows a NUL byte (a print goes on after the line's text as strlen sees it): such a piece
// starts a text of its own. Anything that may print itself (an error) is preceded by Flush.
class ConsoleLine {
 public:
  explicit ConsoleLine(View& view) : view_(view) {}
  ConsoleLine(const ConsoleLine&) = delete;
  ConsoleLine& operator=(const ConsoleLine&) = delete;

  void Add(std::string_view piece) {
    if (piece.empty()) return;
    if (afterNul_ || (static_cast<unsigned char>(piece[0]) & 0xC0) == 0x80) Flush();
    if (piece.size() > sizeof text_ - length_) {
      Flush();
      if (piece.size() > sizeof text_) {
        view_.Print(piece);
        afterNul_ = false;
        return;
      }
    }
    memcpy(text_ + length_, piece.data(), piece.size());
    length_ += piece.size();
    for (char c : piece)  // short texts: a call to memchr would cost more
      afterNul_ |= c == 0;
  }
  // A literal or a formatted number: no NUL byte (the scanner ends a literal at one).
  void AddWithoutNul(std::string_view piece) {
    if ((static_cast<unsigned char>(piece[0]) & 0xC0) == 0x80) Flush();
    AddNumber(piece.data(), piece.size());
  }
  // A formatted number: no NUL, no continuation byte.
  void AddNumber(const char* number, size_t length) {
    if (afterNul_ || length > sizeof text_ - length_) Flush();
    memcpy(text_ + length_, number, length);
    length_ += length;
  }
  void Add(char c) {
    if (afterNul_ || length_ == sizeof text_) Flush();
    text_[length_++] = c;
  }
  void Flush() {
    if (length_) view_.Print(std::string_view(text_, length_));
    length_ = 0;
    afterNul_ = false;
  }

 private:
  View& view_;
  char text_[512];
  size_t length_ = 0;
  bool afterNul_ = false;  // the text holds a NUL byte: the next piece goes on its own
};

bool IsPunctuation(const Token& token, char c) {
  return token.type == kPunctuation && token.text.size() == 1 && token.text[0] == c;
}

// PRINT's items from the cursor on, each by the token walk: to the console through line, or to
// a data file or the peer link a piece at a time (an empty piece is still a message of the link).
// An expression or a picture may raise an error: the console's text so far is shown first. Out
// of line and called from two places, so that the console's own loop stays small to compile.
[[gnu::noinline]] void PrintItems(Interpreter& interp, int32_t file, const char* picture, ConsoleLine& line) {
  auto put = [&](std::string_view piece) {
    if (file == kConsole) {
      line.Add(piece);
    } else {
      WriteDataFile(interp, file, piece);
    }
  };
  bool newline = true;
  Value value;
  char number[256];
  for (;;) {
    if (!NextToken(interp)) {
      if (file != kConsole && IsPeerFile(interp, file)) newline = false;
      if (newline) put("\n");
      return line.Flush();
    }
    newline = true;
    if (interp.tokenType == kString) {
      put(interp.token->text);
    } else if (IsPunctuation(interp, ';')) {
      newline = NextToken(interp);
      UngetToken(interp);
    } else if (IsPunctuation(interp, ',')) {
      put(" ");
      newline = false;
    } else {
      UngetToken(interp);
      line.Flush();
      Evaluate(interp, value);
      if (interp.errorCode) return;
      if (value.isString) {
        put(value.text);
      } else {
        if (!FormatNumber(interp, picture, value.number, number, sizeof number)) return;
        put(number);
      }
    }
  }
}

// PRINT's items to the console, without a picture. Literals and numbers the compiled code gives
// are read straight from the tokens; from the first other item on, PrintItems goes on. The
// cursor ends where the token walk leaves it.
void PrintToConsole(Interpreter& interp) {
  ConsoleLine line(*interp.view);
  const DaArray<Token>& tokens = interp.current->tokens;
  int32_t count = tokens.Count();
  int32_t at = interp.tokenIndex;
  bool newline = true;
  while (at < count) {
    const Token& token = tokens[at];
    newline = true;
    if (token.type == kString) {
      if (!token.text.empty()) line.AddWithoutNul(token.text);
      ++at;
    } else if (IsPunctuation(token, ';')) {
      newline = ++at < count;
    } else if (IsPunctuation(token, ',')) {
      line.Add(' ');
      newline = false;
      ++at;
    } else {
      interp.tokenIndex = at;
      double n;
      if (!EvaluateCompiledNumber(interp, n)) return PrintItems(interp, kConsole, "", line);
      char number[256];
      FormatNumber(interp, "", n, number, sizeof number);  // cannot fail without a picture
      line.AddNumber(number, strlen(number));
      at = interp.tokenIndex;
    }
  }
  interp.tokenIndex = at;
  NextToken(interp);  // the end, as the walk reads it
  if (newline) line.Add('\n');
  line.Flush();
}

// Evaluates an argument that must be there: the silent empty-expression signal becomes a
// reported "Types Mismatch". False when the caller must stop.
bool EvaluateRequired(Interpreter& interp, Value& value) {
  uint32_t before = interp.raisedCount;
  Evaluate(interp, value);
  if (!interp.errorCode) return true;
  if (interp.raisedCount == before) RaiseError(interp, kErrTypeMismatch);
  return false;
}

// Appends the remaining tokens' texts to restText without moving the token cursor.
void CollectRest(Interpreter& interp) {
  size_t n = 0;
  const DaArray<Token>& tokens = interp.current->tokens;
  for (int32_t i = interp.tokenIndex < 0 ? 0 : interp.tokenIndex; i < tokens.Count(); ++i) {
    const std::string& t = tokens[i].text;
    size_t take = std::min(t.size(), sizeof interp.restText - 1 - n);
    memcpy(interp.restText + n, t.data(), take);
    n += take;
  }
  interp.restText[n] = 0;
}

bool HasDollar(const char* text) {
  return strchr(text, '$') != nullptr;
}

// Reads one READ target's text (up to a separator outside parentheses) into target. A statement
// that ends where a target should begin is a syntax error. Returns false after raising it.
bool CollectTarget(Interpreter& interp, std::string& target) {
  target.clear();
  int depth = 0;
  bool any = false;
  while (NextToken(interp)) {
    any = true;
    if (interp.tokenType == kPunctuation && depth == 0 && !IsPunctuation(interp, '(')) {
      UngetToken(interp);
      break;
    }
    if (IsPunctuation(interp, '(')) ++depth;
    if (IsPunctuation(interp, ')')) --depth;
    if (target.size() + strlen(interp.tokenText) <= 2047) target += interp.tokenText;
  }
  if (!any) {
    RaiseError(interp, kErrSyntax);
    return false;
  }
  return true;
}

// Moves the DATA position to the next item; false after raising "No DATA to READ".
bool FindDataItem(Interpreter& interp) {
  const auto& commands = interp.commands;
  if (interp.dataLine >= 0 && interp.dataLine < commands.Count()) {
    const Command& c = commands[interp.dataLine];
    if (c.id == kIdData && interp.dataItem < c.tokens.Count() / 2) return true;
  }
  for (int32_t i = interp.dataLine + 1; i < commands.Count(); ++i) {
    if (commands[i].id == kIdData && commands[i].tokens.Count() > 1) {
      interp.dataLine = i;
      interp.dataItem = 0;
      return true;
    }
  }
  RaiseError(interp, kErrNoData);
  return false;
}

// The READ item at the DATA position, as "=value" appended to statement. 0 = fine; otherwise the
// error code to raise (a type error still assigns the values collected before it).
int32_t TakeDataItem(Interpreter& interp, Command& line, const std::string& target, std::string& statement) {
  line.text = interp.commands[interp.dataLine].text;
  interp.dataMode = true;
  Tokenize(interp, line);
  interp.dataMode = false;
  int32_t at = 2 * interp.dataItem + 1;
  if (line.tokens.Count() > 0 && line.tokens[0].keywordId == kIdLabel) ++at;
  if (at >= line.tokens.Count()) return kErrSyntax;
  const Token& item = line.tokens[at];
  if (item.type != kNumber && item.type != kString) return kErrTypeMismatch;
  if (at + 1 < line.tokens.Count()) {
    const Token& next = line.tokens[at + 1];
    if (next.type != kPunctuation || next.text != ",") return kErrSyntax;
  }
  if (HasDollar(target.c_str()) != (item.type == kString)) return kErrTypeMismatch;
  statement = target + "=";
  if (item.type == kString) {
    statement += '"';
    statement += item.text;
    statement += '"';
  } else {
    statement += item.text;
  }
  ++interp.dataItem;
  return 0;
}

}  // namespace

void DispatchText(Interpreter& interp, const char* text) {
  Command* saved = interp.current;
  int32_t savedIndex = interp.tokenIndex;
  // The shared scratch record serves the common case; a nested statement gets its own.
  Command local;
  Command& command = interp.scratchDepth == 0 ? interp.scratch : local;
  ++interp.scratchDepth;
  command.text = text;
  Tokenize(interp, command);
  Dispatch(interp, command);
  --interp.scratchDepth;
  interp.current = saved;
  interp.tokenIndex = savedIndex;
}

void ExecPrint(Interpreter& interp) {
  // The file and USING are looked for without moving the cursor: most prints have neither.
  int32_t file = kConsole;
  const Token* next = PeekToken(interp);
  if (next && next->type == kName && next->text[0] == '#') {
    NextToken(interp);
    file = SelectPrintFile(interp);
    if (file < 0) return;
    next = PeekToken(interp);
  }
  char picture[256];  // read as a C string: empty unless USING fills it
  picture[0] = 0;
  if (next && next->type == kKeyword && next->keywordId == kIdUsing) {
    NextToken(interp);
    if (!NextToken(interp) || interp.tokenType != kString || !interp.tokenText[0])
      return RaiseError(interp, kErrSyntax);
    CopyBounded(picture, sizeof picture, interp.tokenText);
  }
  if (file == kConsole && !picture[0]) return PrintToConsole(interp);
  ConsoleLine line(*interp.view);
  PrintItems(interp, file, picture, line);
}

void ExecInput(Interpreter& interp) {
  if (NextToken(interp) && IsFileToken(interp)) return ExecInputFile(interp);
  UngetToken(interp);
  CollectRest(interp);
  bool numeric = !HasDollar(interp.restText);
  Value first;
  if (AtEnd(interp)) return RaiseError(interp, kErrTypeMismatch);
  Evaluate(interp, first);
  if (interp.errorCode) return;
  if (!NextToken(interp)) {
    interp.pendingInput = true;
    interp.view->Input(numeric);
    return;
  }
  bool question = true;
  if (IsPunctuation(interp, ',')) {
    question = false;
    if (AtEnd(interp)) return RaiseError(interp, kErrExpressionExpected);
  } else if (interp.tokenType == kPunctuation && !IsPunctuation(interp, ';')) {
    return RaiseError(interp, kErrSyntax);
  } else if (interp.tokenType != kPunctuation) {
    UngetToken(interp);
  }
  if (!first.isString) return RaiseError(interp, kErrTypeMismatch);
  interp.view->Print(first.text);
  if (question) interp.view->Print("? ");
  CollectRest(interp);
  Value target;
  if (!EvaluateRequired(interp, target)) return;
  if (NextToken(interp)) return RaiseError(interp, kErrSyntax);
  interp.pendingInput = true;
  interp.view->Input(numeric);
}

void CompleteInput(Interpreter& interp) {
  const char* line = interp.view->GetInput();
  interp.view->Print(line);
  interp.view->Print("\n");
  AssignFromText(interp, line);
}

void AssignFromText(Interpreter& interp, const char* text) {
  interp.pendingInput = false;
  std::string value;
  bool isString = HasDollar(interp.restText);
  if (!*text) {
    value = isString ? "\"\"" : "0";
  } else if (!isString) {
    value = strspn(text, "0123456789.-e") == strlen(text) ? text : "0";
  } else {
    // The reply is cut where the statement (at most 255 bytes) still has room for the closing
    // quote, never inside a quote's stand-in.
    size_t room = 255 - std::min<size_t>(strlen(interp.restText) + 1, 255);
    value = "\"";
    for (const char* p = text; *p; ++p) {
      std::string_view piece = *p == '"' ? "\" + CHR$(34) + \"" : std::string_view(p, 1);
      if (value.size() + piece.size() + 1 > room) break;
      value += piece;
    }
    value += '"';
  }
  std::string statement = interp.restText;
  statement += '=';
  statement += value;
  if (statement.size() > 255) statement.resize(255);
  DispatchText(interp, statement.c_str());
}

void ExecRead(Interpreter& interp) {
  std::string target, statement;
  std::string statements;  // the assignments to run, each ended by a NUL byte
  Command local;
  Command& line = interp.scratchDepth == 0 ? interp.scratch : local;
  auto run = [&] {
    for (size_t p = 0; p < statements.size(); p += strlen(statements.c_str() + p) + 1) {
      DispatchText(interp, statements.c_str() + p);
      if (interp.errorCode) return;
    }
  };
  for (;;) {
    if (!CollectTarget(interp, target)) return;
    if (target.empty()) break;
    if (!FindDataItem(interp)) return;
    int32_t code = TakeDataItem(interp, line, target, statement);
    if (code == kErrTypeMismatch) {
      // The values collected before the bad item are still assigned.
      RaiseError(interp, code);
      run();
      interp.errorCode = code;
      return;
    }
    if (code) return RaiseError(interp, code);
    statements.append(statement).push_back('\0');
    if (!NextToken(interp)) break;
  }
  run();
}

void ExecRestore(Interpreter& interp) {
  interp.dataItem = 0;
  interp.dataLine = -1;
  if (!NextToken(interp)) return;
  int32_t target = FindLabel(interp, interp.tokenText, interp.tokenHash);
  if (target < 0) return RaiseError(interp, kErrUndefinedLabel);
  // A DATA line as the target is read from its first item; any other line from the next DATA on.
  interp.dataLine = target;
  if (NextToken(interp)) return RaiseError(interp, kErrSyntax);
}

void ExecRandomize(Interpreter&) {
  srand(static_cast<unsigned>(time(nullptr)));
}

void ExecPause(Interpreter& interp) {
  uint32_t before = interp.raisedCount;
  Value text;
  Evaluate(interp, text);
  if (interp.errorCode) {
    if (interp.raisedCount != before) return;
    interp.view->Print(kPauseText);
    interp.errorCode = 0;
  } else if (!text.isString) {
    return RaiseError(interp, kErrTypeMismatch);
  } else {
    if (NextToken(interp)) return RaiseError(interp, kErrSyntax);
    interp.view->Print(text.text);
  }
  interp.view->Print("\n");
  interp.paused = true;
}

void ExecSleep(Interpreter& interp) {
  Value seconds;
  Evaluate(interp, seconds);
  if (interp.errorCode || seconds.isString || seconds.number < 0) return RaiseError(interp, kErrTypeMismatch);
  double now = Now();
  interp.sleepUntil = now + seconds.number;
  interp.sleepTickedAt = now;
}
