/*
 * Runs a form. It owns its controls (in paint order, later on top) and its owned forms, creates
 * the toolkit window on first Show, and routes every paint, input and scale callback through
 * TEvents into the application's Dispatch. Pointer handling shares three pieces of state: the last
 * pointer position, the hot control under it and the control pressed by the left button. UpdateHot
 * recomputes the hot control and the window cursor after each change. Close, release and
 * accessible actions are posted to run later, guarded by a weak alive flag that the destructor
 * clears.
 */
#include "forms/form.h"

#include <algorithm>

#include "forms/alive.h"
#include "forms/application.h"

namespace qor::forms {

// The trampolines: every toolkit callback enters the model here.
class TForm::TEvents : public IWindowEvents {
 public:
  explicit TEvents(TForm& form) : FForm(form) {}
  void Paint(ICanvas& canvas, const TRect& dirty) noexcept override {
    FForm.FApplication.Dispatch(FForm, [&] { FForm.HandlePaint(canvas, dirty); });
  }
  void Input(const TInputEvent& event) noexcept override {
    FForm.FApplication.Dispatch(FForm, [&] { FForm.HandleInput(event); });
  }
  std::vector<TAccessibleEntry> AccessibleEntries() noexcept override {
    try {
      return FForm.AccessibleEntries();
    } catch (...) {
      return {};  // out of memory: the client sees no entries this time
    }
  }
  // This runs without Dispatch because RequestEntryAction only checks the entry and posts the
  // action.
  bool RunAccessibleAction(int index) noexcept override { return FForm.RequestEntryAction(index); }
  void ScaleChanged() noexcept override {
    FForm.FApplication.Dispatch(FForm, [&] { FForm.HandleScaleChanged(); });
  }

 private:
  TForm& FForm;
};

TForm::TForm(TApplication& application) : FApplication(application), FEvents(std::make_unique<TEvents>(*this)) {
  FFont.OnChange = [this] { FontChanged(); };
}

TForm::TForm(TForm& owner)
    : FApplication(owner.FApplication), FOwner(&owner), FEvents(std::make_unique<TEvents>(*this)) {
  FFont.OnChange = [this] { FontChanged(); };
}

TForm::~TForm() {
  *FAlive = false;
  // Owned forms are destroyed before the application is told and before the window is dropped.
  DestroyOwnedForms();
  FApplication.FormDestroying(*this);
  FHandle.reset();
  FHot = FPressed = nullptr;
}

void TForm::AdoptOwned(std::unique_ptr<TForm> form) { FOwned.push_back(std::move(form)); }

std::unique_ptr<TForm> TForm::DetachOwned(TForm& form) {
  auto it = std::find_if(FOwned.begin(), FOwned.end(), [&](const auto& f) { return f.get() == &form; });
  // Returns nullptr when the form is not owned by this one.
  if (it == FOwned.end()) return nullptr;
  std::unique_ptr<TForm> result = std::move(*it);
  FOwned.erase(it);
  return result;
}

void TForm::DestroyOwnedForms() noexcept {
  // Newest first; each destroys its own owned forms before itself.
  while (!FOwned.empty()) {
    // Each form is moved out and popped before it is destroyed, so the list no longer holds it
    // while its destructor runs.
    std::unique_ptr<TForm> f = std::move(FOwned.back());
    FOwned.pop_back();
    f.reset();
  }
}

// ---- properties

void TForm::SetCaption(rtl::StringView value) {
  if (FCaption == value) return;
  FCaption = rtl::String(value);
  if (FHandle) FHandle->SetCaption(FCaption);
}

void TForm::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  Invalidate();
}

void TForm::SetClientSize(int width, int height) {
  if (FHandle) return;  // the window is fixed once made
  FClientWidth = std::max(width, 0);
  FClientHeight = std::max(height, 0);
  // Client-aligned controls follow the new size.
  for (auto& c : FControls)
    if (c->Align() == alClient) c->SetBounds(0, 0, FClientWidth, FClientHeight);
}

