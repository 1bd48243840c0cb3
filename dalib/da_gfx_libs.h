/*
 * Routes each cairo, pango and glib function the program calls through a table of pointers filled
 * on first use, so the libraries are mapped only when something draws or measures text.
 * DA_GFX_FUNCTIONS is the one list: it gives the table its typed fields here and drives the
 * lookups in the loader. Outside the loader, each listed name is then redefined as an access to
 * that field on DaGfx(), which reads the published table or loads it. A function added to the list
 * needs its define below as well.
 */
#pragma once
// cairo, pango and glib, opened by the first drawing or text measurement: a program that only
// prints never maps them, nor the forty libraries they bring along, and starts in a fraction of
// the time. Include this header in place of <cairo.h> and <pango/pangocairo.h>: every call
// below it goes through the table, which loads the libraries on first use (from any thread).

#include <cairo.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <atomic>

// clang-format off
#define DA_GFX_FUNCTIONS(X) \
  X(cairo_arc)  X(cairo_arc_negative)  X(cairo_clip) \
  X(cairo_close_path)  X(cairo_create)  X(cairo_destroy) \
  X(cairo_fill)  X(cairo_font_options_create)  X(cairo_font_options_destroy) \
  X(cairo_font_options_set_antialias)  X(cairo_font_options_set_hint_metrics)  X(cairo_font_options_set_hint_style) \
  X(cairo_get_line_width)  X(cairo_get_source)  X(cairo_image_surface_create_for_data) \
  X(cairo_image_surface_create_from_png_stream)  X(cairo_image_surface_get_height)  X(cairo_image_surface_get_width) \
  X(cairo_line_to)  X(cairo_move_to)  X(cairo_new_path) \
  X(cairo_new_sub_path)  X(cairo_paint)  X(cairo_paint_with_alpha) \
  X(cairo_pattern_set_filter)  X(cairo_rectangle)  X(cairo_restore) \
  X(cairo_rotate)  X(cairo_save)  X(cairo_scale) \
  X(cairo_set_antialias)  X(cairo_set_line_cap)  X(cairo_set_line_join) \
  X(cairo_set_line_width)  X(cairo_set_operator)  X(cairo_set_source_rgba) \
  X(cairo_set_source_surface)  X(cairo_status)  X(cairo_stroke) \
  X(cairo_surface_destroy)  X(cairo_surface_flush)  X(cairo_surface_mark_dirty) \
  X(cairo_surface_status)  X(cairo_surface_write_to_png_stream)  X(cairo_translate) \
  X(g_free)  X(g_object_unref)  X(g_type_check_instance_cast) \
  X(g_type_check_instance_is_a)  X(g_utf8_make_valid)  X(g_utf8_validate) \
  X(pango_cairo_context_set_font_options)  X(pango_cairo_create_layout)  X(pango_cairo_font_map_get_default) \
  X(pango_cairo_show_layout)  X(pango_cairo_update_layout)  X(pango_fc_font_map_get_config) \
  X(pango_fc_font_map_get_type)  X(pango_font_description_free)  X(pango_font_description_new) \
  X(pango_font_description_set_absolute_size)  X(pango_font_description_set_family)  X(pango_font_description_set_style) \
  X(pango_font_description_set_weight)  X(pango_font_description_to_string)  X(pango_font_map_create_context) \
  X(pango_layout_context_changed)  X(pango_layout_get_baseline)  X(pango_layout_get_context) \
  X(pango_layout_get_extents)  X(pango_layout_new)  X(pango_layout_set_font_description) \
  X(pango_layout_set_text)  X(pango_layout_set_width)  X(pango_layout_set_wrap)
// clang-format on

struct DaGfxLibs {
// Each field takes the type of the library's own declaration, so a call through the table checks
// its arguments as a direct call would; that is why the real headers are included above the table.
#define DA_GFX_POINTER(name) decltype(&::name) name = nullptr;
  DA_GFX_FUNCTIONS(DA_GFX_POINTER)
#undef DA_GFX_POINTER
};

// The table, loaded by the first call; a process without the libraries ends with a message.
const DaGfxLibs& DaLoadGfxLibs();
// Null until the first DaLoadGfxLibs returns; from then on it points at the single static table,
// which lives as long as the process.
extern std::atomic<const DaGfxLibs*> g_daGfxLibs;
// Once any thread has loaded the table, each call is one atomic load and a branch. Before that it
// falls into DaLoadGfxLibs, whose function-local static makes concurrent first calls wait for a
// single Open.
inline const DaGfxLibs& DaGfx() {
  // Acquire pairs with the release store in DaLoadGfxLibs, so a thread that sees the pointer also
  // sees every function pointer Open wrote into the table.
  const DaGfxLibs* libs = g_daGfxLibs.load(std::memory_order_acquire);
  return libs ? *libs : DaLoadGfxLibs();
}

