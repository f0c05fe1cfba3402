/*
 * Implements the windowless controls. Each control keeps its bounds, visibility, enabled state,
 * cursor and font, and reports every change to its form through Invalidate and ControlChanged, so
 * the form repaints and recomputes the hot control and the window cursor. Setters return early
 * when the value is unchanged. Images and labels re-measure themselves through AdjustSize, which
 * bounds and font changes can trigger, and a label guards against that re-entry with a flag. The
 * speed button paints from the form's hot and pressed state.
 */
#include "forms/controls.h"

#include <algorithm>
#include <utility>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/widgetset.h"

namespace qor::forms {

// ---- TControl

TControl::TControl(TForm& parent, rtl::StringView name) : FParent(parent), FName(name), FFont(parent.Font()) {
  // A font change made on the control itself detaches it from the form's font. One arriving
  // through ParentFontChanged sets FAssigningParentFont first, so the control keeps following the
  // form.
  FFont.OnChange = [this] {
    if (!FAssigningParentFont) FParentFont = false;
    FontChanged();
  };
}

TControl::~TControl() = default;

void TControl::SetBounds(int left, int top, int width, int height) {
  // Negative sizes are clamped to zero before the rectangle is built; for example, a width of -5
  // becomes 0.
  width = std::max(width, 0);
  height = std::max(height, 0);
  TRect r = Bounds(left, top, width, height);
  if (r == FBounds) return;
  // BoundsChanged runs after FBounds holds the new rectangle, so a wrapped label re-measures at
  // its new width. The form is told last, so hit testing and the cursor see the final bounds.
  Invalidate();
  FBounds = r;
  BoundsChanged();
  Invalidate();
  FParent.ControlChanged(*this);
}

void TControl::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  // This calls the form directly because Invalidate does nothing once FVisible is false, and
  // hiding must still repaint the area the control covered.
  FParent.Invalidate();
  // ControlChanged drops a press on a control that can no longer be clicked and recomputes the hot
  // control.
  FParent.ControlChanged(*this);
}

void TControl::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  Invalidate();
  FParent.ControlChanged(*this);
}

void TControl::SetCursor(TCursor value) {
  if (FCursor == value) return;
  FCursor = value;
  // No repaint is needed: only the window cursor depends on this value, and the form recomputes
  // it.
  FParent.ControlChanged(*this);
}

void TControl::SetAlign(TAlign value) {
  if (FAlign == value) return;
  FAlign = value;
  // Client alignment fills the form's client area from its origin; for example, a 400x300 client
  // gives the bounds 0,0 to 400,300.
  if (FAlign == alClient) {
    TRect c = FParent.ClientRect();
    SetBounds(0, 0, c.Width(), c.Height());
  }
  AdjustSize();
}

void TControl::SetParentFont(bool value) {
  FParentFont = value;
  if (value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont) return;
  // The flag stops the font's OnChange from clearing FParentFont during this assignment.
  FAssigningParentFont = true;
  FFont.Assign(FParent.Font());
  FAssigningParentFont = false;
}

void TControl::BringToFront() { FParent.MoveToFront(*this); }
void TControl::SendToBack() { FParent.MoveToBack(*this); }

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::Invalidate() {
  if (FVisible) FParent.Invalidate();
}

TFontRef TControl::FontHandle() {
  // The handle is fetched again when none is cached or when the font's description differs from
  // the one the cached handle was made for.
  if (!FFontHandle || !(FFontHandleDesc == FFont.Desc())) {
    FFontHandle = FParent.FontFor(FFont.Desc());
    FFontHandleDesc = FFont.Desc();
  }
  return FFontHandle;
}

bool TControl::IsHot() const {
  // The control is hot only while no other control holds the press, so dragging from a pressed
  // button over this one does not highlight it.
  return FParent.HotControl() == this && (FParent.PressedControl() == nullptr || FParent.PressedControl() == this);
}

bool TControl::IsPressedInside() const {
  auto p = FParent.PointerPos();
  // This is false when the pointer position is unknown or has left the bounds, so dragging out of
  // a pressed button draws it raised again.
  return FParent.PressedControl() == this && p && FBounds.Contains(*p);
}

// ---- TImage

TImage::TImage(TForm& parent, rtl::StringView name) : TControl(parent, name) {
  FPicture.OnChange = [this] {
    AdjustSize();
    Invalidate();
  };
}

void TImage::SetStretch(bool value) {
  if (FStretch == value) return;
  FStretch = value;
  AdjustSize();
  Invalidate();
}

void TImage::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  FAutoSize = value;
  AdjustSize();
}

void TImage::AdjustSize() {
  // The form is still being built: the decoding goes on while its window is made.
  if (FPicture.DecodingAhead() && !Parent().Visible()) {
    // The size is owed until SettleSize, which the form runs just before it shows its window.
    FSizeOwed = true;
    return;
  }
  TakePictureSize();
}

void TImage::SettleSize() {
  // std::exchange clears the flag as it reads it, so an owed size is taken at most once.
  if (std::exchange(FSizeOwed, false)) TakePictureSize();
}

void TImage::TakePictureSize() {
  // Only an auto-sized, unstretched, unaligned image with a picture takes the picture's size. Its
  // position is kept.
  if (!FAutoSize || FStretch || Align() == alClient || FPicture.Empty()) return;
  SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
}

