/*
 * Implements the file service on Win32: existence checks, copy, delete, rename and
 * attribute-keeping replace by path, and reads, writes, seeks and sizing on files from OpenFile.
 * Each path view is first copied into a String so the system gets a NUL-terminated wide string.
 * Opened files are owners that close with CloseHandle, and Native recovers the handle for each
 * later call. Failures come back as false, -1 or an empty string, and the system code comes from
 * LastError or the error parameter.
 */
#include <windows.h>

#include <vector>

#include "platform/win32/wide.h"
#include "platform/win32/win32_files.h"

namespace qor::platform::win32 {

namespace {
rtl::TDateTime ToDateTime(const SYSTEMTIME& st) {
  rtl::TDateTime d = 0, t = 0;
  rtl::TryEncodeDate(st.wYear, st.wMonth, st.wDay, d);
  rtl::TryEncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, t);
  return d + t;
}
}  // namespace

bool TWin32Files::FileExists(rtl::StringView path) {
  const rtl::String p{path};
  const DWORD a = ::GetFileAttributesW(AsWide(p.c_str()));
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool TWin32Files::DirectoryExists(rtl::StringView path) {
  const rtl::String p{path};
  const DWORD a = ::GetFileAttributesW(AsWide(p.c_str()));
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool TWin32Files::Copy(rtl::StringView source, rtl::StringView dest, bool failIfExists) {
  const rtl::String s{source}, d{dest};
  return ::CopyFileW(AsWide(s.c_str()), AsWide(d.c_str()), failIfExists ? TRUE : FALSE) != 0;
}

bool TWin32Files::Delete(rtl::StringView path) {
  const rtl::String p{path};
  return ::DeleteFileW(AsWide(p.c_str())) != 0;
}

bool TWin32Files::Rename(rtl::StringView from, rtl::StringView to, bool replaceExisting) {
  const rtl::String a{from}, b{to};
  return ::MoveFileExW(AsWide(a.c_str()), AsWide(b.c_str()), replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
}

bool TWin32Files::Replace(rtl::StringView replacement, rtl::StringView replaced) {
  const rtl::String a{replacement}, b{replaced};
  // The attributes of the file being replaced are read before the move, because afterwards the
  // path holds the replacement's attributes.
  const DWORD attributes = ::GetFileAttributesW(AsWide(b.c_str()));
  if (!::MoveFileExW(AsWide(a.c_str()), AsWide(b.c_str()), MOVEFILE_REPLACE_EXISTING)) return false;
  // A read-only file is not replaced at all, so nothing of that kind is carried.
  constexpr DWORD kCarried = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                             FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  // Only when the old target was an existing file are its hidden, system, archive and not-indexed
  // bits copied onto the new file; the new file keeps its other bits.
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    const DWORD now = ::GetFileAttributesW(AsWide(b.c_str()));
    if (now != INVALID_FILE_ATTRIBUTES) ::SetFileAttributesW(AsWide(b.c_str()), (now & ~kCarried) | (attributes & kCarried));
  }
  return true;
}

bool TWin32Files::GetModificationTime(rtl::StringView path, rtl::TDateTime& localTime) {
  const rtl::String p{path};
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(AsWide(p.c_str()), GetFileExInfoStandard, &data)) return false;
  FILETIME local;
  SYSTEMTIME st;
  // The last-write time is stored in UTC, so it is shifted to local time before being split into
  // fields.
  if (!::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !::FileTimeToSystemTime(&local, &st)) return false;
  localTime = ToDateTime(st);
  return true;
}

rtl::String TWin32Files::ProgramPath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    // GetModuleFileNameW returns the full buffer size when it truncates, so the buffer doubles
    // (260, 520, ...) until the name is strictly shorter than the buffer.
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return rtl::String(AsUtf16(buffer.data()), n);
    buffer.resize(buffer.size() * 2);
  }
}

rtl::String TWin32Files::CurrentDirectory() {
  // The size query counts the terminator and the second call does not, so a second result of n or
  // more means the directory changed in between.
  const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {};
  std::vector<wchar_t> buffer(n);
  const DWORD got = ::GetCurrentDirectoryW(n, buffer.data());
  return got == 0 || got >= n ? rtl::String() : rtl::String(AsUtf16(buffer.data()), got);
}

