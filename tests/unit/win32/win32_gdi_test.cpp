// Fonts, text measuring and the canvas of the Win32 widgetset, drawn into a
// memory bitmap whose pixels the tests read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "forms/picture.h"
#include "forms/win32/win32_gdi.h"
#include "forms/win32/win32_widgetset.h"

namespace qor::forms::win32 {
namespace {

// A 32-bit top-down DIB selected into a memory DC.
class TTestSurface {
 public:
  TTestSurface(int w, int h) : W(w), H(h), Memory(CreateCompatibleDC(nullptr)), DC(Memory.Get()) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Bitmap.Reset(CreateDIBSection(DC, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    Bits = static_cast<std::uint32_t*>(bits);
    Selected.emplace(DC, Bitmap.Get());
  }
  // 0x00RRGGBB
  std::uint32_t At(int x, int y) const {
    GdiFlush();
    return Bits[y * W + x] & 0xFFFFFF;
  }
  int W, H;
  TMemoryDC Memory;
  HDC DC;
  TGdiBitmap Bitmap;
  std::optional<TSelection> Selected;
  std::uint32_t* Bits = nullptr;
};

TEST(Win32Widgetset, SystemColorsAreTheSystems) {
  auto ws = CreateWin32Widgetset();
  auto colour = [](int index) {
    const COLORREF c = ::GetSysColor(index);
    return TColor{GetRValue(c), GetGValue(c), GetBValue(c)};
  };
  EXPECT_EQ(ws->SystemColor(TSystemColor::BtnFace), colour(COLOR_BTNFACE));
  EXPECT_EQ(ws->SystemColor(TSystemColor::WindowText), colour(COLOR_WINDOWTEXT));
}

TEST(Win32Fonts, TahomaBoldAtThePixelHeightAskedFor) {
  auto ws = CreateWin32Widgetset();
  TFontRef regular = ws->CreateFont(TFontDesc{u"Tahoma", 16, false});
  TFontRef bold = ws->CreateFont(TFontDesc{u"Tahoma", 16, true});
  TMemoryDC dc(CreateCompatibleDC(nullptr));
  for (auto [font, weight] : {std::pair{regular, FW_NORMAL}, std::pair{bold, FW_BOLD}}) {
    TSelection selected(dc.Get(), static_cast<const TWin32Font&>(*font).Handle());
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc.Get(), LF_FACESIZE, face);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.Get(), &tm);
    EXPECT_STREQ(face, L"Tahoma");
    EXPECT_EQ(tm.tmWeight, weight);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);  // character height, not cell height
  }
  // Bold text is wider; Cyrillic measures like any other text.
  TSize r = ws->MeasureText(*regular, u"Описание", 0, 0);
  TSize b = ws->MeasureText(*bold, u"Описание", 0, 0);
  EXPECT_GT(b.Width, r.Width);
  EXPECT_EQ(b.Height, r.Height);
}

TEST(Win32Fonts, MeasuresLinesAndWrapping) {
  auto ws = CreateWin32Widgetset();
  TFontRef font = ws->CreateFont(TFontDesc{u"Tahoma", 16, true});
  const TSize one = ws->MeasureText(*font, u"Аналіз", 0, 0);
  EXPECT_GT(one.Width, 0);
  // CR LF breaks lines; an empty text is one line high.
  EXPECT_EQ(ws->MeasureText(*font, u"Аналіз\r\nАналіз\r\nАналіз", 0, 0).Height, 3 * one.Height);
  EXPECT_EQ(ws->MeasureText(*font, u"", 0, 0).Height, one.Height);
  // Wrapping at a width breaks between words and stays inside it.
  const TSize wrapped = ws->MeasureText(*font, u"Аналіз та прогнози 2010-2012", 120, tfWordWrap);
  EXPECT_LE(wrapped.Width, 120);
  EXPECT_GE(wrapped.Height, 2 * one.Height);
  // Without the flag the width is ignored.
  EXPECT_EQ(ws->MeasureText(*font, u"Аналіз та прогнози", 50, 0).Height, one.Height);
}

