#pragma once
// The canvas of a GTK window's draw: cairo for shapes and pictures, Pango for text.
// Coordinates are device pixels; at a toolkit scale of 2 the drawing's units are
// two of them, and the fonts given are already sized in those units.
#include <cairo.h>
#include <pango/pango.h>

#include "forms/widgetset.h"

namespace qor::forms::gtk {

class TGtkCanvas final : public ICanvas {
 public:
  TGtkCanvas(cairo_t* cr, PangoContext* context, int toolkitScale = 1)
      : FCr(cr), FContext(context), FScale(toolkitScale) {}
  TGtkCanvas(const TGtkCanvas&) = delete;
  TGtkCanvas& operator=(const TGtkCanvas&) = delete;

  void FillRect(const TRect& r, TColor color) override;
  void DrawPicture(const TPicture& picture, const TRect& source, const TRect& dest) override;
  void DrawText(const IFont& font, TColor color, const TRect& r, rtl::StringView text, unsigned flags) override;
  void DrawButtonFrame(const TRect& r, TButtonFrame state) override;
  void DrawFocusRect(const TRect& r) override;

 private:
  // A one-pixel frame: top and left in one colour, bottom and right in the other.
  void Edge(const TRect& r, TColor topLeft, TColor bottomRight);

  // Device pixels in the drawing's units.
  double U(int device) const { return double(device) / FScale; }

  cairo_t* FCr;
  PangoContext* FContext;
  int FScale;
};

}  // namespace qor::forms::gtk
