#include "forms/gtk/gtk_font.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>

#include <memory>
#include <string>

namespace qor::forms::gtk {

bool FontconfigHasFamily(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pattern) return false;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  bool found = false;
  if (match) {
    FcChar8* name = nullptr;
    for (int i = 0; !found && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
      found = g_ascii_strcasecmp(reinterpret_cast<const char*>(name), family) == 0;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

TFontRef CreateGtkFont(const TFontDesc& desc, bool haveTahoma) {
  PangoFontDescription* d = pango_font_description_new();
  std::string family = rtl::StringToUtf8(desc.Name);
  if (!haveTahoma && g_ascii_strcasecmp(family.c_str(), "Tahoma") == 0) family = "DejaVu Sans Condensed";
  pango_font_description_set_family(d, family.c_str());
  pango_font_description_set_absolute_size(d, double(desc.Height) * PANGO_SCALE);
  pango_font_description_set_weight(d, desc.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return std::make_shared<TGtkFont>(d);
}

TSize MeasureTextIn(PangoContext* context, const TGtkFont& font, rtl::StringView text, int wrapWidth,
                    unsigned flags) {
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, font.Desc());
  std::string utf8 = rtl::StringToUtf8(text);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  if ((flags & tfWordWrap) && wrapWidth > 0) {
    pango_layout_set_width(layout, wrapWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  }
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  g_object_unref(layout);
  return TSize{w, h};
}

}  // namespace qor::forms::gtk