TEST(Win32Canvas, FillsAndBlendsPremultipliedPictures) {
  TTestSurface s(40, 20);
  TScratchBitmap scratch;
  RECT clip{0, 0, 40, 20};
  TPicture picture;
  TBitmapData data;
  data.Width = 4;
  data.Height = 2;
  // Opaque red, half-transparent blue (premultiplied), fully transparent, opaque green.
  data.Pixels = {PremultiplyPixel(255, 0, 0, 255), PremultiplyPixel(0, 0, 255, 128), 0,
                 PremultiplyPixel(0, 255, 0, 255), 0, 0, 0, 0};
  picture.Assign(data);
  {
    TWin32Canvas canvas(s.DC, clip, scratch);
    canvas.FillRect(TRect{0, 0, 40, 20}, RGB(255, 255, 255));
    canvas.DrawPicture(picture, TRect{0, 0, 4, 2}, TRect{10, 5, 14, 7});
  }
  EXPECT_EQ(s.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(s.At(10, 5), 0xFF0000u);
  // Blue at alpha 128 over white: 127 of white plus the premultiplied blue.
  const std::uint32_t blended = s.At(11, 5);
  EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 127, 1);
  EXPECT_NEAR(static_cast<int>(blended & 0xFF), 255, 1);
  EXPECT_EQ(s.At(12, 5), 0xFFFFFFu);  // transparent: the background shows
  EXPECT_EQ(s.At(13, 5), 0x00FF00u);
  EXPECT_EQ(s.At(14, 5), 0xFFFFFFu);  // nothing outside the destination
}

TEST(Win32Canvas, DrawsOnlyInsideTheDirtyRectangle) {
  TTestSurface s(40, 20);
  TScratchBitmap scratch;
  RECT clip{0, 0, 20, 20};
  TPicture picture;
  TBitmapData data;
  data.Width = 40;
  data.Height = 20;
  data.Pixels.assign(800, PremultiplyPixel(0, 0, 0, 255));
  picture.Assign(data);
  {
    TWin32Canvas canvas(s.DC, RECT{0, 0, 40, 20}, scratch);
    canvas.FillRect(TRect{0, 0, 40, 20}, RGB(255, 255, 255));
  }
  {
    TWin32Canvas canvas(s.DC, clip, scratch);
    canvas.FillRect(TRect{0, 0, 40, 10}, RGB(255, 0, 0));
    canvas.DrawPicture(picture, TRect{0, 0, 40, 20}, TRect{0, 10, 40, 30});
  }
  EXPECT_EQ(s.At(19, 0), 0xFF0000u);
  EXPECT_EQ(s.At(20, 0), 0xFFFFFFu);
  EXPECT_EQ(s.At(19, 15), 0x000000u);
  EXPECT_EQ(s.At(25, 15), 0xFFFFFFu);
}

