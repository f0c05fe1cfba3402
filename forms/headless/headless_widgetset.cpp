/*
 * A widgetset with no GUI, for tests: fonts with fixed-width arithmetic metrics, windows that only
 * record their state, a canvas that records drawing operations, and methods that create input.
 * Windows from CreateWindow stay in FWindows until their destructor calls Forget. Pointer, key and
 * close methods all pass through Deliver to the window's events, and Paint runs the model's
 * painting into FLastPaint for inspection. ShowBox records each request and answers from
 * BoxAnswerer, then queued BoxAnswers, then the default button. Callbacks queued in FPosted run
 * only from Run or DrainPosted.
 */
#include "forms/headless/headless_widgetset.h"

#include <algorithm>
#include <cmath>

namespace qor::forms::headless {

namespace {

class THeadlessFont final : public IFont {
 public:
  explicit THeadlessFont(TFontDesc desc) : Desc(std::move(desc)) {}
  TFontDesc Desc;
  // Height 11 gives a width of 6, or 7 when bold.
  int CharWidth() const { return (Desc.Height + 1) / 2 + (Desc.Bold ? 1 : 0); }
  // Height 11 gives round(13.2) = 13.
  int LineHeight() const { return static_cast<int>(std::lround(Desc.Height * 1.2)); }
};

class TRecordingCanvas final : public ICanvas {
 public:
  explicit TRecordingCanvas(std::vector<TDrawOp>& ops) : FOps(ops) {}
  void FillRect(const TRect& rect, TColor color) override {
    TDrawOp op;
    op.Kind = TDrawOp::opFill;
    op.Rect = rect;
    op.Color = color;
    FOps.push_back(std::move(op));
  }
  void DrawPicture(const TPicture& picture, const TRect& source, const TRect& dest) override {
    TDrawOp op;
    op.Kind = TDrawOp::opPicture;
    op.Rect = dest;
    op.Source = source;
    op.PictureSize = TSize{picture.Width(), picture.Height()};
    // Stores the picture's address, not a copy, so the record is only as good as the caller's
    // picture.
    op.PictureRef = &picture;
    FOps.push_back(std::move(op));
  }
  void DrawText(const IFont& font, TColor color, const TRect& rect, rtl::StringView text, unsigned flags) override {
    TDrawOp op;
    op.Kind = TDrawOp::opText;
    op.Rect = rect;
    op.Color = color;
    op.Text = rtl::String(text);
    // The cast needs a font made by this widgetset.
    op.Font = static_cast<const THeadlessFont&>(font).Desc;
    op.Flags = flags;
    FOps.push_back(std::move(op));
  }
  void DrawButtonFrame(const TRect& rect, TButtonFrame state) override {
    TDrawOp op;
    op.Kind = TDrawOp::opFrame;
    op.Rect = rect;
    op.FrameState = state;
    FOps.push_back(std::move(op));
  }
  void DrawFocusRect(const TRect& rect) override {
    TDrawOp op;
    op.Kind = TDrawOp::opFocus;
    op.Rect = rect;
    FOps.push_back(std::move(op));
  }

