#pragma once
// One form's GTK window: a fixed-size toplevel holding a drawing area, its input
// handed to the model as plain events.
#include <gtk/gtk.h>

#include <optional>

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
  void Invalidate(const TRect& r) override {
    if (!r.Empty()) gtk_widget_queue_draw_area(FArea, r.Left, r.Top, r.Width(), r.Height());
  }
  void SetCursor(TCursor cursor) override;
  std::optional<TPoint> PointerPosition() const override;
  void AccessibleFocusChanged(int index) override;

  GtkWindow* Window() const { return GTK_WINDOW(FWindow); }

 private:
  static void OnRealize(GtkWidget* widget, gpointer self);
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
  static gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnCrossing(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
  static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);

  PangoContext* FContext;
  IWindowEvents& FEvents;
  TWindowParams FParams;  // the icon is not kept (valid during creation only)
  GtkWidget* FWindow = nullptr;
  GtkWidget* FArea = nullptr;
  TCursor FCursor = crDefault;
};

}  // namespace qor::forms::gtk
