/*
 * Implements a TStream over a file of the installed platform's file service. The constructor turns
 * the stream mode into access and creation flags and opens once, throwing on failure, so a
 * constructed stream always holds a file. The other methods forward to the service on that handle;
 * Size and SetSize move the position and then restore it.
 */
#include "platform/file_stream.h"

#include "rtl/format.h"

namespace qor::platform {

namespace {
struct TOpenArgs {
  TFileAccess Access;
  TFileCreation Creation;
  // Decides which exception a failed open raises.
  bool Creates;
};

TOpenArgs ArgsOf(TFileStreamMode mode) {
  switch (mode) {
    case TFileStreamMode::Create:
      return {TFileAccess::ReadWrite, TFileCreation::CreateAlways, true};
    case TFileStreamMode::CreateNew:
      return {TFileAccess::ReadWrite, TFileCreation::CreateNew, true};
    case TFileStreamMode::OpenRead:
      return {TFileAccess::Read, TFileCreation::OpenExisting, false};
    case TFileStreamMode::OpenWrite:
      return {TFileAccess::Write, TFileCreation::OpenExisting, false};
    case TFileStreamMode::OpenReadWrite:
      break;
  }
  // OpenReadWrite, and any value outside the enum, opens an existing file for reading and writing
  // without truncating.
  return {TFileAccess::ReadWrite, TFileCreation::OpenExisting, false};
}

TFileSeek SeekOf(rtl::TSeekOrigin origin) {
  switch (origin) {
    case rtl::TSeekOrigin::soBeginning:
      return TFileSeek::Begin;
    case rtl::TSeekOrigin::soCurrent:
      return TFileSeek::Current;
    case rtl::TSeekOrigin::soEnd:
      break;
  }
  // soEnd, and any origin not listed, seeks from the end.
  return TFileSeek::End;
}
}  // namespace

TFileStream::TFileStream(rtl::StringView fileName, TFileStreamMode mode, bool exclusive)
    : FFiles(Platform().Files()), FFileName(fileName) {
  const TOpenArgs args = ArgsOf(mode);
  TSysError error = 0;
  FFile = FFiles.OpenFile(FFileName, args.Access, args.Creation, exclusive, error);
  if (!FFile) {
    const rtl::String text = FFiles.SysErrorMessage(error);
    // The create modes raise EFCreateError; all the open modes raise EFOpenError.
    if (args.Creates) throw rtl::EFCreateError(rtl::Format(u"Cannot create file \"%s\". %s", {FFileName, text}));
    throw rtl::EFOpenError(rtl::Format(u"Cannot open file \"%s\". %s", {FFileName, text}));
  }
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  // A zero or negative count returns before the service is called.
  if (count <= 0) return 0;
  const std::int64_t n = FFiles.Read(FFile, buffer, count);
  // A service failure (-1) reads as 0 bytes, the same as end of file.
  return n < 0 ? 0 : n;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  const std::int64_t n = FFiles.Write(FFile, buffer, count);
  // A failed write also reports 0 bytes moved.
  return n < 0 ? 0 : n;
}

std::int64_t TFileStream::Seek(std::int64_t offset, rtl::TSeekOrigin origin) {
  return FFiles.Seek(FFile, offset, SeekOf(origin));
}

std::int64_t TFileStream::Size() {
  // Finds the size by seeking to the end, then seeks back to the position saved first.
  const std::int64_t position = FFiles.Seek(FFile, 0, TFileSeek::Current);
  const std::int64_t size = FFiles.Seek(FFile, 0, TFileSeek::End);
  FFiles.Seek(FFile, position, TFileSeek::Begin);
  return size;
}

void TFileStream::SetSize(std::int64_t size) {
  // The position is read before resizing because the service leaves it unspecified afterwards.
  const std::int64_t position = FFiles.Seek(FFile, 0, TFileSeek::Current);
  // A negative size raises before the service is called. With the position at 100, size 40 leaves
  // it at 40 and size 200 keeps it at 100.
  if (size < 0 || !FFiles.SetSize(FFile, size)) throw rtl::EStreamError(u"Stream size error");
  // The position stays where it was unless it now lies past the end.
  FFiles.Seek(FFile, position > size ? size : position, TFileSeek::Begin);
}

// Returns the service's answer unchanged.
bool TFileStream::FlushBuffers() { return FFiles.Flush(FFile); }

}  // namespace qor::platform
