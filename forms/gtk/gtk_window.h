#pragma once
// One form's GTK window: a fixed-size toplevel holding a drawing area, its input
// handed to the model as plain events.
#include <gtk/gtk.h>

#include <optional>

#include "forms/scaled_canvas.h"
#include "forms/widgetset.h"

namespace qor::forms::gtk {

class TGtkWindow final : public INativeWindow {
 public:
  // context: the widgetset's Pango context, which draws the text.
  TGtkWindow(PangoContext* context, const TWindowParams& params, IWindowEvents& events);
  ~TGtkWindow() override;
  TGtkWindow(const TGtkWindow&) = delete;
  TGtkWindow& operator=(const TGtkWindow&) = delete;

  void Show() override { gtk_widget_show_all(FWindow); }
  void Hide() override { gtk_widget_hide(FWindow); }
  void SetCaption(rtl::StringView caption) override;
  void SetEnabled(bool enabled) override { gtk_widget_set_sensitive(FWindow, enabled); }
  void Invalidate(const TRect& r) override;
  void SetCursor(TCursor cursor) override;
  std::optional<TPoint> PointerPosition() const override;
  void AccessibleFocusChanged(int index) override;
  TDpiScale Scale() const override { return FScale; }

  GtkWindow* Window() const { return GTK_WINDOW(FWindow); }

 private:
  static void OnRealize(GtkWidget* widget, gpointer self);
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
  static gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnCrossing(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
  static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void OnScaleNotify(GObject* object, GParamSpec* spec, gpointer self);

  // The drawing area's size in the toolkit's units for the scale.
  void SizeArea();
  // A point of the drawing area (toolkit units) in layout pixels.
  TPoint ToLayout(double x, double y) const;

  PangoContext* FContext;
  IWindowEvents& FEvents;
  TWindowParams FParams;  // the icon is not kept (valid during creation only)
  GtkWidget* FWindow = nullptr;
  GtkWidget* FArea = nullptr;
  TCursor FCursor = crDefault;
  int FToolkitScale = 1;  // device pixels per unit of the toolkit's drawing
  TDpiScale FScale;
  TScaledPictures FPictures;
};

}  // namespace qor::forms::gtk
