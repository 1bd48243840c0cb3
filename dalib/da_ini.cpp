/*
 * Holds one INI document as an unnamed root section plus a vector of named sections, with
 * positions_ mapping each lower-cased name to its slot so that section lookups need no scan. Load
 * and LoadReadable clear the document, read the file through DaFileLoad and feed the text to
 * ParseItem one item at a time, with the section pointer moving at each header. Parse stops at the
 * first bad line, while ParseReadable logs it and goes on. Lookups find the section, then the
 * newest key of that name, and ToText walks both lists from the back. The key-only overloads act
 * on current_, which SelectSection sets and Clear empties to mean the root.
 */
#include "dalib/da_ini.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "dalib/da_log.h"

namespace {

constexpr size_t kMaxItem = 1023;  // section names, keys and values while parsing

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}
[[noreturn]] void Invalid() {
  throw DaError(kDaErrorInvalidData);
}

// The text between begin and end without trailing blanks, cut to the item limit.
std::string Item(const char* begin, const char* end, bool semicolons) {
  // Only trailing characters go, so a value "a;b ;;" keeps "a;b"; callers skip leading blanks
  // before calling.
  while (end > begin && (IsBlank(end[-1]) || (semicolons && end[-1] == ';')))
    --end;
  size_t n = static_cast<size_t>(end - begin);
  return std::string(begin, n > kMaxItem ? kMaxItem : n);
}

template <typename List>
auto FindNamed(List& list, const char* name) -> decltype(&list.back()) {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (strcasecmp(it->name.c_str(), name) == 0) return &*it;
  return nullptr;
}

void CopyOut(const std::string& text, char* out, size_t size) {
  if (!out || size == 0) return;
  // A null or zero-sized buffer is left alone; otherwise text is cut to size - 1 bytes, e.g.
  // "hello" into 4 bytes gives "hel".
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(out, text.data(), n);
  out[n] = 0;
}

std::string Lower(const char* name) {
  std::string s = name;
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A line break inside a written name or value would split its line and make the file unreadable.
std::string OneLine(const std::string& text) {
  std::string s = text;
  for (char& c : s)
    if (IsLineEnd(c) || c == 0) c = ' ';
  return s;
}

}  // namespace

const std::string* DaIniSection::Find(const char* key) const {
  for (auto it = keys.rbegin(); it != keys.rend(); ++it)
    if (strcasecmp(it->name.c_str(), key) == 0) return &it->value;
  return nullptr;
}

void DaIniFile::Clear() {
  sections_.clear();
  positions_.clear();
  root_.keys.clear();
  // An empty current section means the root, since Find and FindOrAdd treat "" as root_.
  current_[0] = 0;
}

void DaIniFile::Load(const char* fileName) {
  Clear();
  std::unique_ptr<char[]> text;
  DaFileLoad(fileName, text);
  // Set only after DaFileLoad succeeds, so a failed load keeps the old name; Parse stops at the
  // first NUL of the buffer.
  fileName_ = fileName;
  Parse(text.get());
}

void DaIniFile::Parse(const char* p) {
  DaIniSection* section = &root_;
  while (*p)
    p = ParseItem(p, section);
}

const char* DaIniFile::ParseItem(const char* p, DaIniSection*& section) {
  // Blanks and line ends are consumed one character per call.
  if (IsBlank(*p) || IsLineEnd(*p)) return p + 1;
  if (*p == ';') {
    while (*p && !IsLineEnd(*p))
      ++p;
    // The line end is left for the next call.
    return p;
  }
  if (*p == '[') {
    ++p;
    while (IsBlank(*p))
      ++p;
    if (!*p || IsLineEnd(*p)) Invalid();
    const char* name = p;
    const char* close = p + 1;
    while (*close && *close != ']' && !IsLineEnd(*close))
      ++close;
    if (*close != ']') Invalid();
    std::string text = Item(name, close, false);
    // A name of only blanks, as in "[ ]", reaches no ']' in the scan above and already throws
    // there.
    if (text.empty()) Invalid();
    // A repeated header in any case reopens the existing section and its keys are appended.
    section = &FindOrAdd(text.c_str());
    // Anything after ']' on the same line is read as a new item.
    return close + 1;
  }
  const char* key = p;
  while (*p && *p != '=' && !IsLineEnd(*p))
    ++p;
  if (*p != '=') Invalid();
  std::string name = Item(key, p, false);
  if (name.empty()) Invalid();
  ++p;
  while (IsBlank(*p))
    ++p;
  // "key=" followed by a line end yields an empty value; only at the very end of the text does it
  // throw.
  if (!*p) Invalid();
  const char* value = p;
  while (*p && !IsLineEnd(*p))
    ++p;
  // Repeated keys are kept; lookups find the newest.
  section->keys.push_back({std::move(name), Item(value, p, true)});
  return p;
}

