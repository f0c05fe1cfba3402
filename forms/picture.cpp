/*
 * TPicture keeps either decoded pixels in FData or, in FPending, a decoding not yet taken, and
 * every read goes through Decoded, which takes that decoding's result the first time it is needed.
 * Every load, assignment and clear first drops any pending decoding, then sets new content, then
 * calls Changed. Changed gives the picture a fresh generation from a counter shared by all
 * pictures and reports OnChange. File loads read the whole file first, then either decode it at
 * once or hand the bytes to a decoding that owns them.
 */
#include "forms/picture.h"

#include <atomic>
#include <limits>

#include "forms/picture_decoding.h"
#include "platform/file_stream.h"

namespace qor::forms {

namespace {
// Larger files are not pictures we make or ship; refusing them keeps a bad file
// from exhausting memory.
constexpr std::int64_t kMaxPictureFile = 256 * 1024 * 1024;

// Pre-incremented, so the first generation handed out is 1 and zero keeps meaning "never loaded".
std::atomic<std::uint64_t> GLastGeneration{0};
}  // namespace

TPicture::~TPicture() { DropPending(); }

void TPicture::CopyFrom(const TPicture& o) {
  // Only a decoding nobody has begun, on borrowed data, is duplicated: the copy decodes the same
  // bytes on its own. Any other case calls o.Decoded(), which finishes o's decoding first and may
  // wait for the worker.
  if (o.FPending && o.FPending->Shareable()) {
    FData = TBitmapData{};
    FPending = std::make_shared<TPictureDecoding>(o.FPending->Data(), o.FPending->Decoder());
    FPendingAhead = false;
  } else {
    FData = o.Decoded();
  }
  // The generation is shared, not renewed, and Changed is not called here, so copy construction
  // reports nothing.
  FGeneration = o.FGeneration;  // the same pixels
}

TPicture& TPicture::operator=(const TPicture& o) {
  if (this != &o) {
    // The old decoding is abandoned, or waited for if it is running, before FPending is
    // overwritten.
    DropPending();
    CopyFrom(o);
    if (OnChange) OnChange();
  }
  return *this;
}

void TPicture::DropPending() {
  if (!FPending) return;
  FPending->Abandon();
  FPending.reset();
}

void TPicture::Changed() {
  FGeneration = ++GLastGeneration;
  if (OnChange) OnChange();
}

void TPicture::Assign(TBitmapData data) {
  DropPending();
  // The product is taken in size_t so that large sides such as 70000 × 70000 do not overflow int.
  // A short pixel vector gives an empty picture.
  bool valid = data.Width > 0 && data.Height > 0 &&
               data.Pixels.size() == static_cast<std::size_t>(data.Width) * static_cast<std::size_t>(data.Height);
  FData = valid ? std::move(data) : TBitmapData{};
  Changed();
}

void TPicture::Clear() {
  DropPending();
  FData = TBitmapData{};
  Changed();
}

bool TPicture::LoadFromMemory(std::span<const std::uint8_t> data) {
  return LoadFromMemory(data, SystemPictureDecoder());
}

bool TPicture::LoadFromMemory(std::span<const std::uint8_t> data, const IPictureDecoder& decoder) {
  Assign(DecodeOrEmpty(data, decoder));
  return !Empty();
}

void TPicture::LoadOnDemand(std::span<const std::uint8_t> data) { LoadOnDemand(data, SystemPictureDecoder()); }

void TPicture::LoadOnDemand(std::span<const std::uint8_t> data, const IPictureDecoder& decoder) {
  StartDecoding(std::make_shared<TPictureDecoding>(data, decoder), false);
}

void TPicture::LoadInBackground(std::span<const std::uint8_t> data) {
  LoadInBackground(data, SystemPictureDecoder());
}

void TPicture::LoadInBackground(std::span<const std::uint8_t> data, const IPictureDecoder& decoder) {
  StartDecoding(std::make_shared<TPictureDecoding>(data, decoder), true);
}

void TPicture::StartDecoding(std::shared_ptr<TPictureDecoding> decoding, bool ahead) {
  DropPending();
  FData = TBitmapData{};
  FPending = std::move(decoding);
  // True only when the worker accepted the decoding. When no thread could start, the first read
  // decodes it on its own thread.
  FPendingAhead = ahead && TPictureDecoding::StartAhead(FPending);
  // OnChange fires now, before any pixels exist.
  Changed();
}

void TPicture::DecodePending() const {
  // Moving out of FPending clears it before Take runs, so later reads find no pending decoding.
  // The local owner keeps the decoding alive while Take waits.
  const std::shared_ptr<TPictureDecoding> decoding = std::move(FPending);
  FData = decoding->Take();
}

namespace {

// The whole file, or false when it is missing, unreadable, empty or too large.
bool ReadPictureFile(rtl::StringView fileName, std::vector<std::uint8_t>& bytes) {
  try {
    platform::TFileStream stream(fileName, platform::TFileStreamMode::OpenRead);
    std::int64_t size = stream.Size();
    // A file of zero bytes, or one over kMaxPictureFile, is refused before any buffer is
    // allocated.
    if (size <= 0 || size > kMaxPictureFile) return false;
    bytes.resize(static_cast<std::size_t>(size));
    std::int64_t got = 0;
    while (got < size) {
      std::int64_t n = stream.Read(bytes.data() + got, size - got);
      // A read of zero or fewer bytes ends the loop. The buffer is then cut to what arrived, and
      // the decoder judges the shorter data.
      if (n <= 0) break;
      got += n;
    }
    bytes.resize(static_cast<std::size_t>(got));
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

bool TPicture::LoadFromFile(rtl::StringView fileName) {
  std::vector<std::uint8_t> bytes;
  if (!ReadPictureFile(fileName, bytes)) {
    Clear();  // as for a missing picture
    return false;
  }
  return LoadFromMemory(bytes);
}

bool TPicture::LoadFromFileInBackground(rtl::StringView fileName) {
  std::vector<std::uint8_t> bytes;
  if (!ReadPictureFile(fileName, bytes)) {
    Clear();
    return false;
  }
  const IPictureDecoder& decoder = SystemPictureDecoder();
  // The bytes move into the decoding itself, because the local vector dies on return. Such a
  // decoding is never Shareable, so copies of this picture decode it fully.
  StartDecoding(std::make_shared<TPictureDecoding>(std::span<const std::uint8_t>(), decoder, std::move(bytes)), true);
  return true;
}

}  // namespace qor::forms
