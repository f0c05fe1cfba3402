/*
 * Implements the in-memory file service. Files live in FFiles under a normalised key, open handles
 * live in FOpen with their own position, and FOrder records first-write order for FileNames.
 * Failing calls store a Windows error code in FLastError through Fail and return false or -1.
 * Delete and Rename refuse any name with an open handle, so an open handle's key stays in FFiles
 * until it is closed.
 */
#include <algorithm>
#include <cstring>

#include "platform/fake/fake_files.h"
#include "platform/mutex.h"  // kErrorAccessDenied, kErrorAlreadyExists

namespace qor::platform::fake {

// Upper-cases the path, turns '/' into '\' and drops trailing separators, keeping at least one
// character. "c:/cd/bin/" and "C:\CD\BIN" share one key, and "\" stays "\".
rtl::String TFakeFiles::Key(rtl::StringView path) {
  rtl::String k = rtl::UpperCase(path);
  std::replace(k.begin(), k.end(), u'/', u'\\');
  while (k.size() > 1 && k.back() == u'\\') k.pop_back();
  return k;
}

// Returns false so callers can write "return Fail(code)"; the int64 methods use the comma operator
// to return -1 instead.
bool TFakeFiles::Fail(TSysError error) {
  FLastError = error;
  return false;
}

// A new key keeps this spelling as its name and joins FOrder. An existing key keeps its first
// name, its place in FOrder, its read-only flag and its flush count; only the data and time are
// replaced.
void TFakeFiles::SetFile(rtl::StringView path, std::string bytes, rtl::TDateTime modified) {
  const rtl::String k = Key(path);
  auto [it, inserted] = FFiles.try_emplace(k);
  if (inserted) {
    it->second.Name = rtl::String(path);
    FOrder.push_back(k);
  }
  it->second.Data = std::move(bytes);
  it->second.Modified = modified;
}

void TFakeFiles::AddDirectory(rtl::StringView path) { FDirectories.insert(Key(path)); }

std::optional<std::string> TFakeFiles::Contents(rtl::StringView path) const {
  auto it = FFiles.find(Key(path));
  if (it == FFiles.end()) return std::nullopt;
  return it->second.Data;
}

// FOrder can still hold keys that Delete or Rename removed from FFiles, and those keys are skipped
// here.
std::vector<rtl::String> TFakeFiles::FileNames() const {
  std::vector<rtl::String> names;
  for (const rtl::String& k : FOrder) {
    auto it = FFiles.find(k);
    if (it != FFiles.end()) names.push_back(it->second.Name);
  }
  return names;
}

void TFakeFiles::SetReadOnly(rtl::StringView path, bool readOnly) {
  auto it = FFiles.find(Key(path));
  if (it != FFiles.end()) it->second.ReadOnly = readOnly;
}

int TFakeFiles::FlushCount(rtl::StringView path) const {
  auto it = FFiles.find(Key(path));
  return it == FFiles.end() ? 0 : it->second.Flushes;
}

bool TFakeFiles::FileExists(rtl::StringView path) { return FFiles.contains(Key(path)); }

// A folder exists if it was added or if some file's key continues with '\' after it. A file
// C:\CD\BIN\X makes C:\cd and C:\cd\bin exist, but not C:\c.
bool TFakeFiles::DirectoryExists(rtl::StringView path) {
  const rtl::String k = Key(path);
  if (FDirectories.contains(k)) return true;
  for (const auto& [name, file] : FFiles)
    if (name.size() > k.size() && name.compare(0, k.size(), k) == 0 && name[k.size()] == u'\\') return true;
  return false;
}

// Only exclusive handles on the source or destination block a copy. Overwriting keeps the
// destination's name spelling and flush count and takes the source's data and time.
bool TFakeFiles::Copy(rtl::StringView source, rtl::StringView dest, bool failIfExists) {
  auto src = FFiles.find(Key(source));
  if (src == FFiles.end()) return Fail(kErrorFileNotFound);
  const rtl::String k = Key(dest);
  for (const auto& [h, open] : FOpen)
    if ((open.Key == k || open.Key == src->first) && open.Exclusive) return Fail(kErrorSharingViolation);
  auto dst = FFiles.find(k);
  if (dst != FFiles.end()) {
    if (failIfExists) return Fail(kErrorFileExists);
    if (dst->second.ReadOnly) return Fail(kErrorAccessDenied);
  }
  const TFile copy = src->second;
  SetFile(dest, copy.Data, copy.Modified);
  return true;
}

// Read-only is checked before open handles, so a read-only open file reports access denied. Any
// handle, exclusive or not, blocks the delete, and FOrder is left unchanged.
bool TFakeFiles::Delete(rtl::StringView path) {
  const rtl::String k = Key(path);
  auto it = FFiles.find(k);
  if (it == FFiles.end()) return Fail(kErrorFileNotFound);
  if (it->second.ReadOnly) return Fail(kErrorAccessDenied);
  for (const auto& [h, open] : FOpen)
    if (open.Key == k) return Fail(kErrorSharingViolation);
  FFiles.erase(it);
  return true;
}

bool TFakeFiles::Replace(rtl::StringView replacement, rtl::StringView replaced) {
  return Rename(replacement, replaced, true);
}

// Any handle on either name blocks the rename, exclusive or not. Renaming to the same key then
// succeeds and changes nothing, not even the name's spelling. The moved file takes the new
// spelling and goes to the end of FOrder if its key is new there.
bool TFakeFiles::Rename(rtl::StringView from, rtl::StringView to, bool replaceExisting) {
  const rtl::String kFrom = Key(from), kTo = Key(to);
  auto src = FFiles.find(kFrom);
  if (src == FFiles.end()) return Fail(kErrorFileNotFound);
  for (const auto& [h, open] : FOpen)
    if (open.Key == kFrom || open.Key == kTo) return Fail(kErrorSharingViolation);
  if (kFrom == kTo) return true;
  auto dst = FFiles.find(kTo);
  if (dst != FFiles.end()) {
    if (!replaceExisting) return Fail(kErrorAlreadyExists);
    if (dst->second.ReadOnly) return Fail(kErrorAccessDenied);
  }
  TFile moved = std::move(src->second);
  FFiles.erase(src);
  moved.Name = rtl::String(to);
  if (std::find(FOrder.begin(), FOrder.end(), kTo) == FOrder.end()) FOrder.push_back(kTo);
  FFiles[kTo] = std::move(moved);
  return true;
}

bool TFakeFiles::GetModificationTime(rtl::StringView path, rtl::TDateTime& localTime) {
  auto it = FFiles.find(Key(path));
  if (it == FFiles.end()) return Fail(kErrorFileNotFound);
  localTime = it->second.Modified;
  return true;
}

// Sharing fails when the file already has a handle and either side asks for exclusivity.
// CreateAlways counts as writing even with read access, so it is refused on a read-only file, and
// it empties an existing file but keeps that file's time.
TUniqueFile TFakeFiles::OpenFile(rtl::StringView path, TFileAccess access, TFileCreation creation, bool exclusive,
                                 TSysError& error) {
  const rtl::String k = Key(path);
  auto fail = [&](TSysError e) {
    FLastError = error = e;
    return TUniqueFile();
  };
  for (const auto& [h, open] : FOpen)
    if (open.Key == k && (open.Exclusive || exclusive)) return fail(kErrorSharingViolation);
  auto it = FFiles.find(k);
  const bool exists = it != FFiles.end();
  const bool writes = access != TFileAccess::Read || creation == TFileCreation::CreateAlways;
  if (exists && creation == TFileCreation::CreateNew) return fail(kErrorFileExists);
  if (exists && it->second.ReadOnly && writes) return fail(kErrorAccessDenied);
  switch (creation) {
    case TFileCreation::CreateNew:
      if (exists) return fail(kErrorFileExists);
      SetFile(path, {});
      break;
    case TFileCreation::CreateAlways:
      if (exists)
        it->second.Data.clear();
      else
        SetFile(path, {});
      break;
    case TFileCreation::OpenExisting:
      if (!exists) return fail(kErrorFileNotFound);
      break;
    case TFileCreation::OpenAlways:
      if (!exists) SetFile(path, {});
      break;
  }
  // Handle values count up from FNext and are never reused; Close only removes the handle from
  // FOpen.
  const std::uintptr_t h = FNext++;
  FOpen[h] = TOpenFile{k, access, exclusive, 0};
  // Success clears the caller's error but leaves FLastError as it was.
  error = 0;
  return Adopt(h);
}

TFakeFiles::TOpenFile* TFakeFiles::Find(const TUniqueFile& file) {
  auto it = FOpen.find(ValueOf(file));
  if (it == FOpen.end()) {
    FLastError = kErrorInvalidHandle;
    return nullptr;
  }
  return &it->second;
}

// A position past the end reads nothing. With 10 bytes, position 8 and count 5 read 2 bytes, while
// position 12 reads 0.
std::int64_t TFakeFiles::Read(const TUniqueFile& file, void* buffer, std::int64_t count) {
  TOpenFile* open = Find(file);
  if (!open) return -1;
  if (open->Access == TFileAccess::Write) return Fail(kErrorAccessDenied), -1;
  const std::string& data = FFiles[open->Key].Data;
  const std::int64_t size = static_cast<std::int64_t>(data.size());
  const std::int64_t n = std::max<std::int64_t>(0, std::min(count, size - open->Position));
  if (n > 0) std::memcpy(buffer, data.data() + open->Position, static_cast<std::size_t>(n));
  open->Position += n;
  return n;
}

// Writing past the end zero-fills the gap: 3 bytes at position 12 of a 10-byte file make it 15
// bytes long, with bytes 10 and 11 zero. FailWrites is checked only after the handle and its
// access pass.
std::int64_t TFakeFiles::Write(const TUniqueFile& file, const void* buffer, std::int64_t count) {
  TOpenFile* open = Find(file);
  if (!open) return -1;
  if (open->Access == TFileAccess::Read) return Fail(kErrorAccessDenied), -1;
  if (FailWrites) return Fail(kErrorWriteFault), -1;
  std::string& data = FFiles[open->Key].Data;
  const auto end = static_cast<std::size_t>(open->Position + count);
  if (data.size() < end) data.resize(end);
  std::memcpy(data.data() + open->Position, buffer, static_cast<std::size_t>(count));
  open->Position += count;
  return count;
}

// Positions past the end are allowed; only a negative result fails, and it leaves the position
// unchanged.
std::int64_t TFakeFiles::Seek(const TUniqueFile& file, std::int64_t offset, TFileSeek origin) {
  TOpenFile* open = Find(file);
  if (!open) return -1;
  const std::int64_t size = static_cast<std::int64_t>(FFiles[open->Key].Data.size());
  const std::int64_t base = origin == TFileSeek::Begin ? 0 : origin == TFileSeek::Current ? open->Position : size;
  if (base + offset < 0) return Fail(kErrorNegativeSeek), -1;
  open->Position = base + offset;
  return open->Position;
}

// Resizing does not move the handle's position, so the position may end up past the new end.
bool TFakeFiles::SetSize(const TUniqueFile& file, std::int64_t size) {
  TOpenFile* open = Find(file);
  if (!open) return false;
  if (open->Access == TFileAccess::Read) return Fail(kErrorAccessDenied);
  FFiles[open->Key].Data.resize(static_cast<std::size_t>(size));
  return true;
}

// Each successful flush adds to the file's count, which FlushCount reports.
bool TFakeFiles::Flush(const TUniqueFile& file) {
  TOpenFile* open = Find(file);
  if (!open) return false;
  if (FailFlush) return Fail(kErrorWriteFault);
  ++FFiles[open->Key].Flushes;
  return true;
}

// Unknown codes fall through to the generic text with the number appended.
rtl::String TFakeFiles::SysErrorMessage(TSysError error) {
  switch (error) {
    case 0: return u"The operation completed successfully";
    case kErrorFileNotFound: return u"The system cannot find the file specified";
    case kErrorPathNotFound: return u"The system cannot find the path specified";
    case kErrorAccessDenied: return u"Access is denied";
    case kErrorInvalidHandle: return u"The handle is invalid";
    case kErrorWriteFault: return u"The system cannot write to the specified device";
    case kErrorSharingViolation: return u"The process cannot access the file because it is being used by another process";
    case kErrorFileExists: return u"The file exists";
    case kErrorNegativeSeek: return u"An attempt was made to move the file pointer before the beginning of the file";
    case kErrorAlreadyExists: return u"Cannot create a file when that file already exists";
    default: break;
  }
  return u"System error.  Code: " + rtl::IntToStr(error);
}

}  // namespace qor::platform::fake