// A picture marked opaque is copied rather than blended: every pixel must come out
// as the blend would give it, for a whole, a partly clipped and an offset source.
TEST(Win32Canvas, OpaquePictureCopiesWhatTheBlendWouldDraw) {
  TBitmapData data;
  data.Width = 30;
  data.Height = 12;
  for (int y = 0; y < data.Height; ++y)
    for (int x = 0; x < data.Width; ++x)
      data.Pixels.push_back(PremultiplyPixel(static_cast<std::uint8_t>(8 * x), static_cast<std::uint8_t>(20 * y),
                                             static_cast<std::uint8_t>(x * y), 255));
  TPicture blended, copied;
  blended.Assign(data);
  data.Opaque = true;
  copied.Assign(data);
  ASSERT_TRUE(copied.Data().Opaque);

  struct TCase {
    const char* Name;
    RECT Clip;
    TRect Source, Dest;
  };
  const TCase cases[] = {
      {"whole", RECT{0, 0, 40, 20}, TRect{0, 0, 30, 12}, TRect{5, 3, 35, 15}},
      {"clipped by the dirty rectangle", RECT{10, 5, 22, 11}, TRect{0, 0, 30, 12}, TRect{5, 3, 35, 15}},
      {"offset source", RECT{0, 0, 40, 20}, TRect{4, 2, 20, 9}, TRect{0, 0, 16, 7}},
      {"past the surface's edge", RECT{0, 0, 40, 20}, TRect{0, 0, 30, 12}, TRect{25, 14, 55, 26}},
      {"scaled", RECT{0, 0, 40, 20}, TRect{0, 0, 30, 12}, TRect{0, 0, 15, 6}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestSurface a(40, 20), b(40, 20);
    TScratchBitmap scratchA, scratchB;
    for (auto [surface, scratch, picture] : {std::tuple{&a, &scratchA, &blended}, std::tuple{&b, &scratchB, &copied}}) {
      TWin32Canvas canvas(surface->DC, c.Clip, *scratch);
      canvas.FillRect(TRect{0, 0, 40, 20}, RGB(10, 200, 30));
      canvas.DrawPicture(*picture, c.Source, c.Dest);
    }
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << "at " << x << "," << y;
  }
}

TEST(Win32Canvas, TextStaysInItsRectangleInItsColour) {
  auto ws = CreateWin32Widgetset();
  TFontRef font = ws->CreateFont(TFontDesc{u"Tahoma", 16, true});
  TTestSurface s(200, 60);
  TScratchBitmap scratch;
  {
    TWin32Canvas canvas(s.DC, RECT{0, 0, 200, 60}, scratch);
    canvas.FillRect(TRect{0, 0, 200, 60}, RGB(255, 255, 255));
    // Wrapped at 60 pixels: the second word goes below, nothing spills right.
    canvas.DrawText(*font, RGB(1, 113, 54), TRect{10, 10, 70, 50}, u"Запуск Обновление", tfWordWrap);
  }
  int inside = 0, outside = 0, other = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      std::uint32_t p = s.At(x, y);
      if (p == 0xFFFFFFu) continue;
      bool in = x >= 10 && x < 70 && y >= 10 && y < 50;
      (in ? inside : outside)++;
      // Pure caption colour, or a smoothed edge between it and white.
      int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (!(r >= 1 && g >= 113 && b >= 54)) ++other;
    }
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace qor::forms::win32

namespace qor::forms::win32 {
namespace {

// The width of what DrawText puts on the surface.
int DrawnWidth(IWidgetset& ws, const TFontDesc& desc, rtl::StringView text) {
  TFontRef font = ws.CreateFont(desc);
  TTestSurface s(300, 40);
  TScratchBitmap scratch;
  {
    TWin32Canvas canvas(s.DC, RECT{0, 0, 300, 40}, scratch);
    canvas.FillRect(TRect{0, 0, 300, 40}, RGB(255, 255, 255));
    canvas.DrawText(*font, RGB(0, 0, 0), TRect{0, 0, 300, 40}, text, 0);
  }
  int right = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 300; ++x)
      if (s.At(x, y) != 0xFFFFFFu) right = std::max(right, x + 1);
  return right;
}

bool RunningOnWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

TEST(Win32Canvas, DrawsTheWeightAndWidthItMeasures) {
  auto ws = CreateWin32Widgetset();
  const TFontDesc regular{u"Tahoma", 16, false}, bold{u"Tahoma", 16, true};
  const int r = DrawnWidth(*ws, regular, u"Описание");
  const int b = DrawnWidth(*ws, bold, u"Описание");
  const int measured = ws->MeasureText(*ws->CreateFont(bold), u"Описание", 0, 0).Width;
  // What matters everywhere: an auto-sized label holds all of its text.
  EXPECT_LE(b, measured + 1);
  if (RunningOnWine())
    GTEST_SKIP() << "Wine draws its Tahoma Bold with the regular outlines and advances, narrower than it measures";
  EXPECT_GT(b, r);
  EXPECT_NEAR(b, measured, 2);
}

}  // namespace
}  // namespace qor::forms::win32

namespace qor::forms::win32 {
namespace {

// The focus cue inverts every other pixel of the rectangle's edge, on the
// checkerboard of even x + y, whatever colour text was drawn in before; it stays
// inside the dirty rectangle.
TEST(Win32Canvas, FocusRectInvertsEveryOtherEdgePixel) {
  auto ws = CreateWin32Widgetset();
  TFontRef font = ws->CreateFont(TFontDesc{u"Tahoma", 16, true});
  constexpr int kW = 40, kH = 30;
  const TRect cue{4, 3, 30, 20};
  TTestSurface s(kW, kH);
  TScratchBitmap scratch;
  {
    TWin32Canvas canvas(s.DC, RECT{0, 0, 20, kH}, scratch);  // the right part is not dirty
    canvas.FillRect(TRect{0, 0, kW, kH}, RGB(10, 200, 30));
    canvas.DrawText(*font, RGB(1, 113, 54), TRect{0, 25, 40, 30}, u"x", 0);
    canvas.DrawFocusRect(cue);
  }
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool edge = (y == cue.Top || y == cue.Bottom - 1) ? x >= cue.Left && x < cue.Right
                        : (x == cue.Left || x == cue.Right - 1) && y > cue.Top && y < cue.Bottom;
      const bool inverted = edge && (x + y) % 2 == 0 && x < 20;
      const std::uint32_t background = x < 20 ? 0x0AC81Eu : 0u;
      EXPECT_EQ(s.At(x, y), inverted ? (~background & 0xFFFFFFu) : background) << x << "," << y;
    }
}

}  // namespace
}  // namespace qor::forms::win32