void TForm::FontChanged() {
  for (auto& c : FControls) c->ParentFontChanged();
}

TFontRef TForm::FontFor(const TFontDesc& desc) { return FApplication.Font(desc); }

// ---- controls

void TForm::AddControl(std::unique_ptr<TControl> control) {
  FControls.push_back(std::move(control));
  Invalidate();
}

// Controls are added in layout order, so later specs paint over earlier ones and are hit first.
void TForm::CreateControls(TLayout layout) {
  for (const TControlSpec& spec : layout) {
    TControl* control = nullptr;
    switch (spec.Kind) {
      case TControlKind::Image: {
        auto& image = Add<TImage>(spec.Name);
        image.SetBounds(spec.Left, spec.Top, spec.Width, spec.Height);
        image.SetStretch(spec.Stretch);
        image.SetAutoSize(spec.AutoSize);
        // A picture that sizes its control is wanted before the form is shown: it
        // decodes while the window is made. Any other when it is first needed.
        if (!spec.Picture.empty()) {
          if (spec.AutoSize && !spec.Stretch)
            image.Picture().LoadInBackground(spec.Picture);
          else
            image.Picture().LoadOnDemand(spec.Picture);
        }
        control = &image;
        break;
      }
      case TControlKind::Label: {
        auto& label = Add<TLabel>(spec.Name);
        // Auto-size stays off while the bounds, wrap and caption are set, so the label is not
        // measured in a half-built state. It is set from the spec at the end.
        label.SetAutoSize(false);
        label.SetBounds(spec.Left, spec.Top, spec.Width, spec.Height);
        label.SetTransparent(spec.Transparent);
        label.SetWordWrap(spec.WordWrap);
        label.SetCaption(spec.Caption);
        control = &label;
        break;
      }
      case TControlKind::SpeedButton: {
        auto& button = Add<TSpeedButton>(spec.Name);
        button.SetBounds(spec.Left, spec.Top, spec.Width, spec.Height);
        button.SetFlat(spec.Flat);
        button.SetCaption(spec.Caption);
        control = &button;
        break;
      }
    }
    // These setters go through the font's OnChange, which detaches the control from the form's
    // font.
    if (spec.Font) {
      TFont& f = control->Font();
      f.SetName(spec.Font->Name);
      f.SetHeight(spec.Font->Height);
      f.SetBold(spec.Font->Bold);
      f.SetColor(spec.Font->Color);
    }
    control->SetCursor(spec.Cursor);
    // Alignment is applied after the bounds, so client alignment overrides them.
    control->SetAlign(spec.Align);
    control->SetVisible(spec.Visible);
    // Labels size themselves once their font and caption are known.
    if (auto* label = dynamic_cast<TLabel*>(control)) label->SetAutoSize(spec.AutoSize);
  }
}

TControl* TForm::FindControl(rtl::StringView name) const {
  for (auto& c : FControls)
    if (c->Name() == name) return c.get();
  return nullptr;
}

void TForm::ControlNotFound(rtl::StringView name) const {
  throw rtl::EInvalidOperation(u"Control \"" + rtl::String(name) + u"\" not found");
}

void TForm::MoveToFront(TControl& control) {
  auto it = std::find_if(FControls.begin(), FControls.end(), [&](const auto& c) { return c.get() == &control; });
  // Nothing happens for a control that is not in the list or is already last.
  if (it == FControls.end() || it + 1 == FControls.end()) return;
  // The rotate moves the one control to the end and keeps the others' order; for example, [A,B,C]
  // with A moved gives [B,C,A].
  std::rotate(it, it + 1, FControls.end());
  Invalidate();
  ControlChanged(control);
}

void TForm::MoveToBack(TControl& control) {
  auto it = std::find_if(FControls.begin(), FControls.end(), [&](const auto& c) { return c.get() == &control; });
  if (it == FControls.end() || it == FControls.begin()) return;
  // For example, [A,B,C] with C moved gives [C,A,B].
  std::rotate(FControls.begin(), it, it + 1);
  Invalidate();
  ControlChanged(control);
}

