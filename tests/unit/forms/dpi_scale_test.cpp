// The one rounding rule between 96-DPI layouts and device pixels: identity at 96,
// the window sizes it gives, and every device pixel of a mapped rectangle finding
// its way back into that rectangle.
#include <gtest/gtest.h>

#include "forms/dpi_scale.h"

namespace qor::forms {
namespace {

TEST(DpiScale, BaseDensityIsTheIdentity) {
  const TDpiScale base;
  EXPECT_TRUE(base.IsIdentity());
  EXPECT_EQ(TDpiScale(72), base);  // below the base: the base
  for (int v : {-1000, -97, -1, 0, 1, 16, 95, 887, 100000}) {
    EXPECT_EQ(base.ToDevice(v), v);
    EXPECT_EQ(base.ToLogical(v), v);
  }
}

TEST(DpiScale, WindowSizesRoundHalfUp) {
  struct Case {
    int Dpi;
    TSize Main, Presentations;
    int FontHeight;  // the captions' 16
  };
  const Case cases[] = {
      {120, {1109, 739}, {751, 500}, 20},   // 887 * 1.25 = 1108.75, 601 * 1.25 = 751.25
      {144, {1331, 887}, {902, 600}, 24},   // 1330.5 and 886.5 round up
      {168, {1552, 1034}, {1052, 700}, 28}, // 1552.25, 1034.25, 1051.75
      {192, {1774, 1182}, {1202, 800}, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Dpi);
    const TDpiScale scale(c.Dpi);
    EXPECT_EQ(scale.ToDevice(TSize{887, 591}), c.Main);
    EXPECT_EQ(scale.ToDevice(TSize{601, 400}), c.Presentations);
    EXPECT_EQ(scale.ToDevice(16), c.FontHeight);
  }
}

// Neighbouring rectangles stay neighbours, and a click anywhere in a mapped
// rectangle maps back inside the original: hit testing agrees with drawing.
TEST(DpiScale, EveryDevicePixelOfAMappedRectangleMapsBackIntoIt) {
  for (int dpi : {96, 110, 120, 144, 168, 192, 240, 288}) {
    SCOPED_TRACE(dpi);
    const TDpiScale scale(dpi);
    for (int v = -50; v < 900; ++v) {
      const int start = scale.ToDevice(v), next = scale.ToDevice(v + 1);
      ASSERT_LE(start, next) << v;
      for (int x = start; x < next; ++x) ASSERT_EQ(scale.ToLogical(x), v) << x;
    }
    const TRect caption = Bounds(446, 133, 147, 19);
    const TRect device = scale.ToDevice(caption);
    for (int x = device.Left; x < device.Right; ++x)
      for (int y = device.Top; y < device.Bottom; ++y) ASSERT_TRUE(caption.Contains(scale.ToLogical(TPoint{x, y})));
    EXPECT_FALSE(caption.Contains(scale.ToLogical(TPoint{device.Right, device.Top})));
    EXPECT_FALSE(caption.Contains(scale.ToLogical(TPoint{device.Left - 1, device.Top})));
    EXPECT_EQ(scale.ToLogicalCover(device), caption);
  }
}

}  // namespace
}  // namespace qor::forms
