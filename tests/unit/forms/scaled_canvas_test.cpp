// A 96-DPI paint on a denser window: rectangles and fonts mapped, pictures
// resampled once and kept, and labels measured as the window draws them.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "forms/controls.h"
#include "forms/scaled_canvas.h"
#include "forms_fixture.h"

namespace qor::forms {
namespace {

struct TFakeFont final : IFont {
  explicit TFakeFont(int height) : Height(height) {}
  int Height;
};

struct TOp {
  char Kind;  // F fill, P picture, T text, B button frame, R focus rectangle
  TRect Rect;
  TRect Source = {};
  const TPicture* Picture = nullptr;
  int FontHeight = 0;
};

class TDeviceCanvas final : public ICanvas {
 public:
  void FillRect(const TRect& r, TColor) override { Ops.push_back({'F', r}); }
  void DrawPicture(const TPicture& p, const TRect& source, const TRect& dest) override {
    Ops.push_back({'P', dest, source, &p});
  }
  void DrawText(const IFont& font, TColor, const TRect& r, rtl::StringView, unsigned) override {
    Ops.push_back({'T', r, {}, nullptr, static_cast<const TFakeFont&>(font).Height});
  }
  void DrawButtonFrame(const TRect& r, TButtonFrame) override { Ops.push_back({'B', r}); }
  void DrawFocusRect(const TRect& r) override { Ops.push_back({'R', r}); }
  std::vector<TOp> Ops;
};

TPicture Solid(int w, int h, std::uint32_t pixel) {
  TPicture p;
  p.Assign(TBitmapData{w, h, std::vector<std::uint32_t>(std::size_t(w) * h, pixel)});
  return p;
}

class ScaledCanvasTest : public ::testing::Test {
 protected:
  TDpiScale Scale{144};
  TDeviceCanvas Device;
  TScaledPictures Pictures;
  std::map<const IFont*, std::unique_ptr<TFakeFont>> Scaled;
  TScaledCanvas Canvas{Device, Scale, Pictures, [this](const IFont& f) -> const IFont& {
                         auto& at = Scaled[&f];
                         if (!at) at = std::make_unique<TFakeFont>(Scale.ToDevice(static_cast<const TFakeFont&>(f).Height));
                         return *at;
                       }};
};

TEST_F(ScaledCanvasTest, ShapesAndTextMapByTheOneRule) {
  const TFakeFont bold(16);
  Canvas.FillRect(TRect{0, 0, 887, 591}, clWhite);
  Canvas.DrawText(bold, clBlack, Bounds(446, 133, 147, 19), u"Выход", 0);
  Canvas.DrawButtonFrame(Bounds(1, 1, 583, 131), bfHot);
  Canvas.DrawFocusRect(Bounds(693, 102, 116, 84));
  ASSERT_EQ(Device.Ops.size(), 4u);
  EXPECT_EQ(Device.Ops[0].Rect, (TRect{0, 0, 1331, 887}));
  EXPECT_EQ(Device.Ops[1].Rect, (TRect{669, 200, 890, 228}));  // 445.5 and 889.5 round up
  EXPECT_EQ(Device.Ops[1].FontHeight, 24);
  EXPECT_EQ(Device.Ops[2].Rect, (TRect{2, 2, 876, 198}));
  EXPECT_EQ(Device.Ops[3].Rect, (TRect{1040, 153, 1214, 279}));
}

TEST_F(ScaledCanvasTest, PicturesAreResampledOnceAndDrawnAtTheirScaledPlace) {
  TPicture back = Solid(600, 400, 0xFF336699u);
  TPicture logo = Solid(187, 65, 0xFFFFFFFFu);
  for (int paint = 0; paint < 2; ++paint) {
    Device.Ops.clear();
    Canvas.DrawPicture(back, TRect{0, 0, 600, 400}, Bounds(1, 0, 600, 400));  // at its own size
    Canvas.DrawPicture(back, TRect{10, 20, 110, 70}, Bounds(1, 20, 100, 50));  // a part of it
    Canvas.DrawPicture(logo, TRect{0, 0, 187, 65}, Bounds(692, 8, 200, 70));   // stretched
    ASSERT_EQ(Device.Ops.size(), 3u);
    const TOp& whole = Device.Ops[0];
    EXPECT_EQ(whole.Picture->Width(), 900);
    EXPECT_EQ(whole.Picture->Height(), 600);
    EXPECT_EQ(whole.Rect, (TRect{2, 0, 902, 600}));
    EXPECT_EQ(whole.Source, (TRect{0, 0, 900, 600}));
    const TOp& part = Device.Ops[1];
    EXPECT_EQ(part.Picture, whole.Picture);  // the same resampled copy
    EXPECT_EQ(part.Rect, (TRect{2, 30, 152, 105}));
    EXPECT_EQ(part.Source, (TRect{15, 30, 165, 105}));
    const TOp& stretched = Device.Ops[2];
    EXPECT_EQ(stretched.Rect, (TRect{1038, 12, 1338, 117}));
    EXPECT_EQ(stretched.Picture->Width(), 300);
    EXPECT_EQ(stretched.Picture->Height(), 105);
    EXPECT_EQ(stretched.Source, (TRect{0, 0, 300, 105}));
    EXPECT_EQ(Pictures.Count(), 2u) << "paint " << paint;
  }
  // New pixels are resampled anew.
  back = Solid(600, 400, 0xFF000000u);
  Device.Ops.clear();
  Canvas.DrawPicture(back, TRect{0, 0, 600, 400}, Bounds(0, 0, 600, 400));
  EXPECT_EQ(Device.Ops.at(0).Picture->Pixels()[0], 0xFF000000u);
}

using ScaledFormTest = testing::FormsTest;

// The headless font's glyphs round at each height: bold 16 is 9 pixels a glyph,
// bold 24 is 13, not 13.5. The label measures what the window draws.
TEST_F(ScaledFormTest, LabelsMeasureTheirTextAtTheWindowsDensity) {
  testing::TTestForm form(App);
  const TRect at96 = form.Caption1().BoundsRect();
  Ws.DisplayScale = TDpiScale(144);
  form.Show();
  const TRect label = form.Caption1().BoundsRect();
  const TDpiScale scale(144);
  const int drawnWidth = 7 * 13;  // "Caption"
  EXPECT_EQ(label.Left, at96.Left);
  EXPECT_GE(scale.ToDevice(label).Width(), drawnWidth);
  EXPECT_LT(scale.ToDevice(Bounds(label.Left, label.Top, label.Width() - 1, label.Height())).Width(), drawnWidth);
  EXPECT_LT(label.Width(), at96.Width());

  // Back on a display of the layout's density: the layout's own size again.
  Win(form).SetScale(TDpiScale());
  EXPECT_EQ(form.Caption1().BoundsRect(), at96);
  EXPECT_TRUE(Win(form).Invalidated());
}

}  // namespace
}  // namespace qor::forms
