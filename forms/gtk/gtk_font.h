#pragma once
// Fonts of the GTK widgetset: Pango font descriptions, and text measured with
// the widgetset's Pango context (the options it draws with, so that a label's
// measured size is the size it draws at).
#include <pango/pango.h>

#include <map>
#include <memory>
#include <utility>

#include "forms/widgetset.h"

namespace qor::forms::gtk {

class TGtkFont final : public IFont {
 public:
  // Takes ownership of desc.
  explicit TGtkFont(PangoFontDescription* desc) : FDesc(desc) {}
  ~TGtkFont() override { pango_font_description_free(FDesc); }
  TGtkFont(const TGtkFont&) = delete;
  TGtkFont& operator=(const TGtkFont&) = delete;
  const PangoFontDescription* Desc() const { return FDesc; }
  // The character height it was made for, in pixels of the layout.
  int Height() const { return pango_font_description_get_size(FDesc) / PANGO_SCALE; }
  // The same face deviceHeight device pixels high, sized in the drawing's units
  // of toolkitScale device pixels; made on first use and kept.
  const TGtkFont& AtDeviceHeight(int deviceHeight, int toolkitScale) const;

 private:
  PangoFontDescription* FDesc;
  mutable std::map<std::pair<int, int>, std::unique_ptr<TGtkFont>> FScaled;
};

// Whether fontconfig has the family itself, not a substitute for it.
bool FontconfigHasFamily(const char* family);

// The font for desc. Without Tahoma on the system, Tahoma becomes the face whose
// widths come closest.
TFontRef CreateGtkFont(const TFontDesc& desc, bool haveTahoma);

TSize MeasureTextIn(PangoContext* context, const TGtkFont& font, rtl::StringView text, int wrapWidth,
                    unsigned flags);

// The toolkit's own integer scale of the screen's windows (GDK_SCALE, or the monitor's).
int ToolkitScale();
// The density of a window at the toolkit's scale in device pixels per inch: that
// scale times the font resolution the toolkit reports (Xft.dpi, GDK_DPI_SCALE),
// 96 when it reports none.
int ScreenDpi(int toolkitScale);

// The text in device pixels of a window at scale, as its canvas draws it.
TSize MeasureTextAtScale(PangoContext* context, const TGtkFont& font, rtl::StringView text, int deviceWrapWidth,
                         unsigned flags, TDpiScale scale);

}  // namespace qor::forms::gtk
