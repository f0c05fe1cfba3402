// Resampling a picture for a denser display: unchanged at its own size, flat
// colours stay exact, a detail lands where the scale puts it, and no pixel leaves
// the premultiplied range however hard the edges.
#include <gtest/gtest.h>

#include <cstdint>

#include "forms/picture_resample.h"
#include "forms/types.h"

namespace qor::forms {
namespace {

TBitmapData Filled(int w, int h, std::uint32_t pixel) { return {w, h, std::vector<std::uint32_t>(std::size_t(w) * h, pixel)}; }

int Channel(std::uint32_t px, int shift) { return int((px >> shift) & 0xFF); }

TEST(PictureResample, SameSizeIsACopyAndBadSizesGiveNothing) {
  TBitmapData p = Filled(3, 2, 0);
  for (std::size_t i = 0; i < p.Pixels.size(); ++i) p.Pixels[i] = 0xFF000000u | std::uint32_t(i * 40);
  EXPECT_EQ(ResamplePicture(p, 3, 2).Pixels, p.Pixels);
  EXPECT_TRUE(ResamplePicture(p, 0, 4).Pixels.empty());
  EXPECT_TRUE(ResamplePicture(TBitmapData{}, 4, 4).Pixels.empty());
  EXPECT_TRUE(ResamplePicture(TBitmapData{2, 2, {1, 2, 3}}, 4, 4).Pixels.empty());  // pixels missing
}

TEST(PictureResample, FlatColoursStayExactAtEveryScale) {
  for (std::uint32_t colour : {0xFF336699u, 0x80402010u, 0x00000000u, 0xFFFFFFFFu}) {
    for (TSize to : {TSize{9, 6}, TSize{13, 9}, TSize{18, 12}, TSize{3, 2}, TSize{1, 1}}) {
      const TBitmapData out = ResamplePicture(Filled(6, 4, colour), to.Width, to.Height);
      ASSERT_EQ(out.Pixels.size(), std::size_t(to.Width) * to.Height);
      for (std::uint32_t px : out.Pixels) ASSERT_EQ(px, colour) << std::hex << colour << " to " << to.Width;
    }
  }
}

// A lone red pixel at (3, 3) of a white 10 x 10 picture: at twice the size it is
// reddest in the 2 x 2 block at (6, 6); a half-pixel error would shift it.
TEST(PictureResample, ADetailLandsAtItsScaledPlace) {
  TBitmapData p = Filled(10, 10, 0xFFFFFFFFu);
  p.Pixels[3 * 10 + 3] = 0xFFFF0000u;
  const TBitmapData out = ResamplePicture(p, 20, 20);
  auto green = [&](int x, int y) { return Channel(out.Pixels[std::size_t(y) * 20 + x], 8); };
  int least = 255;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) least = std::min(least, green(x, y));
  for (int y = 6; y < 8; ++y)
    for (int x = 6; x < 8; ++x) EXPECT_EQ(green(x, y), least) << x << "," << y;
  EXPECT_EQ(green(0, 0), 255);
  EXPECT_EQ(green(19, 19), 255);
}

// Hard edges between opaque, transparent and translucent make the cubic overshoot;
// the result is clamped so that every colour stays within its alpha.
TEST(PictureResample, HardEdgesStayPremultiplied) {
  TBitmapData p = Filled(8, 8, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      p.Pixels[std::size_t(y) * 8 + x] = ((x + y) % 3 == 0) ? 0xFFFFFFFFu : ((x * y) % 2 ? 0x40400000u : 0u);
  for (TSize to : {TSize{12, 12}, TSize{16, 16}, TSize{5, 5}, TSize{11, 7}}) {
    const TBitmapData out = ResamplePicture(p, to.Width, to.Height);
    for (std::uint32_t px : out.Pixels) {
      const int a = Channel(px, 24);
      ASSERT_LE(Channel(px, 16), a);
      ASSERT_LE(Channel(px, 8), a);
      ASSERT_LE(Channel(px, 0), a);
    }
  }
}

}  // namespace
}  // namespace qor::forms
