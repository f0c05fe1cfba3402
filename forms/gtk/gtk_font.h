#pragma once
// Fonts of the GTK widgetset: Pango font descriptions, and text measured with
// the widgetset's Pango context (the options it draws with, so that a label's
// measured size is the size it draws at).
#include <pango/pango.h>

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

 private:
  PangoFontDescription* FDesc;
};

// Whether fontconfig has the family itself, not a substitute for it.
bool FontconfigHasFamily(const char* family);

// The font for desc. Without Tahoma on the system, Tahoma becomes the face whose
// widths come closest.
TFontRef CreateGtkFont(const TFontDesc& desc, bool haveTahoma);

TSize MeasureTextIn(PangoContext* context, const TGtkFont& font, rtl::StringView text, int wrapWidth,
                    unsigned flags);

}  // namespace qor::forms::gtk
