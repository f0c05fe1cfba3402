#pragma once
// Decoded pictures: 32-bit premultiplied ARGB pixels (0xAARRGGBB in a uint32, rows
// top-down, no padding), the layout cairo's ARGB32 and a Windows BGRA DIB share.
// A file or buffer that cannot be decoded leaves the picture empty: the same as a
// missing picture, never an error.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "rtl/strings.h"

namespace qor::forms {

struct TBitmapData {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;  // Width * Height, premultiplied
  // Set by a decoder that knows every pixel's alpha is 255 (a JPEG): such a
  // picture can be copied instead of blended. False only means "not known".
  bool Opaque = false;
};

// Decodes a whole encoded file held in memory. The build picks the implementation
// (libpng/libjpeg where they exist; elsewhere another backend). Must never end
// the process or throw for bad data: it returns false and leaves out empty.
class IPictureDecoder {
 public:
  virtual ~IPictureDecoder() = default;
  virtual bool Decode(std::span<const std::uint8_t> data, TBitmapData& out) const = 0;
};
// The decoder the build selected.
const IPictureDecoder& SystemPictureDecoder();

class TPictureDecoding;

class TPicture {
 public:
  TPicture() = default;
  // Copies the pixels (or the data still to decode), not the change handler. A
  // decoding already started is finished first.
  TPicture(const TPicture& o) { CopyFrom(o); }
  TPicture& operator=(const TPicture& o);
  ~TPicture();
  // Each of these finishes a decoding still to do first.
  bool Empty() const { return Decoded().Width <= 0 || Decoded().Height <= 0; }
  int Width() const { return Decoded().Width; }
  int Height() const { return Decoded().Height; }
  const std::uint32_t* Pixels() const { return Decoded().Pixels.data(); }
  const TBitmapData& Data() const { return Decoded(); }

  // Each returns whether a picture was decoded; on failure the picture is empty.
  bool LoadFromMemory(std::span<const std::uint8_t> data);
  bool LoadFromMemory(std::span<const std::uint8_t> data, const IPictureDecoder& decoder);
  // Keeps data, which must outlive the picture (an embedded asset), and decodes
  // it with the system's decoder when the picture is first asked for its size or
  // pixels: a picture that is never shown costs no decoding at start-up. The
  // outcome is that of LoadFromMemory; OnChange is reported now, not at the decode.
  void LoadOnDemand(std::span<const std::uint8_t> data);
  // The same with a decoder of the caller's, which must outlive the picture too.
  void LoadOnDemand(std::span<const std::uint8_t> data, const IPictureDecoder& decoder);
  // As LoadOnDemand, but the decoding starts at once on the pictures' worker
  // thread, for a picture shown in the first frame: it decodes while the window
  // is being made. The first question waits for it (or decodes here if the
  // worker has not begun it).
  void LoadInBackground(std::span<const std::uint8_t> data);
  void LoadInBackground(std::span<const std::uint8_t> data, const IPictureDecoder& decoder);
  // A Windows or POSIX path; "\" separators work on every platform.
  bool LoadFromFile(rtl::StringView fileName);
  // Reads the file now and decodes it as LoadInBackground does. Returns whether
  // the file could be read; one that holds no picture gives an empty picture.
  bool LoadFromFileInBackground(rtl::StringView fileName);
  // A decoding started on the worker that nobody has asked for yet: its result
  // may still be on the way, so asking now can wait.
  bool DecodingAhead() const { return FPending != nullptr && FPendingAhead; }
  // Takes decoded pixels; a size that does not match the pixel count empties the picture.
  void Assign(TBitmapData data);
  void Clear();

  // Reported after every load, assignment or clear (the image control re-sizes).
  std::function<void()> OnChange;

  // Identity of the pixels, for caches of converted copies: every load,
  // assignment or clear gives a number no picture had before; a copy shares it.
  // Zero: never loaded.
  std::uint64_t Generation() const { return FGeneration; }

 private:
  void Changed();
  void CopyFrom(const TPicture& o);
  void StartDecoding(std::shared_ptr<TPictureDecoding> decoding, bool ahead);
  // A decoding not yet taken is abandoned (waited for if it has begun).
  void DropPending();
  const TBitmapData& Decoded() const {
    if (FPending) DecodePending();
    return FData;
  }
  void DecodePending() const;
  // Decoded on first use; both change only as the picture's content is settled.
  mutable TBitmapData FData;
  mutable std::shared_ptr<TPictureDecoding> FPending;
  bool FPendingAhead = false;
  std::uint64_t FGeneration = 0;
};

// Premultiplies one straight-alpha pixel.
constexpr std::uint32_t PremultiplyPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  auto mul = [a](std::uint8_t c) -> std::uint32_t { return (c * a + 127) / 255; };
  return (std::uint32_t{a} << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

// The straight-alpha form of one premultiplied pixel, for the system's icons and
// pixbufs; a fully transparent pixel becomes 0.
constexpr std::uint32_t UnpremultiplyPixel(std::uint32_t pixel) {
  const std::uint32_t a = pixel >> 24;
  auto straight = [a](std::uint32_t c) -> std::uint32_t { return a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
  return (a << 24) | (straight((pixel >> 16) & 0xFF) << 16) | (straight((pixel >> 8) & 0xFF) << 8) |
         straight(pixel & 0xFF);
}

}  // namespace qor::forms
