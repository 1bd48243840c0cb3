/*
 * Looks up families in a fixed table, picks a face name for a style, and measures text for a
 * TextFont through the backend's MeasureTextWidth and MeasureLineHeight, caching each result until
 * the font is set again. Width decodes UTF-8 with the helpers at the end and sums Advance, which
 * re-encodes each code point and measures it alone, so a text's width is the sum of
 * single-character widths rather than a layout of the whole string. Until Set is called every
 * advance is 0 and the line height 1.
 */
#include "terminal/fonts.h"

// The font table, the measurements' caches and UTF-8; the text backend measures and draws.
#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

// Rows are searched in order and the first match wins; a family missing a face has "-" in that
// slot, and the trailing true sets standInBold.
constexpr FontFamily kFontTable[] = {
    {"American Typewriter", {"AmericanTypewriter", "AmericanTypewriter-Bold", "-", "-"}, "Roboto Slab"},
    {"AppleGothic", {"AppleGothic", "-", "-", "-"}, "DejaVu Sans"},
    {"Arial", {"ArialMT", "Arial-BoldMT", "Arial-ItalicMT", "Arial-BoldItalicMT"}, "Liberation Sans"},
    {"Arial Rounded", {"ArialRoundedMTBold", "-", "-", "-"}, "Quicksand"},
    {"Courier", {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}, "Liberation Mono"},
    {"Courier New",
     {"CourierNewPSMT", "CourierNewPS-BoldMT", "CourierNewPS-ItalicMT", "CourierNewPS-BoldItalicMT"},
     "Liberation Mono"},
    {"Georgia", {"Georgia", "Georgia-Bold", "Georgia-Italic", "Georgia-BoldItalic"}, "C059"},
    {"Helvetica",
     {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
     "Liberation Sans"},
    {"Marker Felt", {"MarkerFelt-Thin", "-", "-", "-"}, "Comic Neue", true},
    {"Times New Roman",
     {"TimesNewRomanPSMT", "TimesNewRomanPS-BoldMT", "TimesNewRomanPS-ItalicMT",
      "TimesNewRomanPS-BoldItalicMT"},
     "Liberation Serif"},
    {"Times",
     {"TimesNewRomanPSMT", "TimesNewRomanPS-BoldMT", "TimesNewRomanPS-ItalicMT",
      "TimesNewRomanPS-BoldItalicMT"},
     "Liberation Serif"},
    {"Trebuchet",
     {"TrebuchetMS", "TrebuchetMS-Bold", "TrebuchetMS-Italic", "Trebuchet-BoldItalic"},
     "DejaVu Sans"},
    {"Verdana", {"Verdana", "Verdana-Bold", "Verdana-Italic", "Verdana-BoldItalic"}, "DejaVu Sans"},
    {"Zapfino", {"Zapfino", "-", "-", "-"}, "Z003"},
};

}  // namespace

const FontFamily* FindFontFamily(std::string_view name) {
  for (const FontFamily& f : kFontTable) {
    // The lengths are compared first because the view's text need not end in a null: "arial"
    // matches "Arial", but "Arial" does not match "Arial Rounded".
    if (name.size() == strlen(f.name) && strncasecmp(name.data(), f.name, name.size()) == 0) return &f;
  }
  return nullptr;
}

const char* FontFaceName(const FontFamily& family, int32_t style) {
  // Style 3 maps to slot 1, style 4 to slot 2, style 5 to slot 3, and anything else to slot 0; a
  // "-" slot falls back to slot 0, so style 4 on Marker Felt gives "MarkerFelt-Thin".
  int slot = style == 3 ? 1 : style == 4 ? 2 : style == 5 ? 3 : 0;
  const char* face = family.faces[slot];
  return strcmp(face, "-") == 0 ? family.faces[0] : face;
}

TextFont::~TextFont() {
  Reset();
}

// Every cache is cleared so that a newly set font never reuses an old font's widths; -1 marks the
// line metrics as unmeasured, and clearing roomChecked_ makes the new font pass CheckRoom again.
void TextFont::Reset() {
  if (description_) ReleaseFontDescription(description_);
  description_ = nullptr;
  family_ = nullptr;
  others_.clear();
  for (bool& known : asciiKnown_)
    known = false;
  lineHeight_ = descent_ = -1;
  roomChecked_ = false;
}

