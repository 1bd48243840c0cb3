#pragma once
// DaIniFile: one INI document in memory. Sections and keys match without regard to ASCII case;
// values keep their case. New sections and keys go to the head of their lists, so a load and a
// save reverse the order (the meaning stays). The unnamed root section holds keys before the
// first header and is never written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DaIniKey {
  std::string name;
  std::string value;
};

struct DaIniSection {
  std::string name;
  std::vector<DaIniKey> keys;  // oldest first: the head of the list is the back
};

class DaIniFile {
 public:
  // Clears, loads and parses the file (DaFileLoad). Throws DaError: 2 for a missing file,
  // 0x0BADDA7A for malformed text (what came before the bad line stays).
  void Load(const char* fileName);
  // Writes the whole document through DaFileSave; null writes to the name last loaded.
  void Save(const char* fileName = nullptr) const;
  void Parse(const char* text);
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
  const std::string& FileName() const { return fileName_; }

 private:
  const DaIniSection* Find(const char* section) const;
  DaIniSection& FindOrAdd(const char* section);

  char current_[64] = {};
  DaIniSection root_;
  std::vector<DaIniSection> sections_;  // oldest first: the head of the list is the back
  std::string fileName_;
};
