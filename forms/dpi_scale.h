#pragma once
// Layouts are drawn for 96 pixels per inch; a window on a denser display maps
// them to its device pixels with one rounding rule, the same for every size,
// rectangle, font and click:
// - a logical coordinate v lands on device pixel round-half-up(v * Dpi / 96);
// - a rectangle maps its edges, so neighbours stay neighbours;
// - a device pixel belongs to the logical unit whose mapped range covers it, so
//   every click inside a control's device rectangle finds that control.
// At 96 every mapping is the identity.
#include <cstdint>

#include "forms/types.h"

namespace qor::forms {

class TDpiScale {
 public:
  static constexpr int kBaseDpi = 96;

  // Densities below the base, or none given, mean the base.
  constexpr explicit TDpiScale(int dpi = kBaseDpi) : FDpi(dpi < kBaseDpi ? kBaseDpi : dpi) {}

  constexpr int Dpi() const { return FDpi; }
  constexpr bool IsIdentity() const { return FDpi == kBaseDpi; }

  constexpr int ToDevice(int logical) const {
    // floor((2 * v * dpi + 96) / 192): exact for negative coordinates too.
    return static_cast<int>(FloorDiv(2 * std::int64_t{logical} * FDpi + kBaseDpi, 2 * kBaseDpi));
  }
  // The largest logical u whose device start ToDevice(u) is at or before the pixel.
  constexpr int ToLogical(int device) const {
    return static_cast<int>(FloorDiv((2 * std::int64_t{device} + 1) * (kBaseDpi / 2) - 1, FDpi));
  }

  constexpr TPoint ToDevice(TPoint p) const { return {ToDevice(p.X), ToDevice(p.Y)}; }
  constexpr TPoint ToLogical(TPoint p) const { return {ToLogical(p.X), ToLogical(p.Y)}; }
  constexpr TSize ToDevice(TSize s) const { return {ToDevice(s.Width), ToDevice(s.Height)}; }
  constexpr TRect ToDevice(const TRect& r) const {
    return {ToDevice(r.Left), ToDevice(r.Top), ToDevice(r.Right), ToDevice(r.Bottom)};
  }
  // The logical units a device rectangle touches (for repainting what it covers).
  constexpr TRect ToLogicalCover(const TRect& r) const {
    if (r.Empty()) return {};
    return {ToLogical(r.Left), ToLogical(r.Top), ToLogical(r.Right - 1) + 1, ToLogical(r.Bottom - 1) + 1};
  }

  friend constexpr bool operator==(TDpiScale, TDpiScale) = default;

 private:
  static constexpr std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
    const std::int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
  }
  int FDpi;
};

}  // namespace qor::forms
