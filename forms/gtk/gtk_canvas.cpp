/*
 * Draws the forms' primitives with cairo and Pango for the GTK widget set. Rectangles come in
 * device pixels and go through U before they reach cairo. FScale is the toolkit scale, the number
 * of device pixels per unit, so Pango widths are divided by it and text heights multiplied by it.
 * Each method that changes the clip, operator or transform brackets the change with cairo_save and
 * cairo_restore.
 */
#include "forms/gtk/gtk_canvas.h"

#include <pango/pangocairo.h>

#include <string>

#include "forms/gtk/gtk_font.h"

namespace qor::forms::gtk {

namespace {

void SetColor(cairo_t* cr, TColor c) { cairo_set_source_rgb(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0); }

// cairo wraps the picture's pixels without copying them, so the surface lives only for the call;
// DrawPicture destroys it at its end.
cairo_surface_t* PictureSurface(const TPicture& picture, int toolkitScale) {
  // The pixel layout is cairo's ARGB32 with a stride of width * 4; cairo only reads it.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.Pixels())), CAIRO_FORMAT_ARGB32,
      picture.Width(), picture.Height(), picture.Width() * 4);
  // One picture pixel to one device pixel.
  cairo_surface_set_device_scale(surface, toolkitScale, toolkitScale);
  return surface;
}

}  // namespace

void TGtkCanvas::FillRect(const TRect& r, TColor color) {
  if (r.Empty()) return;
  SetColor(FCr, color);
  cairo_rectangle(FCr, U(r.Left), U(r.Top), U(r.Width()), U(r.Height()));
  cairo_fill(FCr);
}

void TGtkCanvas::DrawPicture(const TPicture& picture, const TRect& source, const TRect& dest) {
  if (picture.Empty() || source.Empty() || dest.Empty()) return;
  cairo_surface_t* surface = PictureSurface(picture, FScale);
  cairo_save(FCr);
  cairo_rectangle(FCr, U(dest.Left), U(dest.Top), U(dest.Width()), U(dest.Height()));
  cairo_clip(FCr);
  cairo_translate(FCr, U(dest.Left), U(dest.Top));
  // Nearest-neighbour keeps an unscaled copy sharp, while a 16x16 source drawn into 32x32 scales
  // by 2 with the smoother filter.
  bool scaled = source.Width() != dest.Width() || source.Height() != dest.Height();
  if (scaled) cairo_scale(FCr, double(dest.Width()) / source.Width(), double(dest.Height()) / source.Height());
  // Offsetting by the source origin puts that pixel at dest's corner, and the clip cuts off the
  // rest of the picture.
  cairo_set_source_surface(FCr, surface, -U(source.Left), -U(source.Top));
  cairo_pattern_set_filter(cairo_get_source(FCr), scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_paint(FCr);
  cairo_restore(FCr);
  cairo_surface_destroy(surface);
}

void TGtkCanvas::DrawText(const IFont& font, TColor color, const TRect& r, rtl::StringView text, unsigned flags) {
  if (r.Empty() || text.empty()) return;
  PangoLayout* layout = pango_layout_new(FContext);
  pango_layout_set_font_description(layout, static_cast<const TGtkFont&>(font).Desc());
  std::string utf8 = rtl::StringToUtf8(text);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  // The layout width is set only to wrap or centre; 200 device pixels at scale 2 give a width of
  // 100 units times PANGO_SCALE.
  if (flags & (tfWordWrap | tfCenter)) pango_layout_set_width(layout, r.Width() * PANGO_SCALE / FScale);
  if (flags & tfWordWrap) pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  if (flags & tfCenter) pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  int y = r.Top;
  // The text height is turned into device pixels first: a 40-pixel rect with 12-unit text at scale
  // 1 starts 14 pixels down.
  if (flags & tfVCenter) y += (r.Height() - h * FScale) / 2;
  cairo_save(FCr);
  // The clip keeps long or wrapped text inside r.
  cairo_rectangle(FCr, U(r.Left), U(r.Top), U(r.Width()), U(r.Height()));
  cairo_clip(FCr);
  SetColor(FCr, color);
  cairo_move_to(FCr, U(r.Left), U(y));
  pango_cairo_show_layout(FCr, layout);
  cairo_restore(FCr);
  g_object_unref(layout);
}

void TGtkCanvas::DrawButtonFrame(const TRect& r, TButtonFrame state) {
  // Anything under two pixels has no room for two edges.
  if (r.Width() < 2 || r.Height() < 2) return;
  static constexpr TColor kHighlight = RGB(255, 255, 255), kLight = RGB(227, 227, 227), kShadow = RGB(160, 160, 160),
                          kDarkShadow = RGB(105, 105, 105);
  switch (state) {
    // Hot and down draw one edge with the colours swapped; up adds an inner edge inset by one
    // pixel.
    case bfHot: Edge(r, kHighlight, kShadow); break;
    case bfDown: Edge(r, kShadow, kHighlight); break;
    case bfUp:
      Edge(r, kHighlight, kDarkShadow);
      Edge(TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, kLight, kShadow);
      break;
  }
}

void TGtkCanvas::DrawFocusRect(const TRect& r) {
  if (r.Empty()) return;
  // As the Win32 cue: every other pixel of the one-pixel edge inverted, on a
  // checkerboard anchored at the client origin ((x + y) even).
  cairo_save(FCr);
  cairo_set_operator(FCr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(FCr, 1, 1, 1);
  auto dot = [this](int x, int y) {
    // A pixel is drawn only when x + y is even: (3, 5) is drawn and (3, 4) is not.
    if (((x + y) & 1) == 0) cairo_rectangle(FCr, U(x), U(y), U(1), U(1));
  };
  for (int x = r.Left; x < r.Right; ++x) {
    dot(x, r.Top);
    // The guards stop a one-pixel-high or one-pixel-wide rect from adding its single row or column
    // twice.
    if (r.Bottom - 1 > r.Top) dot(x, r.Bottom - 1);
  }
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    dot(r.Left, y);
    if (r.Right - 1 > r.Left) dot(r.Right - 1, y);
  }
  cairo_fill(FCr);
  cairo_restore(FCr);
}

void TGtkCanvas::Edge(const TRect& r, TColor topLeft, TColor bottomRight) {
  if (r.Empty()) return;
  // One device pixel wide, through the middle of the edge pixels.
  const double half = U(1) / 2;
  cairo_set_line_width(FCr, U(1));
  SetColor(FCr, topLeft);
  // The top-left stroke runs up the left column and along the top row, stopping short of the right
  // column, which the bottom-right stroke covers.
  cairo_move_to(FCr, U(r.Left) + half, U(r.Bottom - 1));
  cairo_line_to(FCr, U(r.Left) + half, U(r.Top) + half);
  cairo_line_to(FCr, U(r.Right - 1), U(r.Top) + half);
  cairo_stroke(FCr);
  SetColor(FCr, bottomRight);
  cairo_move_to(FCr, U(r.Left), U(r.Bottom) - half);
  cairo_line_to(FCr, U(r.Right) - half, U(r.Bottom) - half);
  cairo_line_to(FCr, U(r.Right) - half, U(r.Top));
  cairo_stroke(FCr);
}

}  // namespace qor::forms::gtk