void TImage::Paint(ICanvas& canvas) {
  if (FPicture.Empty()) return;
  const TRect& b = BoundsRect();
  if (FStretch) {
    canvas.DrawPicture(FPicture, TRect{0, 0, FPicture.Width(), FPicture.Height()}, b);
    return;
  }
  // An unstretched image draws the picture's top-left corner, clipped to the control; for example,
  // a 200x100 picture in a 150x120 control draws 150x100.
  int w = std::min(b.Width(), FPicture.Width());
  int h = std::min(b.Height(), FPicture.Height());
  if (w <= 0 || h <= 0) return;
  canvas.DrawPicture(FPicture, TRect{0, 0, w, h}, Bounds(b.Left, b.Top, w, h));
}

// ---- TLabel

TLabel::TLabel(TForm& parent, rtl::StringView name) : TControl(parent, name) {}

void TLabel::SetCaption(rtl::StringView value) {
  if (FCaption == value) return;
  FCaption = rtl::String(value);
  AdjustSize();
  Invalidate();
}

void TLabel::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  FAutoSize = value;
  AdjustSize();
}

void TLabel::SetWordWrap(bool value) {
  if (FWordWrap == value) return;
  FWordWrap = value;
  AdjustSize();
  Invalidate();
}

void TLabel::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  Invalidate();
}

// When no colour has been set, the form's colour is read at each call, so the label follows later
// changes to it.
TColor TLabel::Color() const { return FColor ? *FColor : Parent().Color(); }

void TLabel::SetColor(TColor value) {
  FColor = value;
  Invalidate();
}

unsigned TLabel::TextFlags() const { return FWordWrap ? tfWordWrap : 0u; }

void TLabel::AdjustSize() {
  // FAdjusting blocks re-entry through SetBounds, BoundsChanged and back into AdjustSize for a
  // wrapped label.
  if (!FAutoSize || FAdjusting || Align() == alClient) return;
  FAdjusting = true;
  TFontRef font = FontHandle();
  IWidgetset& ws = Parent().Application().Widgetset();
  const TDpiScale scale = Parent().Scale();
  TSize s;
  // At the base density, text is measured in logical units. It wraps at the current width, and a
  // width of 0 means no limit.
  if (scale.IsIdentity()) {
    s = ws.MeasureText(*font, FCaption, FWordWrap ? Width() : 0, TextFlags());
  } else {
    // Measured as the window draws it; the size covers every device pixel of the
    // text, so it is drawn inside the label and every click on it lands there.
    const TRect device = scale.ToDevice(BoundsRect());
    const TSize d = ws.MeasureTextAt(*font, FCaption, FWordWrap ? device.Width() : 0, TextFlags(), scale);
    // The device rectangle is mapped back to the logical units it covers, measured from the
    // label's own Left and Top. For example, at 144 dpi a label at Left 1 starts on device pixel
    // 2; text 10 device pixels wide ends at pixel 12, whose cover ends at logical 8, so the width
    // is 7.
    const TRect cover = scale.ToLogicalCover(Bounds(device.Left, device.Top, d.Width, d.Height));
    s = TSize{cover.Right - Left(), cover.Bottom - Top()};
  }
  // Wrapped text keeps the width it was wrapped at and takes only the height.
  if (FWordWrap)
    SetBounds(Left(), Top(), Width(), s.Height);
  else
    SetBounds(Left(), Top(), s.Width, s.Height);
  FAdjusting = false;
}

void TLabel::BoundsChanged() {
  // A wrapped label's height follows its width.
  if (FWordWrap) AdjustSize();
}

void TLabel::Paint(ICanvas& canvas) {
  const TRect& b = BoundsRect();
  // The background is filled even when the caption is empty.
  if (!FTransparent) canvas.FillRect(b, Color());
  if (FCaption.empty()) return;
  canvas.DrawText(*FontHandle(), Font().Color(), b, FCaption, TextFlags());
}

// ---- TSpeedButton

TSpeedButton::TSpeedButton(TForm& parent, rtl::StringView name) : TControl(parent, name) {}

void TSpeedButton::SetFlat(bool value) {
  if (FFlat == value) return;
  FFlat = value;
  Invalidate();
}

void TSpeedButton::SetCaption(rtl::StringView value) {
  if (FCaption == value) return;
  FCaption = rtl::String(value);
  Invalidate();
}

void TSpeedButton::Paint(ICanvas& canvas) {
  const TRect& b = BoundsRect();
  bool down = IsPressedInside();
  // A flat button that is neither pressed nor hot and enabled draws no frame at all.
  if (FFlat) {
    if (down)
      canvas.DrawButtonFrame(b, bfDown);
    else if (IsHot() && Enabled())
      canvas.DrawButtonFrame(b, bfHot);
  } else {
    canvas.FillRect(b, clBtnFace);
    canvas.DrawButtonFrame(b, down ? bfDown : bfUp);
  }
  if (!FCaption.empty()) {
    TRect r = b;
    // While the button is pressed, the caption moves one pixel right and down with the sunken
    // frame.
    if (down) r = TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
    canvas.DrawText(*FontHandle(), Font().Color(), r, FCaption, tfCenter | tfVCenter);
  }
}

}  // namespace qor::forms
