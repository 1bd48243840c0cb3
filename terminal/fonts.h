#pragma once
// The font table of DRAWTEXT and the terminal, and text measured and drawn by the text backend
// (pango natively, the browser's Canvas 2D in the web build). Each family of the table keeps its
// four face names; the faces are drawn with free stand-in families (see the README's font
// section), found through fontconfig natively and shipped as web fonts to the browser.

#include <cstdint>
#include <string_view>
#include <unordered_map>

typedef struct _cairo cairo_t;
typedef struct _PangoFontDescription PangoFontDescription;

struct FontFamily {
  const char* name;
  const char* faces[4];      // regular, bold, italic, bold italic; "-" when the face is missing
  const char* standIn;       // installed families, in order of preference
  bool standInBold = false;  // the stand-in's light weight is too thin: always its bold
};

// The row of the family (case-insensitive, first match), or null.
const FontFamily* FindFontFamily(std::string_view name);

// Starts loading the font configuration on a thread of its own (fontconfig reads dozens of files),
// so a host can call it first thing and let the rest of its start-up overlap with it. The text
// libraries themselves are opened by the caller; the process waits for the thread when it exits.
void WarmUpFonts();
// True once the warm-up has finished: measuring text then costs no wait.
bool FontsReady();
// The face for style 3 (bold), 4 (italic), 5 (bold italic), anything else regular; a missing face
// falls back to the regular one.
const char* FontFaceName(const FontFamily& family, int32_t style);

// A face at a size in pixels, with the measurements the terminal needs.
class TextFont {
 public:
  TextFont() = default;
  ~TextFont();
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

  void Set(const FontFamily& family, const char* face, float pixels);
  bool IsSet() const { return family_ != nullptr; }
  float Size() const { return size_; }
  const char* Face() const { return face_; }
  const FontFamily* Family() const { return family_; }
  PangoFontDescription* Description() const;  // natively

  // Width of one code point (cached), of UTF-8 text (the sum of its characters; incomplete or
  // invalid sequences count 0), and the line height.
  float Advance(uint32_t codePoint);
  float Width(std::string_view text);
  float LineHeight();
  float Descent();  // distance below the baseline, positive
  // Throws DaError(12) when the process has no room left for the threads a new font needs.
  void CheckRoom() const;

 private:
  void Reset();

  const FontFamily* family_ = nullptr;
  mutable PangoFontDescription* description_ = nullptr;
  const char* face_ = "";
  float size_ = 0;
  float ascii_[128] = {};
  bool asciiKnown_[128] = {};
  std::unordered_map<uint32_t, float> others_;
  float lineHeight_ = -1;
  float descent_ = -1;
  mutable bool roomChecked_ = false;
};

// The text backend's measurements of a set font: the logical width of a UTF-8 piece, and the
// line height with the distance below the baseline.
float MeasureTextWidth(const TextFont& font, const char* utf8, int length);
void MeasureLineHeight(const TextFont& font, float& lineHeight, float& descent);
void ReleaseFontDescription(PangoFontDescription* description);

// Natively: draws UTF-8 text with its top-left corner at (x, y), or wrapped into a box (width > 0), with the
// source colour already set on the context. Returns the laid-out size in pixels.
void DrawTextAt(cairo_t* context, const TextFont& font, std::string_view text, double x, double y,
                double boxWidth, double boxHeight, float* width, float* height);

// Length of the UTF-8 sequence a lead byte starts (1 for stray or invalid bytes).
int Utf8SequenceLength(unsigned char lead);
// Decodes one complete sequence; false when it is malformed.
bool Utf8Decode(const unsigned char* bytes, int length, uint32_t& codePoint);
