/*
 * Builds Pango font descriptions for the widgetset and measures text with Pango layouts.
 * CreateGtkFont turns a TFontDesc into a TGtkFont sized absolutely in pixels, replacing Tahoma
 * when FontconfigHasFamily found it missing. AtDeviceHeight derives and caches per-scale copies,
 * which both the window's scaled canvas and MeasureTextAtScale use, so measured and drawn sizes
 * agree. Each measuring function builds a layout on the caller's context and frees it before
 * returning. ToolkitScale and ScreenDpi read GDK's integer scale and font resolution, which
 * together fix a window's TDpiScale.
 */
#include "forms/gtk/gtk_font.h"

#include <fontconfig/fontconfig.h>
#include <gdk/gdk.h>
#include <glib.h>

#include <cmath>
#include <memory>
#include <string>

namespace qor::forms::gtk {

bool FontconfigHasFamily(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pattern) return false;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  // The match is the closest font even when the family is absent, so its family names must be
  // compared with the request.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  bool found = false;
  if (match) {
    FcChar8* name = nullptr;
    // Walks the match's family values by index until one equals the request, ignoring case, or the
    // values run out.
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
  // The comparison ignores case, so "tahoma" is replaced too.
  if (!haveTahoma && g_ascii_strcasecmp(family.c_str(), "Tahoma") == 0) family = "DejaVu Sans Condensed";
  pango_font_description_set_family(d, family.c_str());
  // Absolute size ignores the context's resolution, so Height() reads back pixels: Height 11 gives
  // 11 × 1024 = 11264 Pango units.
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
  // Without the flag or with a width of zero or less, the layout is unbounded and breaks only at
  // line breaks in the text.
  if ((flags & tfWordWrap) && wrapWidth > 0) {
    pango_layout_set_width(layout, wrapWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  }
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  g_object_unref(layout);
  return TSize{w, h};
}

const TGtkFont& TGtkFont::AtDeviceHeight(int deviceHeight, int toolkitScale) const {
  // operator[] inserts an empty pointer for a new key, so the first request for a height and scale
  // creates the copy and later ones reuse it; references stay valid while this font lives because
  // map nodes do not move.
  auto& scaled = FScaled[{deviceHeight, toolkitScale}];
  if (!scaled) {
    PangoFontDescription* d = pango_font_description_copy(FDesc);
    // The size is kept fractional: deviceHeight 15 at scale 2 is 7.5 drawing units, or 7680 Pango
    // units, drawn as 15 device pixels.
    pango_font_description_set_absolute_size(d, double(deviceHeight) * PANGO_SCALE / toolkitScale);
    scaled = std::make_unique<TGtkFont>(d);
  }
  return *scaled;
}

int ToolkitScale() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  // Falls back to the first monitor when none is marked primary.
  if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
  // With no display or monitor the scale is 1, and a reported factor below 1 is raised to 1.
  return monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
}

int ScreenDpi(int toolkitScale) {
  GdkScreen* screen = gdk_screen_get_default();
  const double resolution = screen ? gdk_screen_get_resolution(screen) : -1;
  // A resolution of zero or below means none is set.
  const double perScale = resolution > 0 ? resolution : TDpiScale::kBaseDpi;
  // A resolution of 120 at scale 1 gives 120; 96 at scale 2 gives 192.
  return static_cast<int>(std::lround(perScale * toolkitScale));
}

TSize MeasureTextAtScale(PangoContext* context, const TGtkFont& font, rtl::StringView text, int deviceWrapWidth,
                         unsigned flags, TDpiScale scale) {
  const int unit = ToolkitScale();
  const TGtkFont& drawn = font.AtDeviceHeight(scale.ToDevice(font.Height()), unit);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, drawn.Desc());
  std::string utf8 = rtl::StringToUtf8(text);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  if ((flags & tfWordWrap) && deviceWrapWidth > 0) {
    // The wrap width goes from device pixels to drawing units in integer arithmetic: 300 device
    // pixels at unit 2 become 150 × 1024 Pango units.
    pango_layout_set_width(layout, deviceWrapWidth * PANGO_SCALE / unit);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  }
  // In Pango units of the drawing, then whole device pixels that cover it.
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  // Rounds up so the text is covered: 7700 Pango units at unit 2 are 15.04 device pixels, giving
  // 16.
  auto device = [unit](int pango) { return int(std::ceil(double(pango) * unit / PANGO_SCALE)); };
  return TSize{device(logical.x + logical.width), device(logical.y + logical.height)};
}

}  // namespace qor::forms::gtk
