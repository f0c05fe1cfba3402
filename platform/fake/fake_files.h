/*
 * Declares TFakeFiles, an in-memory TFileService for tests. Setup members seed files, folders,
 * read-only flags and failure switches, and the service overrides then act on that state. As the
 * TUniqueFile::TSource, it releases handles through its private Close, which drops them from the
 * open-file table that OpenFileCount counts.
 */
#pragma once
// The fake files: in memory, with the Windows error codes they report.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

namespace qor::platform::fake {

// Windows error codes the fakes report.
inline constexpr TSysError kErrorFileNotFound = 2;
inline constexpr TSysError kErrorPathNotFound = 3;
inline constexpr TSysError kErrorSharingViolation = 32;
inline constexpr TSysError kErrorFileExists = 80;
inline constexpr TSysError kErrorInvalidHandle = 6;
inline constexpr TSysError kErrorWriteFault = 29;
inline constexpr TSysError kErrorNegativeSeek = 131;

// Files by name, compared case-insensitively with '/' and '\' alike. Folders exist
// when added or when a file lies below them.
class TFakeFiles : public TFileService, private TUniqueFile::TSource {
 public:
  void SetFile(rtl::StringView path, std::string bytes, rtl::TDateTime modified = 0);
  void AddDirectory(rtl::StringView path);
  // The contents, or nullopt when there is no such file.
  std::optional<std::string> Contents(rtl::StringView path) const;
  std::vector<rtl::String> FileNames() const;  // as first written
  // Opens for writing fail with access denied.
  void SetReadOnly(rtl::StringView path, bool readOnly = true);
  // When set, each Write on a valid writable handle fails with kErrorWriteFault and changes
  // nothing.
  bool FailWrites = false;
  // When set, each Flush on a valid handle fails with kErrorWriteFault and is not counted.
  bool FailFlush = false;
  // Zero for a file that does not exist.
  int FlushCount(rtl::StringView path) const;
  // Counts the handles opened and not yet closed.
  int OpenFileCount() const { return static_cast<int>(FOpen.size()); }
  rtl::String ProgramFile = u"C:\\cd\\bin\\nol_cdrun.exe";
  rtl::String CurrentDir = u"C:\\cd\\bin";

  bool FileExists(rtl::StringView path) override;
  bool DirectoryExists(rtl::StringView path) override;
  bool Copy(rtl::StringView source, rtl::StringView dest, bool failIfExists) override;
  bool Delete(rtl::StringView path) override;
  bool Rename(rtl::StringView from, rtl::StringView to, bool replaceExisting) override;
  bool Replace(rtl::StringView replacement, rtl::StringView replaced) override;
  bool GetModificationTime(rtl::StringView path, rtl::TDateTime& localTime) override;
  rtl::String ProgramPath() override { return ProgramFile; }
  rtl::String CurrentDirectory() override { return CurrentDir; }
  TUniqueFile OpenFile(rtl::StringView path, TFileAccess access, TFileCreation creation, bool exclusive,
                       TSysError& error) override;
  std::int64_t Read(const TUniqueFile& file, void* buffer, std::int64_t count) override;
  std::int64_t Write(const TUniqueFile& file, const void* buffer, std::int64_t count) override;
  std::int64_t Seek(const TUniqueFile& file, std::int64_t offset, TFileSeek origin) override;
  bool SetSize(const TUniqueFile& file, std::int64_t size) override;
  bool Flush(const TUniqueFile& file) override;
  rtl::String SysErrorMessage(TSysError error) override;
  TSysError LastError() override { return FLastError; }

 private:
  // Name is the spelling from when the file was first set or last renamed to.
  struct TFile {
    rtl::String Name;
    std::string Data;
    rtl::TDateTime Modified = 0;
    bool ReadOnly = false;
    int Flushes = 0;
  };
  // Key is the normalised name, and Position may lie past the data's end after a seek or a resize.
  struct TOpenFile {
    rtl::String Key;
    TFileAccess Access;
    bool Exclusive;
    std::int64_t Position = 0;
  };
  static rtl::String Key(rtl::StringView path);
  TOpenFile* Find(const TUniqueFile& file);
  bool Fail(TSysError error);
  // Erasing a handle that is not open does nothing.
  void Close(std::uintptr_t file) noexcept override { FOpen.erase(file); }

  // Keyed by Key(path), so lookups ignore case and slash kind.
  std::map<rtl::String, TFile> FFiles;
  // Holds only explicitly added folders; DirectoryExists also infers folders from file keys.
  std::set<rtl::String> FDirectories;
  std::map<std::uintptr_t, TOpenFile> FOpen;
  // Keys in first-write order; entries for deleted or renamed files stay here and FileNames skips
  // them.
  std::vector<rtl::String> FOrder;
  TSysError FLastError = 0;
  // The next handle value; handle values start here and only grow.
  std::uintptr_t FNext = 0x400;
};

}  // namespace qor::platform::fake
