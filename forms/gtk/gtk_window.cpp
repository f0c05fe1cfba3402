/*
 * Implements a form's native window: a fixed-size toplevel holding a drawing area whose GTK
 * signals become the model's input, Paint and ScaleChanged calls. Three units are involved: the
 * toolkit's units (GTK coordinates), device pixels (toolkit units times FToolkitScale), and the
 * layout pixels the model uses, related to device pixels by FScale. SizeArea, ToLayout, Invalidate
 * and OnDraw convert between these units. The constructor connects each handler with this object
 * as its data, and the destructor disconnects them before destroying the widgets. OnScaleNotify
 * recomputes both scales, drops the scaled pictures and resizes the area.
 */
#include "forms/gtk/gtk_window.h"

#include <cmath>

#include "forms/gtk/gtk_accessible.h"
#include "forms/gtk/gtk_canvas.h"
#include "forms/gtk/gtk_font.h"
#include "forms/gtk/gtk_keys.h"

namespace qor::forms::gtk {

namespace {

// The window icon: pixbufs take straight alpha.
GdkPixbuf* PictureToPixbuf(const TPicture& picture) {
  // An empty picture gives no icon.
  if (picture.Empty()) return nullptr;
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, picture.Width(), picture.Height());
  if (!pb) return nullptr;
  // The rowstride can exceed width × 4, so each row is addressed through it.
  int stride = gdk_pixbuf_get_rowstride(pb);
  guchar* pixels = gdk_pixbuf_get_pixels(pb);
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint32_t* src = picture.Pixels() + static_cast<std::size_t>(y) * picture.Width();
    guchar* dst = pixels + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < picture.Width(); ++x, dst += 4) {
      const std::uint32_t p = UnpremultiplyPixel(src[x]);
      // The source word holds alpha in its top byte, then red, green and blue; the pixbuf wants
      // bytes in R, G, B, A order.
      dst[0] = static_cast<guchar>(p >> 16);
      dst[1] = static_cast<guchar>(p >> 8);
      dst[2] = static_cast<guchar>(p);
      dst[3] = static_cast<guchar>(p >> 24);
    }
  }
  return pb;
}

TShiftState ShiftFromState(guint state) {
  TShiftState s;
  if (state & GDK_SHIFT_MASK) s |= ssShift;
  if (state & GDK_CONTROL_MASK) s |= ssCtrl;
  if (state & GDK_MOD1_MASK) s |= ssAlt;
  if (state & GDK_BUTTON1_MASK) s |= ssLeft;
  // GDK numbers the middle button 2 and the right button 3.
  if (state & GDK_BUTTON3_MASK) s |= ssRight;
  if (state & GDK_BUTTON2_MASK) s |= ssMiddle;
  return s;
}

}  // namespace

