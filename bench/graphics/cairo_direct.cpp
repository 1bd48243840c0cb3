// The drawing workloads of bench/graphics drawn straight into cairo: the same primitives, in the
// same order, on an ARGB32 layer of the same size (768 x 1024 points at scale 1, the default of
// `brindle run`). The floor that the interpreter's drawing is measured against. Colours, fonts
// and smoothing are the view's, so the layer comes out pixel for pixel as brindle's does.
// Usage: cairo_direct WORKLOAD [OUT.png]   (line, rect, circle, drawtext, drawsprite); prints the
// seconds spent drawing, and with OUT.png writes the layer there (to compare with a screenshot).
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kWidth = 768, kHeight = 1024;
constexpr double kTwoPi = 6.283185307179586;

// A colour component as COLOR takes it: above 1 on the 0..255 scale, in single precision.
double Component(float c) {
  if (c > 1) c /= 255;
  return c < 0 ? 0 : c > 1 ? 1 : c;
}

void Lines(cairo_t* cr) {
  for (int i = 1; i <= 20000; ++i) {
    cairo_set_source_rgba(cr, Component(i % 256), Component(128), Component(255 - i % 256), 1);
    double w = i % 5 > 0 ? i % 5 : 1;
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, i % 700, 0);
    cairo_line_to(cr, 700 - i % 700, 1000);
    cairo_stroke(cr);
  }
}

void Rects(cairo_t* cr) {
  cairo_set_source_rgba(cr, 1, 1, 0, 1);
  for (int i = 1; i <= 10000; ++i) {
    cairo_rectangle(cr, i % 600, i % 900, 100.5, 80.5);
    cairo_fill(cr);
    cairo_rectangle(cr, i % 500, i % 800, 150.5, 120.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

void Ellipse(cairo_t* cr, double cx, double cy, double r, double width) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, r, r);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, kTwoPi);
  cairo_restore(cr);
  if (width > 0) {
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

void Circles(cairo_t* cr) {
  cairo_set_source_rgba(cr, 1, 1, 0, 1);
  for (int i = 1; i <= 10000; ++i) {
    Ellipse(cr, i % 700, i % 1000, 10 + i % 60, 0);
    Ellipse(cr, i % 650, i % 950, 5 + i % 90, 3);
  }
}

void Texts(cairo_t* cr) {
  cairo_set_source_rgba(cr, 1, 1, 0, 1);
  // The font TEXTFONT "Arial", 20 stands for, laid out without hinting and smoothed in grey.
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  pango_layout_context_changed(layout);
  cairo_font_options_destroy(options);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, "Liberation Sans,DejaVu Sans");
  pango_font_description_set_weight(font, PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(font, 20 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  for (int i = 1; i <= 5000; ++i) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    pango_layout_set_text(layout, "Brindle draws text", -1);
    cairo_move_to(cr, i % 600, i % 1000);
    pango_cairo_show_layout(cr, layout);
    std::string text = "café " + std::to_string(i);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, i % 500, i % 900);
    pango_cairo_show_layout(cr, layout);
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  pango_font_description_free(font);
  g_object_unref(layout);
}

void Sprites(cairo_t* cr) {
  cairo_set_source_rgba(cr, 1, 0, 0, 1);
  Ellipse(cr, 16, 16, 16, 0);
  cairo_surface_t* sprite = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* sc = cairo_create(sprite);
  cairo_set_source_surface(sc, cairo_get_target(cr), 0, 0);
  cairo_paint(sc);
  cairo_destroy(sc);
  auto draw = [&](double x, double y, double scale, double angle) {
    double w = std::trunc(32 * scale), h = w;
    cairo_save(cr);
    if (angle != 0) {
      cairo_translate(cr, x + w / 2, y + h / 2);
      cairo_rotate(cr, angle * kTwoPi / 360);
      cairo_translate(cr, -(x + w / 2), -(y + h / 2));
    }
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / 32, h / 32);
    cairo_set_source_surface(cr, sprite, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), angle == 0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, 32, 32);
    cairo_fill(cr);
    cairo_restore(cr);
    if (angle == 0) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  };
  for (int i = 1; i <= 10000; ++i) {
    draw(i % 700, i % 1000, 1, 0);
    draw(i % 600, i % 900, 1.5, i % 360);
  }
  cairo_surface_destroy(sprite);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    fprintf(stderr, "usage: cairo_direct line|rect|circle|drawtext|drawsprite [OUT.png]\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(layer);
  // A fresh layer draws smoothed; text and sprites leave it unsmoothed (as the view's layer does).
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_paint(cr);
  std::string w = argv[1];
  if (w == "line") {
    Lines(cr);
  } else if (w == "rect") {
    Rects(cr);
  } else if (w == "circle") {
    Circles(cr);
  } else if (w == "drawtext") {
    Texts(cr);
  } else if (w == "drawsprite") {
    Sprites(cr);
  } else {
    fprintf(stderr, "cairo_direct: no workload %s\n", argv[1]);
    return 2;
  }
  cairo_surface_flush(layer);
  if (argc == 3) cairo_surface_write_to_png(layer, argv[2]);
  cairo_destroy(cr);
  cairo_surface_destroy(layer);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  printf("%.4f\n", took.count());
  return 0;
}