void TForm::ControlChanged(TControl& control) {
  // A press is dropped once the pressed control is hidden or disabled, so the release cannot click
  // it.
  if (FPressed == &control && (!control.Visible() || !control.Enabled())) FPressed = nullptr;
  UpdateHot();
}

TControl* TForm::ControlAtPos(TPoint point) const {
  // The search runs topmost first, and hidden or disabled controls are passed over, so a click
  // falls through to the control beneath.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl& c = **it;
    if (c.Visible() && c.Enabled() && c.BoundsRect().Contains(point)) return &c;
  }
  return nullptr;
}

// ---- showing and closing

void TForm::CreateHandle() {
  if (FHandle) return;
  TWindowParams p;
  p.Kind = FBorderStyle == bsToolWindow ? TWindowKind::Tool : TWindowKind::Main;
  if (FOwner) {
    // The owner's window is made first, so its handle can be passed as this window's owner.
    FOwner->CreateHandle();
    p.Owner = FOwner->Handle();
  }
  p.ClientWidth = FClientWidth;
  p.ClientHeight = FClientHeight;
  p.Caption = FCaption;
  p.Icon = FIcon.Empty() ? &FApplication.Icon() : &FIcon;
  p.Color = FColor;
  p.TaskbarButton = FOwner == nullptr;
  switch (FPosition) {
    case poDesigned: p.Placement = TWindowPlacement::Default; break;
    case poScreenCenter: p.Placement = TWindowPlacement::ScreenCenter; break;
    case poOwnerFormCenter:
      p.Placement = FOwner ? TWindowPlacement::OwnerCenter : TWindowPlacement::ScreenCenter;
      break;
  }
  FHandle = FApplication.Widgetset().CreateWindow(p, *FEvents);
  // The new window's cursor is taken to be the default, so SetWindowCursor sends only real
  // changes.
  FWindowCursor = crDefault;
  // Made on a denser display: the texts were measured for the layout's density.
  if (!FHandle->Scale().IsIdentity()) HandleScaleChanged();
}

// Before the window exists, the scale is the base density.
TDpiScale TForm::Scale() const { return FHandle ? FHandle->Scale() : TDpiScale(); }

void TForm::HandleScaleChanged() {
  for (auto& c : FControls) c->AdjustSize();
  Invalidate();
}

void TForm::Show() {
  CreateHandle();
  if (FVisible) return;
  // Owed image sizes are taken before the window appears. This happens only on the first showing,
  // because later calls return while FVisible is set.
  for (auto& c : FControls) c->SettleSize();
  FVisible = true;
  FHandle->Show();
  // A form shown while a modal box runs starts disabled.
  if (FApplication.ModalActive()) FHandle->SetEnabled(false);
  // Resync reads the pointer from the window, so the hot control is right without waiting for a
  // move.
  Resync();
  if (OnShow) OnShow(this);
}

void TForm::Hide() {
  if (!FVisible) return;
  FVisible = false;
  if (FHandle) FHandle->Hide();
  // A hidden form keeps neither a hot control nor a pressed control.
  FHot = FPressed = nullptr;
  FPointer.reset();
}

void TForm::Close() {
  // The close is posted, and it is skipped if the form has been destroyed in the meantime.
  std::weak_ptr<bool> alive = FAlive;
  FApplication.Post([this, alive] {
    if (IsAlive(alive)) DoClose();
  });
}

void TForm::DoClose() {
  TCloseAction action = caHide;
  // OnClose may change the action: caNone keeps the form open, and for the main form any other
  // action ends the application instead.
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  if (this == FApplication.MainForm()) {
    FApplication.Terminate();
    return;
  }
  Hide();
  // Release also posts its work, so the form is not freed inside its own close handling.
  if (action == caFree) Release();
}

void TForm::Release() {
  std::weak_ptr<bool> alive = FAlive;
  FApplication.Post([this, alive] {
    if (IsAlive(alive)) FApplication.ReleaseForm(*this);
  });
}

