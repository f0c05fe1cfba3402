#pragma once
// A paint of the 96-DPI model drawn on a denser window: the window's device
// canvas wrapped so that every rectangle maps by the window's scale, text comes
// in fonts of the scaled height, and pictures come from copies resampled once per
// size and kept between paints.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "forms/dpi_scale.h"
#include "forms/widgetset.h"

namespace qor::forms {

// A window's resampled pictures. Few pictures show at once, so a short list that
// forgets the least recently used beyond a handful is enough.
class TScaledPictures {
 public:
  // The source part of picture at size, made on first use; valid until a later
  // call forgets it (kept are the last few used).
  const TPicture& Get(const TPicture& picture, const TRect& source, TSize size);
  // After a change of scale nothing kept fits any more.
  void Clear() { FEntries.clear(); }
  std::size_t Count() const { return FEntries.size(); }

 private:
  struct TEntry {
    std::uint64_t Generation = 0;
    TRect Source;
    TSize Size;
    TPicture Scaled;
    std::uint64_t LastUse = 0;
  };
  static constexpr std::size_t kKept = 8;
  std::vector<std::unique_ptr<TEntry>> FEntries;  // entries stay put while others come and go
  std::uint64_t FUses = 0;
};

class TScaledCanvas final : public ICanvas {
 public:
  // The same font at the window's scale (its height mapped), realised by the widgetset.
  using TFontAt = std::function<const IFont&(const IFont& font)>;

  TScaledCanvas(ICanvas& device, TDpiScale scale, TScaledPictures& pictures, TFontAt fontAt)
      : FDevice(device), FScale(scale), FPictures(pictures), FFontAt(std::move(fontAt)) {}

  void FillRect(const TRect& rect, TColor color) override { FDevice.FillRect(FScale.ToDevice(rect), color); }
  void DrawPicture(const TPicture& picture, const TRect& source, const TRect& dest) override;
  void DrawText(const IFont& font, TColor color, const TRect& rect, rtl::StringView text, unsigned flags) override;
  void DrawButtonFrame(const TRect& rect, TButtonFrame state) override {
    FDevice.DrawButtonFrame(FScale.ToDevice(rect), state);
  }
  void DrawFocusRect(const TRect& rect) override { FDevice.DrawFocusRect(FScale.ToDevice(rect)); }

 private:
  ICanvas& FDevice;
  TDpiScale FScale;
  TScaledPictures& FPictures;
  TFontAt FFontAt;
};

}  // namespace qor::forms
