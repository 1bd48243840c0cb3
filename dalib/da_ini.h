#pragma once
// DaIniFile: one INI document in memory. Sections and keys match without regard to ASCII case;
// values keep their case. New sections and keys go to the head of their lists, so a load and a
// save reverse the order (the meaning stays). The unnamed root section holds keys before the
// first header and is never written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct DaIniKey {
  std::string name;
  std::string value;
};

struct DaIniSection {
  std::string name;
  std::vector<DaIniKey> keys;  // oldest first: the head of the list is the back

  // The newest value of key (any case), or null.
  const std::string* Find(const char* key) const;
};

class DaIniFile {
 public:
  // Clears, loads and parses the file (DaFileLoad). Throws DaError: 2 for a missing file,
  // 0x0BADDA7A for malformed text (what came before the bad line stays).
  void Load(const char* fileName);
  // Loads what can be read of a file that may be damaged: a UTF-8 byte-order mark is skipped, a
  // NUL byte ends its line, and a line that cannot be read (no '=', an unclosed '[') is skipped
  // with a log line. Returns how many such things it passed over; 0 for a sound file. A missing
  // file still raises 2.
  int32_t LoadReadable(const char* fileName);
  // Writes the whole document through DaFileSave; null writes to the name last loaded.
  void Save(const char* fileName = nullptr) const;
  void Parse(const char* text);
  // As Parse over size bytes, skipping what cannot be read; returns the number of lines skipped.
  int32_t ParseReadable(const char* text, size_t size);
  std::string ToText() const;
  void Clear();

  void SelectSection(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* CurrentSection() const { return current_; }

  const char* GetString(const char* section, const char* key, char* out, size_t size, const char* def) const;
  int32_t GetInt(const char* section, const char* key, int32_t def) const;
  void SetString(const char* section, const char* key, const char* value);
  void SetInt(const char* section, const char* key, int32_t value);
  void SetFloat(const char* section, const char* key, float value);

  const char* GetString(const char* key, char* out, size_t size, const char* def) const {
    return GetString(current_, key, out, size, def);
  }
  int32_t GetInt(const char* key, int32_t def) const { return GetInt(current_, key, def); }
  void SetString(const char* key, const char* value) { SetString(current_, key, value); }
  void SetInt(const char* key, int32_t value) { SetInt(current_, key, value); }

  int32_t SectionCount() const { return static_cast<int32_t>(sections_.size()); }
  // 0 is the most recently created section; an index past the end leaves out untouched.
  void SectionName(int32_t index, char* out, size_t size) const;
  // The section at that position, 0 the most recently created (index in 0..SectionCount - 1).
  const DaIniSection& SectionAt(int32_t index) const {
    return sections_[sections_.size() - 1 - static_cast<size_t>(index)];
  }
  const std::string& FileName() const { return fileName_; }

 private:
  const DaIniSection* Find(const char* section) const;
  DaIniSection& FindOrAdd(const char* section);
  // One line at p; returns where scanning goes on. Throws DaError for a line it cannot read.
  const char* ParseItem(const char* p, DaIniSection*& section);

  char current_[64] = {};
  DaIniSection root_;
  std::vector<DaIniSection> sections_;  // oldest first: the head of the list is the back
  // Lower-cased name to position in sections_: an index of many thousand sections stays linear.
  std::unordered_map<std::string, size_t> positions_;
  std::string fileName_;
};