void TForm::Invalidate() {
  // Invalidating always covers the whole client area, and nothing is repainted while the form is
  // hidden or has no window.
  if (FHandle && FVisible) FHandle->Invalidate(ClientRect());
}

// ---- events

void TForm::Paint(ICanvas& canvas, const TRect& dirty) {
  // Controls are painted in list order, and any control outside the dirty area is skipped.
  canvas.FillRect(ClientRect().Intersect(dirty), FColor);
  for (auto& c : FControls) {
    if (!c->Visible() || c->BoundsRect().Intersect(dirty).Empty()) continue;
    c->Paint(canvas);
  }
}

void TForm::HandlePaint(ICanvas& canvas, const TRect& dirty) {
  Paint(canvas, dirty);
  // Over everything, as the platform's own focus cue is.
  const int focused = FEntries.Focused();
  // Available also checks the index range, so with kNone no focus cue is drawn.
  if (FFocusCueShown && FEntries.Available(focused)) {
    const TRect area = FEntries.Area(focused).Intersect(ClientRect());
    if (!area.Intersect(dirty).Empty()) canvas.DrawFocusRect(area);
  }
  // The application is told only when the paint covers the whole client area.
  if (dirty.Intersect(ClientRect()) == ClientRect()) FApplication.FormPainted(*this);
}

void TForm::HandleInput(const TInputEvent& event) {
  // A disabled window takes no input, whatever the toolkit delivers.
  if (FApplication.ModalActive() && event.Kind != TInputKind::PointerLeave) return;
  switch (event.Kind) {
    case TInputKind::PointerMove:
      FPointer = event.Pos;
      UpdateHot();
      // The pressed control repaints as the pointer moves because IsPressedInside depends on the
      // position.
      if (FPressed) FPressed->Invalidate();
      break;
    case TInputKind::PointerLeave:
      FPointer.reset();
      UpdateHot();
      if (FPressed) FPressed->Invalidate();
      break;
    case TInputKind::PointerDown:
      FPointer = event.Pos;
      // The position is recorded for any button, but only a left press presses a control.
      if (event.Button != mbLeft) break;
      FPressed = ControlAtPos(event.Pos);
      UpdateHot();
      if (FPressed) FPressed->Invalidate();
      break;
    case TInputKind::PointerUp: {
      FPointer = event.Pos;
      if (event.Button != mbLeft) break;
      TControl* target = FPressed;
      // Cleared before the handler runs: a box or a new window opened by it must
      // not find this control still pressed.
      FPressed = nullptr;
      UpdateHot();
      if (!target) break;
      target->Invalidate();
      // A click fires only if the release lands on the control that took the press and that
      // control is still visible and enabled; for example, pressing on A and releasing over B
      // clicks nothing.
      if (target->Visible() && target->Enabled() && target->BoundsRect().Contains(event.Pos)) target->Click();
      break;
    }
    case TInputKind::KeyDown: {
      TKey key = event.Key;
      // OnKeyDown receives the key by reference and may set it to 0 to consume it.
      if (OnKeyDown) OnKeyDown(this, key, event.Shift);
      if (key != 0) HandleFocusKey(key, event.Shift);
      break;
    }
    case TInputKind::KeyUp: {
      TKey key = event.Key;
      if (OnKeyUp) OnKeyUp(this, key, event.Shift);
      break;
    }
    case TInputKind::CloseRequested:
      Close();
      break;
  }
}

// ---- keyboard access

void TForm::AddEntry(std::initializer_list<TControl*> controls, rtl::StringView name) {
  FEntries.Add(TFocusEntry{std::vector<TControl*>(controls), rtl::String(name)});
}