 private:
  std::vector<TDrawOp>& FOps;
};

// Splits at CR LF, LF or CR.
std::vector<rtl::StringView> Lines(rtl::StringView text) {
  std::vector<rtl::StringView> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      lines.push_back(text.substr(start, i - start));
      // A CR directly followed by LF is one break.
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  // The last piece is always added, so empty text is one empty line and "a\n" is "a" plus an empty
  // line.
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

// ---- THeadlessWindow

THeadlessWindow::THeadlessWindow(THeadlessWidgetset& owner, const TWindowParams& params, IWindowEvents& events)
    : FOwner(owner), FParams(params), FEvents(events), FCaption(params.Caption), FScale(owner.DisplayScale) {
  FParams.Icon = nullptr;  // valid during creation only
}

// Unregisters the window and records its caption in FDestroyed.
THeadlessWindow::~THeadlessWindow() { FOwner.Forget(this); }

void THeadlessWindow::Show() {
  FVisible = true;
  // Showing also marks the window as needing paint.
  FInvalidated = true;
  ++FShowCount;
}

void THeadlessWindow::Hide() { FVisible = false; }

void THeadlessWindow::Invalidate(const TRect&) { FInvalidated = true; }

// ---- THeadlessWidgetset

THeadlessWidgetset::~THeadlessWidgetset() = default;

TFontRef THeadlessWidgetset::CreateFont(const TFontDesc& desc) { return std::make_shared<THeadlessFont>(desc); }

// Its glyphs' widths round at every height, as real fonts' do: text at a scaled
// height is not the scaled size of the text.
TSize THeadlessWidgetset::MeasureTextAt(const IFont& font, rtl::StringView text, int deviceWrapWidth, unsigned flags,
                                        TDpiScale scale) {
  TFontDesc desc = static_cast<const THeadlessFont&>(font).Desc;
  // The height is scaled before measuring, so glyph widths round at the new height: if ToDevice
  // turns 11 into 22, each glyph is 11 wide, not twice 6 = 12.
  desc.Height = scale.ToDevice(desc.Height);
  return MeasureText(THeadlessFont(desc), text, deviceWrapWidth, flags);
}

TSize THeadlessWidgetset::MeasureText(const IFont& font, rtl::StringView text, int wrapWidth, unsigned flags) {
  const auto& f = static_cast<const THeadlessFont&>(font);
  const int cw = f.CharWidth();
  // Wrapping needs both the flag and a positive width.
  const bool wrap = (flags & tfWordWrap) != 0 && wrapWidth > 0;
  int width = 0;
  int lines = 0;
  for (rtl::StringView line : Lines(text)) {
    if (!wrap) {
      width = std::max(width, static_cast<int>(line.size()) * cw);
      ++lines;
      continue;
    }
    // Greedy breaking at spaces; a word longer than the width stands alone.
    int current = 0;
    bool any = false;
    std::size_t i = 0;
    // Using <= lets a trailing space yield a final empty word; after the last word, i passes the
    // size and the loop ends. For "ab cd" with width 6 per glyph and wrap width 20: "ab" gives 12,
    // "cd" needs 12 + 6 + 12 = 30 > 20, so there are two lines and the width is 12.
    while (i <= line.size()) {
      std::size_t end = line.find(u' ', i);
      if (end == rtl::StringView::npos) end = line.size();
      int word = static_cast<int>(end - i) * cw;
      // The separating space costs one glyph width, and the first word on a line costs none.
      int needed = any ? current + cw + word : word;
      if (any && needed > wrapWidth) {
        width = std::max(width, current);
        ++lines;
        current = word;
      } else {
        current = needed;
      }
      any = true;
      i = end + 1;
    }
    width = std::max(width, current);
    ++lines;
  }
  // The height is the line count times the line height.
  return TSize{width, lines * f.LineHeight()};
}

std::unique_ptr<INativeWindow> THeadlessWidgetset::CreateWindow(const TWindowParams& params, IWindowEvents& events) {
  auto w = std::make_unique<THeadlessWindow>(*this, params, events);
  // Holds a plain pointer, which Forget removes when the window is destroyed.
  FWindows.push_back(w.get());
  return w;
}

void THeadlessWidgetset::Forget(THeadlessWindow* window) {
  // Captions accumulate in destruction order.
  FDestroyed.push_back(window->Caption());
  FWindows.erase(std::remove(FWindows.begin(), FWindows.end(), window), FWindows.end());
}

THeadlessWindow* THeadlessWidgetset::FindWindow(rtl::StringView caption) const {
  // Returns the first window with that caption.
  for (auto* w : FWindows)
    if (w->Caption() == caption) return w;
  return nullptr;
}

int THeadlessWidgetset::ShowBox(const TBoxRequest& request) {
  TBoxRecord record;
  record.Request = request;
  // Records each window's enabled state at the moment the box appears.
  for (auto* w : FWindows) record.WindowsEnabled.push_back(w->Enabled());
  FBoxes.push_back(std::move(record));
  // An answerer takes precedence and leaves BoxAnswers untouched.
  if (BoxAnswerer) return BoxAnswerer(request);
  if (!BoxAnswers.empty()) {
    int answer = BoxAnswers.front();
    BoxAnswers.pop_front();
    return answer;
  }
  // The default button is used only when its index is in range; otherwise the close result is
  // returned.
  if (request.DefaultButton >= 0 && request.DefaultButton < static_cast<int>(request.Buttons.size()))
    return request.Buttons[static_cast<std::size_t>(request.DefaultButton)].Result;
  return request.CloseResult;
}

// Does not block: it returns once the queue is empty or quitting was requested.
void THeadlessWidgetset::Run() { DrainPosted(); }

int THeadlessWidgetset::DrainPosted() {
  int count = 0;
  // Callbacks queued by a running callback run in the same drain, and an exception from one leaves
  // the rest queued.
  while (!FQuit && !FPosted.empty()) {
    auto callback = std::move(FPosted.front());
    FPosted.pop_front();
    callback();
    ++count;
  }
  return count;
}

void THeadlessWidgetset::Deliver(THeadlessWindow& window, const TInputEvent& event) { window.FEvents.Input(event); }

void THeadlessWidgetset::MovePointer(THeadlessWindow& window, TPoint p) {
  window.FPointer = p;
  TInputEvent e;
  e.Kind = TInputKind::PointerMove;
  e.Pos = p;
  // Reports the buttons currently held as the shift state.
  e.Shift = FButtons;
  Deliver(window, e);
}

void THeadlessWidgetset::LeaveWindow(THeadlessWindow& window) {
  // The window has no pointer afterwards, and the leave event carries no position.
  window.FPointer.reset();
  TInputEvent e;
  e.Kind = TInputKind::PointerLeave;
  Deliver(window, e);
}

static TShiftFlag ButtonFlag(TMouseButton b) {
  // Any button other than left or right maps to the middle flag.
  return b == mbLeft ? ssLeft : b == mbRight ? ssRight : ssMiddle;
}

void THeadlessWidgetset::PointerDown(THeadlessWindow& window, TPoint p, TMouseButton button) {
  window.FPointer = p;
  // The button is added first, so the down event's shift state includes it.
  FButtons |= ButtonFlag(button);
  TInputEvent e;
  e.Kind = TInputKind::PointerDown;
  e.Pos = p;
  e.Button = button;
  e.Shift = FButtons;
  Deliver(window, e);
}

void THeadlessWidgetset::PointerUp(THeadlessWindow& window, TPoint p, TMouseButton button) {
  window.FPointer = p;
  TInputEvent e;
  e.Kind = TInputKind::PointerUp;
  e.Pos = p;
  e.Button = button;
  e.Shift = FButtons;
  // The up event still reports the released button, because Shift was copied before the flag was
  // cleared.
  FButtons = TShiftState::FromBits(FButtons.Bits() & ~ButtonFlag(button));
  Deliver(window, e);
}

void THeadlessWidgetset::Click(THeadlessWindow& window, TPoint p) {
  MovePointer(window, p);
  PointerDown(window, p);
  PointerUp(window, p);
}

void THeadlessWidgetset::KeyDown(THeadlessWindow& window, TKey key, TShiftState shift) {
  TInputEvent e;
  e.Kind = TInputKind::KeyDown;
  e.Key = key;
  e.Shift = shift;
  Deliver(window, e);
}

void THeadlessWidgetset::KeyUp(THeadlessWindow& window, TKey key, TShiftState shift) {
  TInputEvent e;
  e.Kind = TInputKind::KeyUp;
  e.Key = key;
  e.Shift = shift;
  Deliver(window, e);
}

void THeadlessWidgetset::PressKey(THeadlessWindow& window, TKey key, TShiftState shift) {
  // Down then up, with the same shift state.
  KeyDown(window, key, shift);
  KeyUp(window, key, shift);
}

void THeadlessWidgetset::RequestClose(THeadlessWindow& window) {
  TInputEvent e;
  e.Kind = TInputKind::CloseRequested;
  Deliver(window, e);
}

const std::vector<TDrawOp>& THeadlessWidgetset::Paint(THeadlessWindow& window, std::optional<TRect> dirty) {
  // Each paint replaces the previous recording; the returned reference is valid until the next
  // Paint.
  FLastPaint.clear();
  TRecordingCanvas canvas(FLastPaint);
  // Cleared before painting, so an Invalidate made during the paint marks the window again.
  window.FInvalidated = false;
  ++FPaintCount;
  // Without a dirty rect the whole client area is painted.
  window.FEvents.Paint(canvas, dirty ? *dirty : TRect{0, 0, window.FParams.ClientWidth, window.FParams.ClientHeight});
  return FLastPaint;
}

}  // namespace qor::forms::headless
