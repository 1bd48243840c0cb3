// The terminal's font must show every printable ASCII character as itself: no two characters may
// share a glyph (a face that draws brackets as slashes fails here).
#include <cairo.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "terminal/fonts.h"

namespace {

// The ink of one character drawn at 28 pixels, as a string of coverage bytes.
std::string Glyph(const TextFont& font, char c) {
  constexpr int kSide = 48;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kSide, kSide);
  cairo_t* context = cairo_create(surface);
  cairo_set_source_rgba(context, 0, 0, 0, 1);
  DrawTextAt(context, font, std::string(1, c), 8, 4, 0, 0, nullptr, nullptr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  std::string ink;
  for (int y = 0; y < kSide; ++y)
    ink.append(reinterpret_cast<const char*>(data + y * stride), kSide);
  cairo_destroy(context);
  cairo_surface_destroy(surface);
  return ink;
}

TEST(TerminalFont, EveryPrintableAsciiCharacterHasAGlyphOfItsOwn) {
  const FontFamily* family = FindFontFamily("American Typewriter");
  ASSERT_NE(family, nullptr);
  for (const char* face : {family->faces[0], family->faces[1]}) {
    TextFont font;
    font.Set(*family, face, 28);
    std::map<std::string, char> seen;
    for (char c = 0x20; c < 0x7F; ++c) {
      std::string ink = Glyph(font, c);
      bool blank = ink.find_first_not_of('\0') == std::string::npos;
      EXPECT_EQ(blank, c == ' ') << face << ": '" << c << "'";
      auto [at, added] = seen.emplace(ink, c);
      EXPECT_TRUE(added) << face << ": '" << c << "' looks like '" << at->second << "'";
    }
  }
}

}  // namespace