void TForm::HandleFocusKey(TKey key, TShiftState shift) {
  if (FEntries.Count() == 0) return;
  // The first key of any kind shows the focus cue, even a key that moves nothing.
  if (!FFocusCueShown) {
    FFocusCueShown = true;
    Invalidate();
  }
  // Alt and Ctrl combinations belong to the system (Alt+Space, Alt+F4) or to nobody.
  if (shift.Contains(ssAlt) || shift.Contains(ssCtrl)) return;
  switch (key) {
    case VK_TAB: FocusEntry(FEntries.Neighbour(!shift.Contains(ssShift))); break;
    case VK_DOWN: FocusEntry(FEntries.Neighbour(true)); break;
    case VK_UP: FocusEntry(FEntries.Neighbour(false)); break;
    case VK_RETURN:
    // With nothing focused, Focused is kNone and RunEntryAction does nothing.
    case VK_SPACE: RunEntryAction(FEntries.Focused()); break;
    default: break;
  }
}

void TForm::FocusEntry(int index) {
  // A kNone index, which means no entry is available, or the entry already focused changes
  // nothing.
  if (index == TFocusRing::kNone || index == FEntries.Focused()) return;
  FEntries.SetFocused(index);
  Invalidate();
  if (FHandle) FHandle->AccessibleFocusChanged(index);
}

std::vector<TAccessibleEntry> TForm::AccessibleEntries() const {
  std::vector<TAccessibleEntry> entries;
  entries.reserve(static_cast<std::size_t>(FEntries.Count()));
  for (int i = 0; i < FEntries.Count(); ++i) {
    // Add never stores an empty entry, so front() always has a control.
    const TControl& action = *FEntries.Entry(i).Controls.front();
    TAccessibleEntry e;
    e.Role = FEntries.Entry(i).Role;
    e.Name = FEntries.Name(i);
    e.DefaultAction = FEntries.DefaultAction(i);
    e.Bounds = FEntries.Area(i);
    e.Visible = action.Visible();
    e.Enabled = action.Enabled();
    e.Focused = i == FEntries.Focused();
    entries.push_back(std::move(e));
  }
  return entries;
}

bool TForm::RequestEntryAction(int index) noexcept {
  // What a click could not do now, neither can the assistive technology.
  auto runnable = [this, index] { return FVisible && !FApplication.ModalActive() && FEntries.Available(index); };
  if (!runnable()) return false;
  // Not inside the client's call: the action may open a modal box, which would
  // keep the client waiting for its answer.
  try {
    std::weak_ptr<bool> alive = FAlive;
    // If posting throws, the caller is told that the action was not accepted.
    FApplication.Widgetset().Post([this, alive, index, runnable] {
      if (!IsAlive(alive)) return;
      FApplication.Dispatch(*this, [&] {
        if (runnable()) RunEntryAction(index);
      });
    });
  } catch (...) {
    return false;
  }
  return true;
}

bool TForm::RunEntryAction(int index) {
  if (!FEntries.Available(index)) return false;
  // As before a click's handler: no control stays pressed.
  if (FPressed) FPressed->Invalidate();
  FPressed = nullptr;
  FEntries.Entry(index).Controls.front()->Click();
  return true;
}

void TForm::UpdateHot() {
  TControl* hot = FPointer ? ControlAtPos(*FPointer) : nullptr;
  if (hot != FHot) {
    if (FHot) FHot->Invalidate();
    FHot = hot;
    if (FHot) FHot->Invalidate();
  }
  // The pressed control's cursor wins over the hot one, so a drag keeps the cursor of the control
  // it started on.
  TControl* shape = FPressed ? FPressed : FHot;
  SetWindowCursor(shape ? shape->Cursor() : crDefault);
}

void TForm::Resync() {
  FPressed = nullptr;
  // The pointer position is read from the window only while the form is shown.
  FPointer = (FHandle && FVisible) ? FHandle->PointerPosition() : std::nullopt;
  UpdateHot();
  Invalidate();
}

void TForm::SetWindowCursor(TCursor cursor) {
  // Without a window nothing is sent, and an unchanged cursor is not sent again.
  if (!FHandle || cursor == FWindowCursor) return;
  FWindowCursor = cursor;
  FHandle->SetCursor(cursor);
}

}  // namespace qor::forms
