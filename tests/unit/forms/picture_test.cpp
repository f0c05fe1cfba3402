// Picture decoding: PNG alpha kept and premultiplied, JPEG colours, and every kind
// of bad data leaving the picture empty with the process running.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "forms/picture.h"
#include "picture_fixtures.h"
#include "platform/fake/fake_platform.h"

namespace qor::forms {
namespace {

using fixtures::kJpeg16x8;
using fixtures::kPng2x2;

std::span<const std::uint8_t> Prefix(std::span<const std::uint8_t> data, std::size_t n) { return data.first(n); }

std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> data) { return {data.begin(), data.end()}; }

int Channel(std::uint32_t px, int shift) { return static_cast<int>((px >> shift) & 0xFF); }

TEST(Picture, PngKeepsAlphaPremultiplied) {
  TPicture p;
  ASSERT_TRUE(p.LoadFromMemory(kPng2x2));
  ASSERT_EQ(p.Width(), 2);
  ASSERT_EQ(p.Height(), 2);
  const std::uint32_t* px = p.Pixels();
  EXPECT_EQ(px[0], 0xFFFF0000u);  // opaque red
  EXPECT_EQ(px[1], 0x80008000u);  // green at alpha 128: 255 * 128 / 255
  EXPECT_EQ(px[2], 0x00000000u);  // fully transparent blue is all zero
  EXPECT_EQ(px[3], 0x40404040u);  // white at alpha 64
}

TEST(Picture, JpegDecodesOpaqueRgb) {
  TPicture p;
  ASSERT_TRUE(p.LoadFromMemory(kJpeg16x8));
  ASSERT_EQ(p.Width(), 16);
  ASSERT_EQ(p.Height(), 8);
  std::uint32_t top = p.Pixels()[0], bottom = p.Pixels()[7 * 16];
  EXPECT_EQ(top >> 24, 0xFFu);
  EXPECT_NEAR(Channel(top, 16), 200, 4);
  EXPECT_NEAR(Channel(top, 8), 30, 4);
  EXPECT_NEAR(Channel(top, 0), 60, 4);
  EXPECT_NEAR(Channel(bottom, 16), 20, 4);
  EXPECT_NEAR(Channel(bottom, 8), 90, 4);
  EXPECT_NEAR(Channel(bottom, 0), 200, 4);
}

// Each of these leaves the picture empty, including one loaded before.
TEST(Picture, BadDataLeavesThePictureEmpty) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases;
  for (std::size_t n : {0, 4, 8, 20, 33, 45, 55, 62})
    cases.emplace_back("png cut at " + std::to_string(n), Copy(Prefix(kPng2x2, n)));
  for (std::size_t n : {std::size_t{2}, std::size_t{3}, std::size_t{20}, std::size_t{100}, std::size_t{160}, std::size_t{200}, sizeof kJpeg16x8 - 2})
    cases.emplace_back("jpeg cut at " + std::to_string(n), Copy(Prefix(kJpeg16x8, n)));
  {
    auto bad = Copy(kPng2x2);
    bad[45] ^= 0xFF;  // inside the compressed data: CRC and inflate fail
    cases.emplace_back("png with a damaged data chunk", bad);
  }
  {
    auto bad = Copy(kPng2x2);
    bad[16] = 0x7F;  // width of 2^31: refused before any allocation
    cases.emplace_back("png with an absurd width", bad);
  }
  {
    // The frame header says 0 lines: libjpeg raises an error (and by default would exit).
    auto bad = Copy(kJpeg16x8);
    for (std::size_t i = 0; i + 1 < bad.size(); ++i)
      if (bad[i] == 0xFF && bad[i + 1] == 0xC0) {
        bad[i + 5] = 0;
        bad[i + 6] = 0;
        break;
      }
    cases.emplace_back("jpeg with zero height", bad);
  }
  {
    auto bad = Copy(kJpeg16x8);
    for (std::size_t i = bad.size() / 2; i < bad.size() - 2; ++i) bad[i] = 0xFF;
    cases.emplace_back("jpeg with a corrupt scan", bad);
  }
  cases.emplace_back("text", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'});

  for (auto& [name, data] : cases) {
    SCOPED_TRACE(name);
    TPicture p;
    p.Assign(TBitmapData{1, 1, {0xFFFFFFFFu}});
    EXPECT_FALSE(p.LoadFromMemory(data));
    EXPECT_TRUE(p.Empty());
    EXPECT_EQ(p.Width(), 0);
  }
}

TEST(Picture, AssignRefusesPixelsThatDoNotMatchTheSize) {
  TPicture p;
  int changes = 0;
  p.OnChange = [&] { ++changes; };
  p.Assign(TBitmapData{2, 2, {1, 2, 3}});
  EXPECT_TRUE(p.Empty());
  p.Assign(TBitmapData{1, 2, {1, 2}});
  EXPECT_FALSE(p.Empty());
  TPicture copy(p);
  EXPECT_EQ(copy.Height(), 2);
  EXPECT_FALSE(copy.OnChange);  // the handler belongs to the original
  EXPECT_EQ(changes, 2);
}

// The system's decoder, counting its calls.
class TCountingDecoder final : public IPictureDecoder {
 public:
  bool Decode(std::span<const std::uint8_t> data, TBitmapData& out) const override {
    ++Calls;
    return SystemPictureDecoder().Decode(data, out);
  }
  mutable int Calls = 0;
};

TEST(Picture, LoadOnDemandDecodesOnceAtTheFirstQuestion) {
  TCountingDecoder decoder;
  TPicture p;
  p.Assign(TBitmapData{1, 1, {0xFFFFFFFFu}});
  int changes = 0;
  p.OnChange = [&] { ++changes; };
  const std::uint64_t before = p.Generation();
  p.LoadOnDemand(kPng2x2, decoder);
  EXPECT_EQ(decoder.Calls, 0);
  EXPECT_EQ(changes, 1);  // reported at the load, so an image re-sizes then
  EXPECT_NE(p.Generation(), before);
  const std::uint64_t loaded = p.Generation();

  EXPECT_EQ(p.Width(), 2);
  EXPECT_EQ(decoder.Calls, 1);
  TPicture now;
  ASSERT_TRUE(now.LoadFromMemory(kPng2x2));
  EXPECT_EQ(p.Data().Pixels, now.Data().Pixels);
  EXPECT_FALSE(p.Empty());
  EXPECT_EQ(decoder.Calls, 1);
  EXPECT_EQ(changes, 1);  // the decode itself changes nothing a reader saw
  EXPECT_EQ(p.Generation(), loaded);
}

// What a pending picture becomes: bad data an empty picture, a copy the same
// pixels, and a later load or clear replaces it without decoding it.
TEST(Picture, PendingPictureIsDecodedOrReplacedAsALoadedOneWould) {
  TCountingDecoder decoder;
  const std::vector<std::uint8_t> text{'h', 'e', 'l', 'l', 'o'};
  TPicture bad;
  bad.Assign(TBitmapData{1, 1, {0xFFFFFFFFu}});
  bad.LoadOnDemand(text, decoder);
  EXPECT_TRUE(bad.Empty());
  EXPECT_EQ(bad.Height(), 0);

  TPicture pending;
  pending.LoadOnDemand(kJpeg16x8, decoder);
  TPicture copy(pending);
  TPicture assigned;
  assigned = pending;
  EXPECT_EQ(copy.Width(), 16);
  EXPECT_EQ(assigned.Height(), 8);
  EXPECT_EQ(copy.Data().Pixels, pending.Data().Pixels);

  const int calls = decoder.Calls;
  TPicture replaced, cleared;
  replaced.LoadOnDemand(kJpeg16x8, decoder);
  replaced.Assign(TBitmapData{1, 2, {1, 2}});
  cleared.LoadOnDemand(kJpeg16x8, decoder);
  cleared.Clear();
  EXPECT_EQ(replaced.Height(), 2);
  EXPECT_TRUE(cleared.Empty());
  EXPECT_EQ(decoder.Calls, calls);
}

TEST(Picture, LoadsFilesThroughThePlatform) {
  platform::fake::TFakePlatform fake;
  platform::TScopedPlatform scoped(fake);
  fake.Files().SetFile(u"..\\img\\p.png", std::string(reinterpret_cast<const char*>(kPng2x2), sizeof kPng2x2));
  fake.Files().SetFile(u"..\\img\\empty.jpg", std::string());
  TPicture p;
  EXPECT_TRUE(p.LoadFromFile(u"..\\img\\p.png"));
  EXPECT_EQ(p.Width(), 2);
  EXPECT_FALSE(p.LoadFromFile(u"..\\img\\missing.jpg"));
  EXPECT_TRUE(p.Empty());
  EXPECT_FALSE(p.LoadFromFile(u"..\\img\\empty.jpg"));
  EXPECT_EQ(fake.Files().OpenFileCount(), 0);
}

TEST(Picture, PremultiplyRoundsToNearest) {
  EXPECT_EQ(PremultiplyPixel(255, 255, 255, 255), 0xFFFFFFFFu);
  EXPECT_EQ(PremultiplyPixel(255, 128, 1, 0), 0u);
  EXPECT_EQ(PremultiplyPixel(255, 128, 1, 128), 0x80804001u);  // 0.502 rounds up
}

TEST(Picture, UnpremultiplyRoundsToNearestAndUndoesPremultiply) {
  EXPECT_EQ(UnpremultiplyPixel(0xFF123456u), 0xFF123456u);  // opaque: unchanged
  EXPECT_EQ(UnpremultiplyPixel(0x00000000u), 0u);
  EXPECT_EQ(UnpremultiplyPixel(0x00FFFFFFu), 0u);             // transparent: no colour left
  EXPECT_EQ(UnpremultiplyPixel(0x80804001u), 0x80FF8002u);    // 1 * 255 / 128 = 1.99 rounds up
  EXPECT_EQ(UnpremultiplyPixel(0x10FF0000u), 0x10FF0000u);    // more colour than alpha: capped
  // Premultiplying the straight pixel gives back every premultiplied one.
  for (std::uint32_t a = 1; a <= 255; ++a)
    for (std::uint32_t c = 0; c <= a; ++c) {
      const std::uint32_t p = (a << 24) | (c << 16) | (c << 8) | (a - c);
      const std::uint32_t s = UnpremultiplyPixel(p);
      ASSERT_EQ(PremultiplyPixel(static_cast<std::uint8_t>(s >> 16), static_cast<std::uint8_t>(s >> 8),
                                 static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s >> 24)),
                p)
          << std::hex << p;
    }
}

}  // namespace
}  // namespace qor::forms
