// The GTK widgetset and its loop: posted callbacks run from an idle source
// between the toolkit's events.
#include "forms/gtk/gtk_widgetset.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <deque>

#include "forms/gtk/gtk_box.h"
#include "forms/gtk/gtk_font.h"
#include "forms/gtk/gtk_window.h"
#include "rtl/exceptions.h"

namespace qor::forms::gtk {

namespace {

class TGtkWidgetset final : public IWidgetset {
 public:
  TGtkWidgetset();
  ~TGtkWidgetset() override;

  TFontRef CreateFont(const TFontDesc& desc) override { return CreateGtkFont(desc, FHaveTahoma); }
  TSize MeasureText(const IFont& font, rtl::StringView text, int wrapWidth, unsigned flags) override {
    return MeasureTextIn(FContext, static_cast<const TGtkFont&>(font), text, wrapWidth, flags);
  }
  TSize MeasureTextAt(const IFont& font, rtl::StringView text, int deviceWrapWidth, unsigned flags,
                      TDpiScale scale) override {
    return MeasureTextAtScale(FContext, static_cast<const TGtkFont&>(font), text, deviceWrapWidth, flags, scale);
  }
  std::unique_ptr<INativeWindow> CreateWindow(const TWindowParams& params, IWindowEvents& events) override {
    return std::make_unique<TGtkWindow>(FContext, params, events);
  }
  int ShowBox(const TBoxRequest& request) override;
  void Run() override;
  void Quit() override;
  void Post(std::function<void()> callback) override;
  void Sync() override;
  std::optional<TColor> SystemColor(TSystemColor which) override;

 private:
  void SchedulePosted();
  static gboolean OnIdle(gpointer self);

  PangoContext* FContext = nullptr;
  bool FHaveTahoma = false;
  std::deque<std::function<void()>> FPosted;
  guint FIdle = 0;
  int FBoxDepth = 0;
  bool FRunning = false;
  bool FQuit = false;
};

TGtkWidgetset::TGtkWidgetset() {
  FContext = gdk_pango_context_get();
  // Fixed rendering options, the same for measuring and drawing, so that a
  // label's measured size is the size it draws at.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(FContext, options);
  pango_cairo_context_set_resolution(FContext, 96);
  cairo_font_options_destroy(options);
  FHaveTahoma = FontconfigHasFamily("Tahoma");
}

TGtkWidgetset::~TGtkWidgetset() {
  if (FIdle) g_source_remove(FIdle);
  g_object_unref(FContext);
}

int TGtkWidgetset::ShowBox(const TBoxRequest& request) {
  GtkWindow* parent = request.Owner ? static_cast<TGtkWindow*>(request.Owner)->Window() : nullptr;
  ++FBoxDepth;
  int result = ShowGtkBox(parent, request);
  --FBoxDepth;
  SchedulePosted();
  return result;
}

void TGtkWidgetset::Run() {
  if (FQuit) return;
  FRunning = true;
  gtk_main();
  FRunning = false;
}

void TGtkWidgetset::Quit() {
  if (FQuit) return;
  FQuit = true;
  if (FRunning) gtk_main_quit();
}

void TGtkWidgetset::Post(std::function<void()> callback) {
  FPosted.push_back(std::move(callback));
  SchedulePosted();
}

void TGtkWidgetset::Sync() {
  GdkDisplay* display = gdk_display_get_default();
  if (display) gdk_display_sync(display);
}

// The theme's named colours, as a window's style context resolves them.
std::optional<TColor> TGtkWidgetset::SystemColor(TSystemColor which) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GdkRGBA rgba{};
  const gboolean found = gtk_style_context_lookup_color(
      gtk_widget_get_style_context(window), which == TSystemColor::BtnFace ? "theme_bg_color" : "theme_fg_color",
      &rgba);
  gtk_widget_destroy(window);
  if (!found) return std::nullopt;
  auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
  return TColor{byte(rgba.red), byte(rgba.green), byte(rgba.blue)};
}

// Posted callbacks run from an idle source below the toolkit's redraw priority,
// never inside a modal box's own loop (that would be inside the current event).
void TGtkWidgetset::SchedulePosted() {
  if (FIdle || FPosted.empty() || FBoxDepth > 0) return;
  FIdle = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &TGtkWidgetset::OnIdle, this, nullptr);
}

gboolean TGtkWidgetset::OnIdle(gpointer self) {
  auto* ws = static_cast<TGtkWidgetset*>(self);
  ws->FIdle = 0;
  while (!ws->FPosted.empty() && ws->FBoxDepth == 0 && !ws->FQuit) {
    auto callback = std::move(ws->FPosted.front());
    ws->FPosted.pop_front();
    try {
      if (callback) callback();
    } catch (...) {
      // The model's callbacks report their own errors; nothing may cross the
      // toolkit's C frames.
    }
  }
  if (!ws->FQuit) ws->SchedulePosted();
  return G_SOURCE_REMOVE;
}

}  // namespace

std::unique_ptr<IWidgetset> CreateGtkWidgetset(int* argc, char*** argv) {
  if (!gtk_init_check(argc, argv)) throw rtl::EInvalidOperation(u"Cannot open display");
  return std::make_unique<TGtkWidgetset>();
}

}  // namespace qor::forms::gtk
