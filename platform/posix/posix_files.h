#pragma once
// Files of the substitute, with Windows' sharing rules kept by locks.
#include "platform/files.h"

namespace qor::platform::posix {

// errno has no sharing violation: a lock refused at open reports this code.
inline constexpr TSysError kSharingViolation = 100032;

class TPosixFiles : public TFileService, private TUniqueFile::TSource {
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
  TUniqueFile OpenFile(rtl::StringView path, TFileAccess access, TFileCreation creation, bool exclusive,
                       TSysError& error) override;
  std::int64_t Read(const TUniqueFile& file, void* buffer, std::int64_t count) override;
  std::int64_t Write(const TUniqueFile& file, const void* buffer, std::int64_t count) override;
  std::int64_t Seek(const TUniqueFile& file, std::int64_t offset, TFileSeek origin) override;
  bool SetSize(const TUniqueFile& file, std::int64_t size) override;
  bool Flush(const TUniqueFile& file) override;
  rtl::String SysErrorMessage(TSysError error) override;
  TSysError LastError() override;

 private:
  // The descriptor of a file this service opened; -1 for any other owner.
  int Fd(const TUniqueFile& file) const;
  void Close(std::uintptr_t file) noexcept override;
};

}  // namespace qor::platform::posix
