/*
 * Maps drawing in layout pixels onto a denser window's device canvas and keeps the resampled
 * pictures this needs. TScaledPictures::Get finds a copy by picture generation, source rectangle
 * and target size, and stamps its LastUse from FUses, so the least recently used of kKept entries
 * is the one dropped. DrawPicture either resamples the source part straight to the device size,
 * or, at natural size, resamples the whole picture once and lets the device copy from it unscaled.
 */
#include "forms/scaled_canvas.h"

#include <algorithm>

#include "forms/picture_resample.h"

namespace qor::forms {

const TPicture& TScaledPictures::Get(const TPicture& picture, const TRect& source, TSize size) {
  ++FUses;
  for (auto& kept : FEntries)
    if (kept->Generation == picture.Generation() && kept->Source == source && kept->Size == size) {
      kept->LastUse = FUses;
      return kept->Scaled;
    }
  // Keeps at most kKept entries. A reference handed out earlier for the evicted entry's picture
  // becomes invalid; the others stay put, each in its own allocation.
  if (FEntries.size() >= kKept)
    FEntries.erase(std::min_element(FEntries.begin(), FEntries.end(),
                                    [](const auto& a, const auto& b) { return a->LastUse < b->LastUse; }));
  TEntry& e = *FEntries.emplace_back(std::make_unique<TEntry>());
  e.Generation = picture.Generation();
  e.Source = source;
  e.Size = size;
  e.LastUse = FUses;
  // Only the part drawn is resampled: a stretched picture's source rectangle.
  const TRect part = source.Intersect(TRect{0, 0, picture.Width(), picture.Height()});
  TBitmapData cut;
  if (part == TRect{0, 0, picture.Width(), picture.Height()}) {
    e.Scaled.Assign(ResamplePicture(picture.Data(), size.Width, size.Height));
    return e.Scaled;
  }
  // For example, a 10x10 picture with source {2,3,6,5} gives a 4x2 cut of columns 2 to 5 of rows 3
  // and 4. An empty part leaves cut empty, which resamples to an empty picture.
  if (!part.Empty()) {
    cut.Width = part.Width();
    cut.Height = part.Height();
    cut.Pixels.reserve(std::size_t(cut.Width) * cut.Height);
    for (int y = part.Top; y < part.Bottom; ++y) {
      const std::uint32_t* row = picture.Pixels() + std::size_t(y) * picture.Width();
      cut.Pixels.insert(cut.Pixels.end(), row + part.Left, row + part.Right);
    }
  }
  e.Scaled.Assign(ResamplePicture(cut, size.Width, size.Height));
  return e.Scaled;
}

void TScaledCanvas::DrawPicture(const TPicture& picture, const TRect& source, const TRect& dest) {
  if (picture.Empty() || source.Empty() || dest.Empty()) return;
  const TRect deviceDest = FScale.ToDevice(dest);
  if (source.Width() != dest.Width() || source.Height() != dest.Height()) {
    // Stretched: the source part resampled straight to the device size.
    const TPicture& scaled = FPictures.Get(picture, source, TSize{deviceDest.Width(), deviceDest.Height()});
    FDevice.DrawPicture(scaled, TRect{0, 0, scaled.Width(), scaled.Height()}, deviceDest);
    return;
  }
  // Drawn at its own size: the whole picture at the scale, and the part of it
  // that starts where the source starts, as large as the device destination.
  const TPicture& scaled =
      FPictures.Get(picture, TRect{0, 0, picture.Width(), picture.Height()}, FScale.ToDevice(TSize{picture.Width(), picture.Height()}));
  // Sized as deviceDest, so source and destination match and the device does not scale a second
  // time.
  const TRect deviceSource =
      Bounds(FScale.ToDevice(source.Left), FScale.ToDevice(source.Top), deviceDest.Width(), deviceDest.Height());
  FDevice.DrawPicture(scaled, deviceSource, deviceDest);
}

void TScaledCanvas::DrawText(const IFont& font, TColor color, const TRect& rect, rtl::StringView text,
                             unsigned flags) {
  FDevice.DrawText(FFontAt(font), color, FScale.ToDevice(rect), text, flags);
}

}  // namespace qor::forms
