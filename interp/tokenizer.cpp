// Turns one program line into tokens. Execution never re-scans text: executors walk the token
// list with NextToken/UngetToken.
#include "interp/tokenizer.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "interp/builtins.h"
#include "interp/interpreter.h"

namespace {

// The statement list's words, then their aliases; rows without a word (assignment, label) are
// left out. A word is matched by its hash, so the order only decides between words that hash
// alike, and no two of these do.
struct WordRow {
  int32_t id;
  const char* text;
};
constexpr WordRow kStatementRows[] = {
#define BRINDLE_KEYWORD_ROW(name, id, word, executor, pipelined) {kId##name, word},
    BRINDLE_STATEMENTS(BRINDLE_KEYWORD_ROW)
#undef BRINDLE_KEYWORD_ROW
#define BRINDLE_ALIAS_ROW(name, word) {kId##name, word},
        BRINDLE_STATEMENT_ALIASES(BRINDLE_ALIAS_ROW)
#undef BRINDLE_ALIAS_ROW
};

constexpr size_t CountWords() {
  size_t n = 0;
  for (const WordRow& row : kStatementRows)
    n += row.text != nullptr;
  return n;
}

constexpr std::array<NameRow, CountWords()> MakeKeywordTable() {
  std::array<NameRow, CountWords()> table{};
  size_t n = 0;
  for (const WordRow& row : kStatementRows) {
    if (!row.text) continue;
    table[n].id = row.id;
    for (size_t k = 0; row.text[k]; ++k)
      table[n].text[k] = row.text[k];
    ++n;
  }
  return table;
}

constexpr std::array<NameRow, CountWords()> kKeywordTable = MakeKeywordTable();

}  // namespace

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