void TextFont::Set(const FontFamily& family, const char* face, float pixels) {
  Reset();
  family_ = &family;
  // Only the pointer is kept, so the face string must outlive the font or its next Set.
  face_ = face;
  size_ = pixels;
}

float TextFont::Advance(uint32_t codePoint) {
  // ASCII widths sit in a fixed array with a known flag per entry, and other code points sit in
  // the map.
  if (codePoint < 128 && asciiKnown_[codePoint]) return ascii_[codePoint];
  if (codePoint >= 128) {
    auto found = others_.find(codePoint);
    if (found != others_.end()) return found->second;
  }
  char text[8];
  int n = 0;
  // The code point is re-encoded as UTF-8 for the backend; U+00E9, for example, becomes 0xC3 0xA9.
  if (codePoint < 0x80) {
    text[n++] = static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text[n++] = static_cast<char>(0xC0 | (codePoint >> 6));
    text[n++] = static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    text[n++] = static_cast<char>(0xE0 | (codePoint >> 12));
    text[n++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text[n++] = static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text[n++] = static_cast<char>(0xF0 | (codePoint >> 18));
    text[n++] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    text[n++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text[n++] = static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  float width = 0;
  // Code points below 32, and every code point of an unset font, get width 0, and that 0 is cached
  // like any measured width.
  if (IsSet() && codePoint >= 32) {
    CheckRoom();
    width = MeasureTextWidth(*this, text, n);
  }
  if (codePoint < 128) {
    ascii_[codePoint] = width;
    asciiKnown_[codePoint] = true;
  } else {
    others_[codePoint] = width;
  }
  return width;
}

float TextFont::Width(std::string_view text) {
  float width = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    int n = Utf8SequenceLength(bytes[i]);
    uint32_t codePoint = 0;
    // A sequence that runs past the end or is malformed adds nothing, and i still moves past it; a
    // 3-byte lead with 2 bytes left ends the loop.
    if (i + n <= text.size() && Utf8Decode(bytes + i, n, codePoint)) width += Advance(codePoint);
    i += static_cast<size_t>(n);
  }
  return width;
}

float TextFont::LineHeight() {
  // The line is measured once per set font; the result is clamped to at least 1, so an unset
  // font's -1 returns 1.
  if (lineHeight_ < 0 && IsSet()) {
    CheckRoom();
    MeasureLineHeight(*this, lineHeight_, descent_);
  }
  return std::max(lineHeight_, 1.0f);
}

float TextFont::Descent() {
  // LineHeight fills descent_ in the same measurement, and the clamp turns an unmeasured -1 into
  // 0.
  LineHeight();
  return std::max(descent_, 0.0f);
}

int Utf8SequenceLength(unsigned char lead) {
  // Bytes below 0xC2 (ASCII, continuation bytes and the overlong leads 0xC0 and 0xC1) count as one
  // byte, and so do leads of 0xF5 and above.
  if (lead < 0xC2) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 1;
}

bool Utf8Decode(const unsigned char* bytes, int length, uint32_t& codePoint) {
  if (length == 1) {
    codePoint = bytes[0];
    // A lone byte of 0x80 or more is a stray byte: codePoint is still set, but the call fails.
    return bytes[0] < 0x80;
  }
  // The mask keeps the lead's payload bits: 0x1F for 2 bytes, 0x0F for 3 and 0x07 for 4.
  codePoint = bytes[0] & (0xFF >> (length + 1));
  for (int i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return false;
    codePoint = (codePoint << 6) | (bytes[i] & 0x3F);
  }
  // Overlong forms fall below their length's minimum (E0 80 80 decodes to 0, below 0x800), and
  // values above U+10FFFF and surrogates are refused too.
  static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  return codePoint >= kMinimum[length] && codePoint <= 0x10FFFF &&
         !(codePoint >= 0xD800 && codePoint < 0xE000);
}
