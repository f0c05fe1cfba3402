#include "forms/picture_resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qor::forms {
namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
// The first pass keeps this many bits below a channel's unit for the second.
constexpr int kCarryBits = 6;

// Catmull-Rom: a cubic through the samples, zero at every other sample, so a
// picture drawn at its own size comes back unchanged.
double CatmullRom(double t) {
  t = std::fabs(t);
  if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
  if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
  return 0;
}

struct TTap {
  int Index;
  int Weight;  // in units of 1 / kWeightOne
};

// For each of the target's pixels along one axis: the source pixels it reads
// and their weights, which add up to exactly kWeightOne.
std::vector<std::vector<TTap>> AxisTaps(int sourceSize, int targetSize) {
  const double ratio = double(sourceSize) / targetSize;
  const double widen = std::max(1.0, ratio);  // shrinking: average what a pixel covers
  std::vector<std::vector<TTap>> taps(targetSize);
  std::vector<double> weights(sourceSize);
  for (int i = 0; i < targetSize; ++i) {
    const double center = (i + 0.5) * ratio - 0.5;
    const int first = int(std::floor(center - 2 * widen)) + 1;
    const int last = int(std::floor(center + 2 * widen));
    std::fill(weights.begin(), weights.end(), 0.0);
    double sum = 0;
    for (int j = first; j <= last; ++j) {
      const double w = CatmullRom((j - center) / widen);
      weights[std::clamp(j, 0, sourceSize - 1)] += w;  // the edge pixel repeats outwards
      sum += w;
    }
    const int lo = std::clamp(first, 0, sourceSize - 1);
    const int hi = std::clamp(last, 0, sourceSize - 1);
    int total = 0;
    int heaviest = -1;
    for (int j = lo; j <= hi; ++j) {
      const int q = int(std::lround(weights[j] / sum * kWeightOne));
      if (q == 0) continue;
      if (heaviest < 0 || q > taps[i][heaviest].Weight) heaviest = int(taps[i].size());
      taps[i].push_back({j, q});
      total += q;
    }
    taps[i][heaviest].Weight += kWeightOne - total;
  }
  return taps;
}

int Channel(std::uint32_t pixel, int channel) { return int((pixel >> (8 * channel)) & 0xFF); }

}  // namespace

TBitmapData ResamplePicture(const TBitmapData& source, int width, int height) {
  TBitmapData out;
  if (source.Width <= 0 || source.Height <= 0 || width <= 0 || height <= 0 ||
      source.Pixels.size() != std::size_t(source.Width) * source.Height)
    return out;
  out.Width = width;
  out.Height = height;
  out.Opaque = source.Opaque;  // weights add up to one: opaque stays opaque
  if (width == source.Width && height == source.Height) {
    out.Pixels = source.Pixels;
    return out;
  }
  const auto across = AxisTaps(source.Width, width);
  const auto down = AxisTaps(source.Height, height);

  // Across: each source row to the target's width, four channels with carry bits.
  std::vector<std::int32_t> rows(std::size_t(source.Height) * width * 4);
  constexpr int kFirstShift = kWeightBits - kCarryBits;
  for (int y = 0; y < source.Height; ++y) {
    const std::uint32_t* in = &source.Pixels[std::size_t(y) * source.Width];
    std::int32_t* row = &rows[std::size_t(y) * width * 4];
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        std::int32_t sum = 0;
        for (const TTap& tap : across[x]) sum += tap.Weight * Channel(in[tap.Index], c);
        row[x * 4 + c] = (sum + (1 << (kFirstShift - 1))) >> kFirstShift;
      }
  }

  // Down: each target column from those rows, back to eight bits a channel.
  out.Pixels.resize(std::size_t(width) * height);
  constexpr int kSecondShift = kWeightBits + kCarryBits;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int value[4];
      for (int c = 0; c < 4; ++c) {
        std::int64_t sum = 0;
        for (const TTap& tap : down[y]) sum += std::int64_t{tap.Weight} * rows[(std::size_t(tap.Index) * width + x) * 4 + c];
        value[c] = int((sum + (std::int64_t{1} << (kSecondShift - 1))) >> kSecondShift);
      }
      // The cubic overshoots at edges; a premultiplied colour never exceeds its alpha.
      const int alpha = std::clamp(value[3], 0, 255);
      std::uint32_t pixel = std::uint32_t(alpha) << 24;
      for (int c = 0; c < 3; ++c) pixel |= std::uint32_t(std::clamp(value[c], 0, alpha)) << (8 * c);
      out.Pixels[std::size_t(y) * width + x] = pixel;
    }
  return out;
}

}  // namespace qor::forms