#ifndef DA_GFX_LIBS_LOADER
#undef cairo_arc
// The parenthesised member access turns a call such as cairo_arc(cr, x, y, r, a, b) into
// (DaGfx().cairo_arc)(cr, x, y, r, a, b); the expansion does not rescan its own name, so it does
// not recurse.
#define cairo_arc (DaGfx().cairo_arc)
#undef cairo_arc_negative
// Each #undef drops any macro the library headers already give that name, so the redefinition that
// follows never conflicts with it.
#define cairo_arc_negative (DaGfx().cairo_arc_negative)
#undef cairo_clip
#define cairo_clip (DaGfx().cairo_clip)
#undef cairo_close_path
#define cairo_close_path (DaGfx().cairo_close_path)
#undef cairo_create
// A bare name without a call yields the function pointer itself, so it can be passed as a
// callback; with & it yields the address of the table entry instead.
#define cairo_create (DaGfx().cairo_create)
#undef cairo_destroy
#define cairo_destroy (DaGfx().cairo_destroy)
#undef cairo_fill
#define cairo_fill (DaGfx().cairo_fill)
#undef cairo_font_options_create
#define cairo_font_options_create (DaGfx().cairo_font_options_create)
#undef cairo_font_options_destroy
#define cairo_font_options_destroy (DaGfx().cairo_font_options_destroy)
#undef cairo_font_options_set_antialias
#define cairo_font_options_set_antialias (DaGfx().cairo_font_options_set_antialias)
#undef cairo_font_options_set_hint_metrics
#define cairo_font_options_set_hint_metrics (DaGfx().cairo_font_options_set_hint_metrics)
#undef cairo_font_options_set_hint_style
#define cairo_font_options_set_hint_style (DaGfx().cairo_font_options_set_hint_style)
#undef cairo_get_line_width
#define cairo_get_line_width (DaGfx().cairo_get_line_width)
#undef cairo_get_source
#define cairo_get_source (DaGfx().cairo_get_source)
#undef cairo_image_surface_create_for_data
#define cairo_image_surface_create_for_data (DaGfx().cairo_image_surface_create_for_data)
#undef cairo_image_surface_create_from_png_stream
#define cairo_image_surface_create_from_png_stream (DaGfx().cairo_image_surface_create_from_png_stream)
#undef cairo_image_surface_get_height
#define cairo_image_surface_get_height (DaGfx().cairo_image_surface_get_height)
#undef cairo_image_surface_get_width
#define cairo_image_surface_get_width (DaGfx().cairo_image_surface_get_width)
#undef cairo_line_to
#define cairo_line_to (DaGfx().cairo_line_to)
#undef cairo_move_to
#define cairo_move_to (DaGfx().cairo_move_to)
#undef cairo_new_path
// Every expansion calls DaGfx() afresh, so code making many calls pays the atomic load on each.
// The table never changes once published, so its entries hold for the rest of the run.
#define cairo_new_path (DaGfx().cairo_new_path)
#undef cairo_new_sub_path
#define cairo_new_sub_path (DaGfx().cairo_new_sub_path)
#undef cairo_paint
#define cairo_paint (DaGfx().cairo_paint)
#undef cairo_paint_with_alpha
#define cairo_paint_with_alpha (DaGfx().cairo_paint_with_alpha)
#undef cairo_pattern_set_filter
#define cairo_pattern_set_filter (DaGfx().cairo_pattern_set_filter)
#undef cairo_rectangle
#define cairo_rectangle (DaGfx().cairo_rectangle)
#undef cairo_restore
#define cairo_restore (DaGfx().cairo_restore)
#undef cairo_rotate
#define cairo_rotate (DaGfx().cairo_rotate)
#undef cairo_save
#define cairo_save (DaGfx().cairo_save)
#undef cairo_scale
#define cairo_scale (DaGfx().cairo_scale)
#undef cairo_set_antialias
#define cairo_set_antialias (DaGfx().cairo_set_antialias)
#undef cairo_set_line_cap
#define cairo_set_line_cap (DaGfx().cairo_set_line_cap)
#undef cairo_set_line_join
#define cairo_set_line_join (DaGfx().cairo_set_line_join)
#undef cairo_set_line_width
#define cairo_set_line_width (DaGfx().cairo_set_line_width)
#undef cairo_set_operator
#define cairo_set_operator (DaGfx().cairo_set_operator)
#undef cairo_set_source_rgba
#define cairo_set_source_rgba (DaGfx().cairo_set_source_rgba)
#undef cairo_set_source_surface
#define cairo_set_source_surface (DaGfx().cairo_set_source_surface)
#undef cairo_status
#define cairo_status (DaGfx().cairo_status)
#undef cairo_stroke
#define cairo_stroke (DaGfx().cairo_stroke)
#undef cairo_surface_destroy
#define cairo_surface_destroy (DaGfx().cairo_surface_destroy)
#undef cairo_surface_flush
#define cairo_surface_flush (DaGfx().cairo_surface_flush)
#undef cairo_surface_mark_dirty
#define cairo_surface_mark_dirty (DaGfx().cairo_surface_mark_dirty)
#undef cairo_surface_status
#define cairo_surface_status (DaGfx().cairo_surface_status)
#undef cairo_surface_write_to_png_stream
#define cairo_surface_write_to_png_stream (DaGfx().cairo_surface_write_to_png_stream)
#undef cairo_translate
#define cairo_translate (DaGfx().cairo_translate)
#undef g_free
// Strings a listed function returns for freeing, such as pango_font_description_to_string's, go
// back through this entry, so they are freed by the same loaded glib.
#define g_free (DaGfx().g_free)
#undef g_object_unref
#define g_object_unref (DaGfx().g_object_unref)
#undef g_type_check_instance_cast
// Library macros that expand to this name, such as the GObject instance casts, are rescanned after
// expansion and so call through the table too.
#define g_type_check_instance_cast (DaGfx().g_type_check_instance_cast)
#undef g_type_check_instance_is_a
#define g_type_check_instance_is_a (DaGfx().g_type_check_instance_is_a)
#undef g_utf8_make_valid
#define g_utf8_make_valid (DaGfx().g_utf8_make_valid)
#undef g_utf8_validate
#define g_utf8_validate (DaGfx().g_utf8_validate)
#undef pango_cairo_context_set_font_options
#define pango_cairo_context_set_font_options (DaGfx().pango_cairo_context_set_font_options)
#undef pango_cairo_create_layout
#define pango_cairo_create_layout (DaGfx().pango_cairo_create_layout)
#undef pango_cairo_font_map_get_default
#define pango_cairo_font_map_get_default (DaGfx().pango_cairo_font_map_get_default)
#undef pango_cairo_show_layout
#define pango_cairo_show_layout (DaGfx().pango_cairo_show_layout)
#undef pango_cairo_update_layout
#define pango_cairo_update_layout (DaGfx().pango_cairo_update_layout)
#undef pango_fc_font_map_get_config
#define pango_fc_font_map_get_config (DaGfx().pango_fc_font_map_get_config)
#undef pango_fc_font_map_get_type
// Type macros that expand to this getter are redirected the same way, so checking an object
// against the fontconfig font map type also loads the table first.
#define pango_fc_font_map_get_type (DaGfx().pango_fc_font_map_get_type)
#undef pango_font_description_free
#define pango_font_description_free (DaGfx().pango_font_description_free)
#undef pango_font_description_new
#define pango_font_description_new (DaGfx().pango_font_description_new)
#undef pango_font_description_set_absolute_size
#define pango_font_description_set_absolute_size (DaGfx().pango_font_description_set_absolute_size)
#undef pango_font_description_set_family
#define pango_font_description_set_family (DaGfx().pango_font_description_set_family)
#undef pango_font_description_set_style
#define pango_font_description_set_style (DaGfx().pango_font_description_set_style)
#undef pango_font_description_set_weight
#define pango_font_description_set_weight (DaGfx().pango_font_description_set_weight)
#undef pango_font_description_to_string
#define pango_font_description_to_string (DaGfx().pango_font_description_to_string)
#undef pango_font_map_create_context
#define pango_font_map_create_context (DaGfx().pango_font_map_create_context)
#undef pango_layout_context_changed
#define pango_layout_context_changed (DaGfx().pango_layout_context_changed)
#undef pango_layout_get_baseline
#define pango_layout_get_baseline (DaGfx().pango_layout_get_baseline)
#undef pango_layout_get_context
#define pango_layout_get_context (DaGfx().pango_layout_get_context)
#undef pango_layout_get_extents
#define pango_layout_get_extents (DaGfx().pango_layout_get_extents)
#undef pango_layout_new
#define pango_layout_new (DaGfx().pango_layout_new)
#undef pango_layout_set_font_description
#define pango_layout_set_font_description (DaGfx().pango_layout_set_font_description)
#undef pango_layout_set_text
#define pango_layout_set_text (DaGfx().pango_layout_set_text)
#undef pango_layout_set_width
#define pango_layout_set_width (DaGfx().pango_layout_set_width)
#undef pango_layout_set_wrap
// A cairo, pango or glib function left out of DA_GFX_FUNCTIONS gets no define, so a call to it
// names the library symbol directly rather than the table.
#define pango_layout_set_wrap (DaGfx().pango_layout_set_wrap)
#endif