TUniqueFile TWin32Files::OpenFile(rtl::StringView path, TFileAccess access, TFileCreation creation, bool exclusive,
                                  TSysError& error) {
  DWORD desired = access == TFileAccess::Read    ? GENERIC_READ
                  : access == TFileAccess::Write ? GENERIC_WRITE
                                                 : GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  switch (creation) {
    case TFileCreation::CreateAlways:
      disposition = CREATE_ALWAYS;
      // Creating always truncates the file, so write access is added even when Read was requested.
      desired |= GENERIC_WRITE;
      break;
    case TFileCreation::CreateNew:
      disposition = CREATE_NEW;
      break;
    case TFileCreation::OpenExisting:
      disposition = OPEN_EXISTING;
      break;
    case TFileCreation::OpenAlways:
      disposition = OPEN_ALWAYS;
      break;
  }
  const rtl::String p{path};
  // Without exclusive, other opens may read and write the same file; with it, the share mode is
  // zero.
  const HANDLE h = ::CreateFileW(AsWide(p.c_str()), desired, exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = ::GetLastError();
    return {};
  }
  error = 0;
  return Own(h);
}

std::int64_t TWin32Files::Read(const TUniqueFile& file, void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < count) {
    // Each system call moves at most 0x40000000 bytes (1 GiB), which also keeps the count within a
    // DWORD; a 3 GiB request takes three calls.
    const DWORD chunk = static_cast<DWORD>(count - done > 0x40000000 ? 0x40000000 : count - done);
    DWORD got = 0;
    // A failure after some bytes still reports those bytes, and -1 comes only when nothing was
    // read. Zero bytes read means end of file.
    if (!::ReadFile(Native(file), p + done, chunk, &got, nullptr)) return done > 0 ? done : -1;
    if (got == 0) break;
    done += got;
  }
  return done;
}

std::int64_t TWin32Files::Write(const TUniqueFile& file, const void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  const auto* p = static_cast<const char*>(buffer);
  while (done < count) {
    const DWORD chunk = static_cast<DWORD>(count - done > 0x40000000 ? 0x40000000 : count - done);
    DWORD put = 0;
    // A failed or empty write after some bytes reports the partial count, and -1 comes only when
    // nothing was written.
    if (!::WriteFile(Native(file), p + done, chunk, &put, nullptr) || put == 0) return done > 0 ? done : -1;
    done += put;
  }
  return done;
}

std::int64_t TWin32Files::Seek(const TUniqueFile& file, std::int64_t offset, TFileSeek origin) {
  LARGE_INTEGER distance, result;
  distance.QuadPart = offset;
  const DWORD method = origin == TFileSeek::Begin ? FILE_BEGIN : origin == TFileSeek::Current ? FILE_CURRENT : FILE_END;
  if (!::SetFilePointerEx(Native(file), distance, &result, method)) return -1;
  return result.QuadPart;
}

bool TWin32Files::SetSize(const TUniqueFile& file, std::int64_t size) {
  LARGE_INTEGER distance;
  distance.QuadPart = size;
  // Moves the pointer to size and cuts or extends the file there, leaving the pointer at size.
  return ::SetFilePointerEx(Native(file), distance, nullptr, FILE_BEGIN) && ::SetEndOfFile(Native(file));
}

bool TWin32Files::Flush(const TUniqueFile& file) { return ::FlushFileBuffers(Native(file)) != 0; }

// The system's text without the trailing line break and full stop.
rtl::String TWin32Files::SysErrorMessage(TSysError error) {
  wchar_t* buffer = nullptr;
  const DWORD n =
      ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  rtl::String text = n && buffer ? rtl::String(AsUtf16(buffer), n) : rtl::String();
  // FormatMessage allocated the buffer itself, so it is released with LocalFree whether or not any
  // text came out.
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.pop_back();
  return text;
}

TSysError TWin32Files::LastError() { return ::GetLastError(); }

}  // namespace qor::platform::win32
