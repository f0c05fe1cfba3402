/*
 * A tool window with three flat buttons over a background picture, each opening one file or
 * program when clicked. FormAdditionalLayout describes every control once, and the constructor
 * creates them from that table and then looks each one up by its name. The labels then take the
 * system's text colour, and each button is paired with the label drawn inside its area to form a
 * band for the keyboard. Closing the form destroys it, and Escape closes it.
 */
#include "launcher/nol_cdrun_add.h"

#include <array>
#include <optional>

#include "assets/nol_assets.h"
#include "forms/application.h"
#include "launcher/nol_cdrun_exec.h"
#include "platform/process.h"

namespace qor {

namespace {

using forms::TControlKind;

// Each letter i of the window's caption and of "дослiдження" in C1 is the Latin
// small letter i (U+0069).
constexpr rtl::StringView kCaption = u"Презентацiйнi матерiали на CD";
constexpr rtl::StringView kCaptionC1 = u"Datavane - комплексне дослiдження фармацевтичного ринку України";
// Three lines; the second ends with a space.
constexpr rtl::StringView kCaptionC2 =
    u"Інформаційно-аналітичний огляд\r\nУкраїнський фармацевтичний ринок \r\nАналіз та прогнози 2010-2012";
constexpr rtl::StringView kCaptionC3 = u"Автоматизація та інформаційне забезпечення аптек";

// These are relative paths, and nothing here checks that the files exist before they are opened.
constexpr rtl::StringView kSlideShow = u"..\\etc\\nereval.pps";
// This is a command line rather than a path: a program name followed by the document it is given.
constexpr rtl::StringView kReaderCommandLine = u"FoxitReader.exe ..\\etc\\Brevlo2010.pdf";
constexpr rtl::StringView kVideo = u"..\\etc\\pk_loranta.wmv";

}  // namespace

forms::TLayout FormAdditionalLayout() {
  static const forms::TFontSpec captionFont{u"Tahoma", 16, true, forms::clWindowText};
  // Labels size themselves to their wrapped caption, so Width and Height are only the starting
  // box. The font is static because every label keeps a pointer to it.
  auto label = [](rtl::StringView name, int left, int top, int width, int height, rtl::StringView caption) {
    return forms::TControlSpec{.Kind = TControlKind::Label, .Name = name, .Left = left, .Top = top,
                               .Width = width, .Height = height, .AutoSize = true, .Caption = caption,
                               .WordWrap = true, .Transparent = true, .Font = &captionFont};
  };
  // The buttons carry no caption. The label placed inside each button's rectangle gives the text,
  // and the rectangle itself is the click area.
  auto button = [](rtl::StringView name, int left, int top, int width, int height) {
    return forms::TControlSpec{.Kind = TControlKind::SpeedButton, .Name = name, .Left = left, .Top = top,
                               .Width = width, .Height = height, .Cursor = forms::crHandPoint, .Flat = true};
  };
  // The table is built once and shared by every form. The constructor looks controls up by these
  // names, so a renamed entry here must be renamed there too.
  static const std::array<forms::TControlSpec, 7> layout = {
      forms::TControlSpec{.Kind = TControlKind::Image, .Name = u"imgBackground", .Left = 1, .Top = 0,
                          .Width = 600, .Height = 400, .AutoSize = true, .Picture = assets::PresentationsJpg()},
      label(u"lblPharm", 215, 168, 313, 57, kCaptionC2),
      label(u"lblLoranta", 215, 305, 276, 38, kCaptionC3),
      label(u"lblNereval", 215, 43, 273, 57, kCaptionC1),
      button(u"btnPharm", 0, 41, 585, 62),
      button(u"btnNereval", 0, 167, 585, 61),
      button(u"btnLoranta", 0, 292, 585, 62),
  };
  return layout;
}

TFormAdditional::TFormAdditional(forms::TForm& owner) : forms::TForm(owner) {
  SetCaption(kCaption);
  SetBorderStyle(forms::bsToolWindow);
  SetPosition(forms::poOwnerFormCenter);
  // A client width of 601 fits the picture, which is 600 wide and starts at a left of 1.
  SetClientSize(601, 400);
  // The system's colours, the classic ones where it gives none.
  SetColor(Application().SystemColor(forms::TSystemColor::BtnFace, forms::clBtnFace));
  CreateControls(FormAdditionalLayout());
  imgBackground = &Control<forms::TImage>(u"imgBackground");
  lblPharm = &Control<forms::TLabel>(u"lblPharm");
  lblLoranta = &Control<forms::TLabel>(u"lblLoranta");
  lblNereval = &Control<forms::TLabel>(u"lblNereval");
  btnPharm = &Control<forms::TSpeedButton>(u"btnPharm");
  btnNereval = &Control<forms::TSpeedButton>(u"btnNereval");
  btnLoranta = &Control<forms::TSpeedButton>(u"btnLoranta");
  const forms::TColor text = Application().SystemColor(forms::TSystemColor::WindowText, forms::clWindowText);
  // The labels are created with the classic window-text colour. Here they take the system's colour
  // where the system gives one.
  for (forms::TLabel* label : {lblPharm, lblLoranta, lblNereval}) label->Font().SetColor(text);
  btnPharm->OnClick = [this](forms::TObject* sender) { btnPharmClick(sender); };
  btnNereval->OnClick = [this](forms::TObject* sender) { btnNerevalClick(sender); };
  btnLoranta->OnClick = [this](forms::TObject* sender) { btnLorantaClick(sender); };
  // The bands for the keyboard: each button with the caption drawn inside it.
  AddEntry({btnPharm, lblNereval});
  // lblPharm, with a top of 168, lies in btnNereval's band from 167 to 228. In the same way,
  // lblNereval at 43 lies inside btnPharm's band from 41 to 103.
  AddEntry({btnNereval, lblPharm});
  AddEntry({btnLoranta, lblLoranta});
  OnClose = [this](forms::TObject* sender, forms::TCloseAction& action) { FormClose(sender, action); };
  OnKeyUp = [this](forms::TObject* sender, forms::TKey& key, forms::TShiftState shift) {
    FormKeyUp(sender, key, shift);
  };
}

void TFormAdditional::btnPharmClick(forms::TObject*) {
  // The file is shown maximised, and the result of ShellOpen is not checked.
  ShellOpen(kSlideShow, std::nullopt, std::nullopt, platform::SW_SHOWMAXIMIZED);
}

void TFormAdditional::btnNerevalClick(forms::TObject*) {
  // Found by the executable search; the result is not examined.
  RunProcess(kReaderCommandLine, platform::SW_SHOWNORMAL);
}

void TFormAdditional::btnLorantaClick(forms::TObject*) {
  ShellOpen(kVideo, std::nullopt, std::nullopt, platform::SW_SHOWMAXIMIZED);
}

// caFree destroys the form on close instead of hiding it.
void TFormAdditional::FormClose(forms::TObject*, forms::TCloseAction& Action) { Action = forms::caFree; }

void TFormAdditional::FormKeyUp(forms::TObject*, forms::TKey& Key, forms::TShiftState) {
  // The check runs on key-up, and Close leads through FormClose, so Escape also frees the form.
  if (Key == forms::VK_ESCAPE) Close();
}

}  // namespace qor