int32_t DaIniFile::ParseReadable(const char* text, size_t size) {
  // The copy ends in a NUL, so the comparison below cannot read past a text shorter than three
  // bytes.
  std::string copy(text, size);
  int32_t skipped = 0;
  // A NUL byte would end the text: it ends its line instead, and the rest is read.
  for (char& c : copy) {
    if (c == 0) {
      c = '\n';
      ++skipped;
    }
  }
  if (skipped) DaLog("DaIniFile: \"%s\": %d NUL bytes read as line ends.", fileName_.c_str(), skipped);
  const char* p = copy.c_str();
  if (strncmp(p, "\xEF\xBB\xBF", 3) == 0) {  // a byte-order mark of a desktop editor
    DaLog("DaIniFile: \"%s\": byte-order mark skipped.", fileName_.c_str());
    p += 3;
    ++skipped;
  }
  DaIniSection* section = &root_;
  // Collects keys after a nameless header; it is dropped on return.
  DaIniSection unnamed;
  int32_t line = 1;
  while (*p) {
    const char* start = p;
    try {
      p = ParseItem(p, section);
    } catch (const DaError&) {
      while (*start == ' ' || *start == '\t')
        ++start;
      const char* end = start;
      while (*end && !IsLineEnd(*end))
        ++end;
      DaLog("DaIniFile: \"%s\" line %d cannot be read: \"%.*s\".", fileName_.c_str(), line,
            static_cast<int>(end - start > 80 ? 80 : end - start), start);
      if (*start == '[') {
        // An unclosed header names its section up to the line end; the keys after a header
        // without a name belong to no section rather than to the one before (they are lost).
        const char* name = start + 1;
        while (IsBlank(*name))
          ++name;
        const char* close = name;
        while (close < end && *close != ']')
          ++close;
        std::string text = Item(name, close, false);
        // For example "[ General" selects "General" and "[ ]" selects the discarded section.
        section = text.empty() ? &unnamed : &FindOrAdd(text.c_str());
      }
      // The line end at end is consumed by the next ParseItem call.
      p = end;
      ++skipped;
    }
    for (const char* q = start; q < p; ++q)
      line += *q == '\n';
  }
  // The sum of NUL bytes replaced, a skipped byte-order mark and unreadable lines.
  return skipped;
}

int32_t DaIniFile::LoadReadable(const char* fileName) {
  Clear();
  std::unique_ptr<char[]> text;
  int32_t size = DaFileLoad(fileName, text);
  fileName_ = fileName;
  return ParseReadable(text.get(), static_cast<size_t>(size));
}

std::string DaIniFile::ToText() const {
  std::string text;
  for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
    // root_ is never written. The blanks around the name are dropped again on reading, as are a
    // value's trailing blanks and semicolons.
    text += "[ " + OneLine(s->name) + " ]\n\n";
    for (auto k = s->keys.rbegin(); k != s->keys.rend(); ++k)
      text += OneLine(k->name) + " = " + OneLine(k->value) + "\n";
    text += "\n\n";
  }
  return text;
}

void DaIniFile::Save(const char* fileName) const {
  std::string text = ToText();
  // A null fileName writes to the name last loaded, which is empty if nothing was loaded.
  DaFileSave(fileName ? fileName : fileName_.c_str(), text.data(), static_cast<int32_t>(text.size()));
}

void DaIniFile::SelectSection(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Cut to 63 characters.
  vsnprintf(current_, sizeof current_, format, args);
  va_end(args);
}

const DaIniSection* DaIniFile::Find(const char* section) const {
  if (!section || !*section) return &root_;
  auto it = positions_.find(Lower(section));
  return it == positions_.end() ? nullptr : &sections_[it->second];
}

DaIniSection& DaIniFile::FindOrAdd(const char* section) {
  if (!section || !*section) return root_;
  // A new name gets the next slot. The stored name keeps the case of its first use, and references
  // into sections_ last only until a new section is added.
  auto [it, added] = positions_.try_emplace(Lower(section), sections_.size());
  if (added) sections_.push_back({section, {}});
  return sections_[it->second];
}

const char* DaIniFile::GetString(const char* section, const char* key, char* out, size_t size,
                                 const char* def) const {
  const DaIniSection* s = Find(section);
  const DaIniKey* k = s ? FindNamed(s->keys, key) : nullptr;
  // A missing section, a missing key and a null def all yield an empty string.
  CopyOut(k ? k->value : std::string(def ? def : ""), out, size);
  return out;
}

int32_t DaIniFile::GetInt(const char* section, const char* key, int32_t def) const {
  char buffer[256];
  GetString(section, key, buffer, sizeof buffer, "");
  // A stored but empty value gives def. Otherwise atoi reads at most 255 characters, so "12abc"
  // gives 12 and "abc" gives 0.
  return buffer[0] ? atoi(buffer) : def;
}

void DaIniFile::SetString(const char* section, const char* key, const char* value) {
  DaIniSection& s = FindOrAdd(section);
  // An existing key changes in place and keeps its position. Otherwise it is added as the newest,
  // and the section is created if needed.
  if (DaIniKey* k = FindNamed(s.keys, key))
    k->value = value;
  else
    s.keys.push_back({key, value});
}

void DaIniFile::SetInt(const char* section, const char* key, int32_t value) {
  SetString(section, key, std::to_string(value).c_str());
}

void DaIniFile::SetFloat(const char* section, const char* key, float value) {
  char buffer[64];
  // "%f" always writes six decimals, e.g. 1.5 as "1.500000".
  snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
  SetString(section, key, buffer);
}

void DaIniFile::SectionName(int32_t index, char* out, size_t size) const {
  if (index < 0 || index >= SectionCount()) return;
  // Index 0 maps to the back of sections_.
  CopyOut(sections_[sections_.size() - 1 - static_cast<size_t>(index)].name, out, size);
}
