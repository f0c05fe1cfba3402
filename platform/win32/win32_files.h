/*
 * Declares the Win32 file service. It inherits a kernel handle source privately, so only its own
 * methods can wrap a HANDLE into a file owner or read one back.
 */
#pragma once
// Files on Windows.
#include "platform/files.h"
#include "platform/win32/win32_handles.h"

namespace qor::platform::win32 {

// Through the private base, the owners handed out close with CloseHandle, and Native yields null
// for an empty owner or one from another service.
class TWin32Files : public TFileService, private TKernelHandleSource<TFileKind> {
 public:
  bool FileExists(rtl::StringView path) override;
  bool DirectoryExists(rtl::StringView path) override;
  bool Copy(rtl::StringView source, rtl::StringView dest, bool failIfExists) override;
  bool Delete(rtl::StringView path) override;
  bool Rename(rtl::StringView from, rtl::StringView to, bool replaceExisting) override;
  bool Replace(rtl::StringView replacement, rtl::StringView replaced) override;
  bool GetModificationTime(rtl::StringView path, rtl::TDateTime& localTime) override;
  rtl::String ProgramPath() override;
  rtl::String CurrentDirectory() override;
  // error receives the system code on failure and 0 on success.
  TUniqueFile OpenFile(rtl::StringView path, TFileAccess access, TFileCreation creation, bool exclusive,
                       TSysError& error) override;
  // Read may return fewer bytes than asked at end of file.
  std::int64_t Read(const TUniqueFile& file, void* buffer, std::int64_t count) override;
  std::int64_t Write(const TUniqueFile& file, const void* buffer, std::int64_t count) override;
  std::int64_t Seek(const TUniqueFile& file, std::int64_t offset, TFileSeek origin) override;
  bool SetSize(const TUniqueFile& file, std::int64_t size) override;
  bool Flush(const TUniqueFile& file) override;
  rtl::String SysErrorMessage(TSysError error) override;
  TSysError LastError() override;
};

}  // namespace qor::platform::win32