TGtkWindow::TGtkWindow(PangoContext* context, const TWindowParams& params, IWindowEvents& events)
    : FContext(context), FEvents(events), FParams(params) {
  FParams.Icon = nullptr;
  FWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(FWindow);
  gtk_window_set_title(w, rtl::StringToUtf8(params.Caption).c_str());
  // The size comes only from the drawing area's size request in SizeArea.
  gtk_window_set_resizable(w, FALSE);
  GtkWindow* ownerWindow = params.Owner ? static_cast<TGtkWindow*>(params.Owner)->Window() : nullptr;
  if (params.Kind == TWindowKind::Tool) {
    gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_UTILITY);
  }
  if (ownerWindow) {
    gtk_window_set_transient_for(w, ownerWindow);
  }
  gtk_window_set_skip_taskbar_hint(w, !params.TaskbarButton);
  switch (params.Placement) {
    case TWindowPlacement::Default: break;
    case TWindowPlacement::ScreenCenter: gtk_window_set_position(w, GTK_WIN_POS_CENTER); break;
    case TWindowPlacement::OwnerCenter:
      // With no owner, owner-centred placement falls back to the screen centre.
      gtk_window_set_position(w, ownerWindow ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
      break;
  }
  if (params.Icon) {
    if (GdkPixbuf* pb = PictureToPixbuf(*params.Icon)) {
      gtk_window_set_icon(w, pb);
      // The window keeps its own reference to the icon, so the local one is dropped.
      g_object_unref(pb);
    }
  }

  FArea = NewEntryArea(events);
  // Both scales must be set before SizeArea, which reads them.
  FToolkitScale = ToolkitScale();
  FScale = TDpiScale(ScreenDpi(FToolkitScale));
  SizeArea();
  gtk_widget_add_events(FArea, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                   GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
  gtk_container_add(GTK_CONTAINER(FWindow), FArea);

  g_signal_connect(FWindow, "realize", G_CALLBACK(OnRealize), this);
  g_signal_connect(FArea, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(FArea, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(FArea, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(FArea, "button-release-event", G_CALLBACK(OnButton), this);
  g_signal_connect(FArea, "enter-notify-event", G_CALLBACK(OnCrossing), this);
  g_signal_connect(FArea, "leave-notify-event", G_CALLBACK(OnCrossing), this);
  g_signal_connect(FWindow, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(FWindow, "key-release-event", G_CALLBACK(OnKey), this);
  g_signal_connect(FWindow, "delete-event", G_CALLBACK(OnDelete), this);
  // The window's scale-factor change and the screen's resolution change both lead to
  // OnScaleNotify.
  g_signal_connect(FWindow, "notify::scale-factor", G_CALLBACK(OnScaleNotify), this);
  if (GdkScreen* screen = gtk_widget_get_screen(FWindow))
    g_signal_connect(screen, "notify::resolution", G_CALLBACK(OnScaleNotify), this);
}

void TGtkWindow::SizeArea() {
  SetEntryAreaScale(FArea, FScale, FToolkitScale);
  // Rounds up to whole toolkit units so no device column is cut: 451 device pixels at scale 2
  // request (451 + 1) / 2 = 226 units.
  const TSize device = FScale.ToDevice(TSize{FParams.ClientWidth, FParams.ClientHeight});
  gtk_widget_set_size_request(FArea, (device.Width + FToolkitScale - 1) / FToolkitScale,
                              (device.Height + FToolkitScale - 1) / FToolkitScale);
}

TPoint TGtkWindow::ToLayout(double x, double y) const {
  // Toolkit units become whole device pixels by flooring before the layout conversion: x = 10.6 at
  // scale 2 is 21.2, so 21.
  return FScale.ToLogical(TPoint{static_cast<int>(std::floor(x * FToolkitScale)),
                                 static_cast<int>(std::floor(y * FToolkitScale))});
}

// Moved to a monitor of another scale, or the desktop's font resolution changed.
void TGtkWindow::OnScaleNotify(GObject*, GParamSpec*, gpointer self) {
  auto* w = static_cast<TGtkWindow*>(self);
  const int toolkitScale = gtk_widget_get_scale_factor(w->FWindow);
  const TDpiScale scale(ScreenDpi(toolkitScale));
  // Repeated notifications with unchanged scales cause no resize or relayout.
  if (toolkitScale == w->FToolkitScale && scale == w->FScale) return;
  w->FToolkitScale = toolkitScale;
  w->FScale = scale;
  // The cached pictures were made for the old scale.
  w->FPictures.Clear();
  w->SizeArea();
  w->FEvents.ScaleChanged();
}

void TGtkWindow::Invalidate(const TRect& r) {
  if (r.Empty()) return;
  const TRect d = FScale.ToDevice(r);
  const int u = FToolkitScale;
  // Left and top are floored and right and bottom rounded up, so the queued area covers the rect:
  // device 5 to 10 at u = 2 queues units 2 to 5, width 5 − 2 = 3, which is device 4 to 10.
  const int left = d.Left / u, top = d.Top / u;
  gtk_widget_queue_draw_area(FArea, left, top, (d.Right + u - 1) / u - left, (d.Bottom + u - 1) / u - top);
}

TGtkWindow::~TGtkWindow() {
  // Handlers go first so that nothing reaches this object while or after the widgets are
  // destroyed.
  g_signal_handlers_disconnect_by_data(FWindow, this);
  g_signal_handlers_disconnect_by_data(FArea, this);
  DisconnectEntryArea(FArea);
  if (GdkScreen* screen = gtk_widget_get_screen(FWindow)) g_signal_handlers_disconnect_by_data(screen, this);
  gtk_widget_destroy(FWindow);
}

void TGtkWindow::OnRealize(GtkWidget* widget, gpointer) {
  // The hints a window manager honours: move and close only, a title bar with its
  // menu, no resizing, no minimise or maximise.
  GdkWindow* gw = gtk_widget_get_window(widget);
  // The GdkWindow exists only once the widget is realized, so the hints are set here.
  gdk_window_set_functions(gw, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
  gdk_window_set_decorations(gw, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
}

gboolean TGtkWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* w = static_cast<TGtkWindow*>(self);
  GdkRectangle clip;
  // Without a clip rectangle the whole client area is repainted.
  TRect dirty{0, 0, w->FParams.ClientWidth, w->FParams.ClientHeight};
  const bool clipped = gdk_cairo_get_clip_rectangle(cr, &clip);
  // Brings the shared context up to date with this cairo target before any text is laid out on it.
  pango_cairo_update_context(cr, w->FContext);
  const int u = w->FToolkitScale;
  // At identity scale the clip is used directly as layout pixels, and the canvas draws at unit 1
  // with the fonts unchanged.
  if (w->FScale.IsIdentity()) {
    if (clipped) dirty = Bounds(clip.x, clip.y, clip.width, clip.height);
    TGtkCanvas canvas(cr, w->FContext);
    w->FEvents.Paint(canvas, dirty);
    return TRUE;
  }
  // The clip in toolkit units is multiplied up to device pixels, then widened to the layout rect
  // that covers it.
  if (clipped) dirty = w->FScale.ToLogicalCover(Bounds(clip.x * u, clip.y * u, clip.width * u, clip.height * u));
  TGtkCanvas device(cr, w->FContext, u);
  // Fonts are swapped for the same device-height copies that MeasureTextAtScale uses, so drawn
  // text matches measured text.
  TScaledCanvas canvas(device, w->FScale, w->FPictures, [w](const IFont& font) -> const IFont& {
    const auto& f = static_cast<const TGtkFont&>(font);
    return f.AtDeviceHeight(w->FScale.ToDevice(f.Height()), w->FToolkitScale);
  });
  w->FEvents.Paint(canvas, dirty);
  return TRUE;
}

gboolean TGtkWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* w = static_cast<TGtkWindow*>(self);
  TInputEvent e;
  e.Kind = TInputKind::PointerMove;
  e.Pos = w->ToLayout(event->x, event->y);
  e.Shift = ShiftFromState(event->state);
  w->FEvents.Input(e);
  return TRUE;
}

gboolean TGtkWindow::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<TGtkWindow*>(self);
  // Double and triple presses arrive after an ordinary press each; skip the extras.
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
  TInputEvent e;
  e.Kind = event->type == GDK_BUTTON_PRESS ? TInputKind::PointerDown : TInputKind::PointerUp;
  e.Pos = w->ToLayout(event->x, event->y);
  switch (event->button) {
    case 1: e.Button = mbLeft; break;
    case 2: e.Button = mbMiddle; break;
    case 3: e.Button = mbRight; break;
    // Buttons other than the first three are consumed without an event.
    default: return TRUE;
  }
  e.Shift = ShiftFromState(event->state);
  w->FEvents.Input(e);
  return TRUE;
}

gboolean TGtkWindow::OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  auto* w = static_cast<TGtkWindow*>(self);
  // Crossings to or from a child window are not real entries or exits; returning FALSE leaves them
  // to other handlers.
  if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
  TInputEvent e;
  // An entry is reported as a move, so hover starts at the entry point.
  e.Kind = event->type == GDK_ENTER_NOTIFY ? TInputKind::PointerMove : TInputKind::PointerLeave;
  e.Pos = w->ToLayout(event->x, event->y);
  e.Shift = ShiftFromState(event->state);
  w->FEvents.Input(e);
  return FALSE;
}

gboolean TGtkWindow::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* w = static_cast<TGtkWindow*>(self);
  TKey key = VirtualKeyFromEvent(event);
  // Keys with no mapping return FALSE, so GTK's own handling still gets them.
  if (key == 0) return FALSE;
  TInputEvent e;
  e.Kind = event->type == GDK_KEY_PRESS ? TInputKind::KeyDown : TInputKind::KeyUp;
  e.Key = key;
  e.Shift = ShiftFromState(event->state);
  w->FEvents.Input(e);
  return TRUE;
}

gboolean TGtkWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<TGtkWindow*>(self);
  TInputEvent e;
  e.Kind = TInputKind::CloseRequested;
  w->FEvents.Input(e);
  return TRUE;  // the model decides; the window stays until it is destroyed
}

void TGtkWindow::SetCaption(rtl::StringView caption) {
  gtk_window_set_title(GTK_WINDOW(FWindow), rtl::StringToUtf8(caption).c_str());
}

void TGtkWindow::SetCursor(TCursor cursor) {
  if (cursor == FCursor) return;
  FCursor = cursor;
  GdkWindow* gw = gtk_widget_get_window(FArea);
  // Before the area is realized there is no GdkWindow, and only FCursor is updated.
  if (!gw) return;
  GdkCursor* c = nullptr;
  // Only crHandPoint has a named cursor; every other value sets none, so the parent window's
  // cursor shows.
  if (cursor == crHandPoint) c = gdk_cursor_new_from_name(gdk_window_get_display(gw), "pointer");
  gdk_window_set_cursor(gw, c);
  if (c) g_object_unref(c);
}

std::optional<TPoint> TGtkWindow::PointerPosition() const {
  GdkWindow* gw = gtk_widget_get_window(FArea);
  // No position while the area is unrealized or unmapped.
  if (!gw || !gtk_widget_get_mapped(FArea)) return std::nullopt;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gw));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  double x = 0, y = 0;
  gdk_window_get_device_position_double(gw, pointer, &x, &y, nullptr);
  TPoint p = ToLayout(x, y);
  // A pointer outside the client area counts as absent.
  if (!TRect{0, 0, FParams.ClientWidth, FParams.ClientHeight}.Contains(p)) return std::nullopt;
  return p;
}

void TGtkWindow::AccessibleFocusChanged(int index) { AnnounceEntryFocus(FArea, index); }

}  // namespace qor::forms::gtk