template <bool kUpper>
constexpr uint32_t Crc32(std::string_view text) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : text) {
    if (kUpper && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    crc = kCrcTable[(crc ^ c) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
}

// The tables' hashes, computed as the program is compiled (in the order of kKeywordTable and
// kFunctionTable).
struct TableHashes {
  uint32_t keywords[kKeywordTable.size()];
  uint32_t functions[kFunctionNameCount];
};
constexpr TableHashes MakeTableHashes() {
  TableHashes hashes{};
  size_t n = 0;
  for (const WordRow& row : kStatementRows)
    if (row.text) hashes.keywords[n++] = Crc32<false>(row.text);
  const char* const functions[] = {
#define BRINDLE_FUNCTION_WORD(name, id, text, kind, arguments) text,
      BRINDLE_FUNCTIONS(BRINDLE_FUNCTION_WORD)
#undef BRINDLE_FUNCTION_WORD
#define BRINDLE_FUNCTION_ALIAS_WORD(name, text) text,
          BRINDLE_FUNCTION_ALIASES(BRINDLE_FUNCTION_ALIAS_WORD)
#undef BRINDLE_FUNCTION_ALIAS_WORD
  };
  static_assert(std::size(functions) == kFunctionNameCount);
  for (size_t i = 0; i < kFunctionNameCount; ++i)
    hashes.functions[i] = Crc32<true>(functions[i]);
  return hashes;
}
constexpr TableHashes kTableHashes = MakeTableHashes();
const TableHashes& Hashes() {
  return kTableHashes;
}

// The length of the blank at text (0 when none): tab, line feed, carriage return, space, or a
// no-break space. Text is UTF-8, so the no-break space is the pair C2 A0 and nothing less: a lone
// C2 is the first byte of a character such as "\xC2\xA3" and must stay with it.
size_t BlankLength(const char* text) {
  unsigned char c = static_cast<unsigned char>(text[0]);
  if (c == 9 || c == 10 || c == 13 || c == 32) return 1;
  return (c == 0xC2 && static_cast<unsigned char>(text[1]) == 0xA0) ? 2 : 0;
}
bool IsDelimiter(char c) {
  return c != 0 && strchr("+-*^/%=;(),><[]:&$", c) != nullptr;
}
bool EndsNumber(char c) {
  return c == 0 || strchr(" ;,+-<>/*%^=()[]", c) != nullptr;
}
bool EndsName(char c) {
  return c == 0 || strchr(" ;,+-<>/*%^=()[]\"", c) != nullptr;
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

void SetText(Scanner& s, const char* text) {
  s.length = static_cast<int32_t>(strlen(text));
  memcpy(s.text, text, static_cast<size_t>(s.length) + 1);
}

// Copies characters up to a terminator (at most 255) into the scanner's text.
template <typename Ends>
void CopyRun(Scanner& s, Ends ends) {
  s.length = 0;
  while (!ends(*s.cursor) && s.length < 255)
    s.text[s.length++] = *s.cursor++;
  s.text[s.length] = 0;
}

void LookUpName(Scanner& s) {
  uint32_t h = HashName(std::string_view(s.text, static_cast<size_t>(s.length)));
  const TableHashes& hashes = Hashes();
  for (size_t i = 0; i < kKeywordTable.size(); ++i) {
    if (hashes.keywords[i] != h) continue;
    int32_t id = kKeywordTable[i].id;
    if (!s.running || (id != kIdDriveA && id != kIdDriveB)) {
      s.type = kKeyword;
      s.keywordId = id;
      return;
    }
  }
  for (int i = 0; kFunctionTable[i].text[0]; ++i) {
    if (hashes.functions[i] != h) continue;
    s.type = kFunction;
    s.functionId = kFunctionTable[i].id;
    SetText(s, kFunctionTable[i].text);
    return;
  }
}

}  // namespace

uint32_t HashName(std::string_view text) {
  return Crc32<true>(text);
}
uint32_t HashExact(std::string_view text) {
  return Crc32<false>(text);
}

bool ScanToken(Scanner& s) {
  s.keywordId = 0;
  s.functionId = 0;
  if (!s.cursor) {
    SetText(s, "");
    return false;
  }
  while (size_t n = BlankLength(s.cursor))
    s.cursor += n;
  char c = *s.cursor;
  if (c == '\'') {  // the rest of the line is a comment
    s.type = kKeyword;
    s.keywordId = kIdRem;
    SetText(s, "REM");
    s.cursor = nullptr;
    return true;
  }
  if (c == '"') {
    ++s.cursor;
    s.length = 0;
    while (*s.cursor && *s.cursor != '"' && s.length < 255)
      s.text[s.length++] = *s.cursor++;
    s.text[s.length] = 0;
    if (*s.cursor == '"') {
      s.type = kString;
      ++s.cursor;
    } else {
      s.type = kPunctuation;  // an unterminated literal
      s.cursor = nullptr;
    }
    return true;
  }
  if (s.dataMode && c == '-') {
    s.text[0] = '-';
    ++s.cursor;
    Scanner rest = s;
    CopyRun(rest, EndsNumber);
    s.cursor = rest.cursor;
    s.length = rest.length < 255 ? rest.length + 1 : 255;
    memcpy(s.text + 1, rest.text, static_cast<size_t>(s.length - 1));
    s.text[s.length] = 0;
    s.type = kNumber;
    return true;
  }
  if (IsDelimiter(c) || c == 0) {  // the end of the text gives an empty punctuation token
    s.text[0] = c;
    s.text[1] = 0;
    s.length = c ? 1 : 0;
    s.type = kPunctuation;
    if (c) ++s.cursor;
    return true;
  }
  if (IsDigit(c) || c == '.') {
    CopyRun(s, EndsNumber);
    s.type = kNumber;
    return true;
  }
  if (IsLetter(c) || c == '#') {
    CopyRun(s, EndsName);
    s.type = kName;
    LookUpName(s);
    return true;
  }
  SetText(s, "");
  return false;
}

void Tokenize(Interpreter& interp, Command& command) {
  command.tokens.Clear();
  command.compiled.epoch = 0;  // new tokens: decode again
  command.code = kCodeCompile;
  char scratch[256];
  size_t n = std::min<size_t>(command.text.size(), 255);
  memcpy(scratch, command.text.data(), n);
  scratch[n] = 0;
  Scanner s;
  s.cursor = scratch;
  s.dataMode = interp.dataMode;
  s.running = interp.nextIndex != -1;
  while (s.cursor && *s.cursor) {
    if (!ScanToken(s)) break;
    if (s.length == 0 && s.type != kString) break;
    Token* t = command.tokens.Append();
    t->text.assign(s.text, static_cast<size_t>(s.length));
    t->hash = HashName(t->text);
    t->type = s.type;
    t->keywordId = s.keywordId;
    t->functionId = s.functionId;
    if (s.type == kNumber) t->number = atof(s.text);
    if (command.tokens.Count() == 1 && s.type == kNumber) {  // a line-number label
      t->type = kKeyword;
      t->keywordId = kIdLabel;
    }
  }
  DaArray<Token>& tokens = command.tokens;
  // "END IF" is one statement, with or without a leading label.
  int first = (tokens.Count() > 0 && tokens[0].keywordId == kIdLabel) ? 1 : 0;
  if (tokens.Count() >= first + 2 && tokens[first].type == kKeyword && tokens[first].keywordId == kIdEnd &&
      tokens[first + 1].type == kKeyword && tokens[first + 1].keywordId == kIdIf) {
    tokens[first].keywordId = kIdEndif;
    tokens[first + 1].keywordId = 0;
  }
  command.id = 0;
  if (tokens.Count() == 0 || tokens[0].type != kKeyword) return;
  command.id = tokens[0].keywordId;
  if (command.id == kIdLabel && tokens.Count() > 1)
    command.id = tokens[1].type == kKeyword ? tokens[1].keywordId : 0;
}

void CapitalizeCommandTokens(Interpreter&, Command& command) {
  std::string& text = command.text;
  // std::string keeps a terminating zero, so a pair is never read past the end.
  size_t start = 0;
  while (size_t n = BlankLength(text.c_str() + start))
    start += n;
  size_t p = start;
  int count = command.tokens.Count();
  if (count > 0 && command.tokens[0].keywordId == kIdRem) count = 1;
  for (int i = 0; i < count && p < text.size(); ++i) {
    const Token& t = command.tokens[i];
    while (size_t n = BlankLength(text.c_str() + p))
      p += n;
    if (p >= text.size()) break;
    bool quoted = text[p] == '"' && (t.type == kString || t.type == kPunctuation);
    if (quoted) ++p;
    if (t.type == kKeyword) {
      for (size_t q = p; q < text.size() && IsLetter(text[q]); ++q)
        text[q] = static_cast<char>(toupper(static_cast<unsigned char>(text[q])));
    } else if (t.type == kFunction) {
      for (size_t k = 0; k < t.text.size() && p + k < text.size(); ++k)
        text[p + k] = t.text[k];
    }
    // An apostrophe comment stands for "REM" but is one character in the text.
    size_t length = (t.keywordId == kIdRem && text[p] == '\'') ? 1 : t.text.size();
    p += length + ((quoted && t.type == kString) ? 1 : 0);
  }
  if (start > 0) text.erase(0, start);
}
