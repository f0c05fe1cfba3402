/*
 * Declares one class per platform service interface, each overriding that interface's virtual
 * methods with a Win32 implementation, so the rest of the program calls the interfaces and never
 * names these classes. Several classes also derive privately from TRegKeySource or
 * TKernelHandleSource for one or more handle kinds. Because those bases are private, only the
 * class itself can use them, and callers get no conversion to them. TWin32Sockets is the only
 * class here that declares fields of its own.
 */
#pragma once
// The services of the Win32 platform; CreateSystemPlatform puts them together.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/win32_handles.h"

namespace qor::platform::win32 {

class TWin32Registry : public TRegistryService, private TRegKeySource {
 public:
  TUniqueRegKey OpenKey(TRegRoot root, rtl::StringView path) override;
  bool QueryValue(const TUniqueRegKey& key, rtl::StringView name, TRegValue& value) override;
};

class TWin32Mutexes : public TMutexService, private TKernelHandleSource<TMutexKind> {
 public:
  // The tests show that Create returns a handle even when the name is already taken, and reports
  // that case in lastError as kErrorAlreadyExists, so a caller has to check both.
  TUniqueMutex Create(rtl::StringView name, TSysError& lastError) override;
};

class TWin32Processes : public TProcessService,
                        private TKernelHandleSource<TProcessKind>,
                        private TKernelHandleSource<TThreadKind> {
 public:
  // commandLine is a writable buffer rather than a view, and the caller keeps owning it; the tests
  // pass a zeroed char16_t array that holds the command.
  bool Create(char16_t* commandLine, bool inheritHandles, std::uint32_t creationFlags, const TStartupInfo& startup,
              TProcessInformation& info) override;
  std::uint32_t WaitForInputIdle(const TUniqueProcess& process, std::uint32_t milliseconds) override;
  std::vector<rtl::String> Arguments() override;
};

class TWin32Shell : public TShellService {
 public:
  std::intptr_t Execute(rtl::StringView verb, rtl::StringView file, const std::optional<rtl::String>& parameters,
                        const std::optional<rtl::String>& directory, int showCmd) override;
};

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
  TUniqueFile OpenFile(rtl::StringView path, TFileAccess access, TFileCreation creation, bool exclusive,
                       TSysError& error) override;
  std::int64_t Read(const TUniqueFile& file, void* buffer, std::int64_t count) override;
  std::int64_t Write(const TUniqueFile& file, const void* buffer, std::int64_t count) override;
  std::int64_t Seek(const TUniqueFile& file, std::int64_t offset, TFileSeek origin) override;
  bool SetSize(const TUniqueFile& file, std::int64_t size) override;
  bool Flush(const TUniqueFile& file) override;
  rtl::String SysErrorMessage(TSysError error) override;
  TSysError LastError() override;
};

class TWin32Internet : public TInternetService {
 public:
  bool QueryConnectedState(std::uint32_t& state) override;
  bool SetConnectedState(std::uint32_t state, std::uint32_t flags) override;
};

class TWin32CodePages : public TCodePageService {
 public:
  unsigned AnsiCodePage() override;
  unsigned OemCodePage() override;
  // usedDefault defaults to null, so a caller that passes nothing gets no report through it.
  std::string FromUnicode(unsigned codePage, rtl::StringView text, bool* usedDefault = nullptr) override;
  rtl::String ToUnicode(unsigned codePage, std::string_view bytes) override;
};

class TWin32Profiles : public TProfileService {
 public:
  rtl::String ReadString(rtl::StringView file, rtl::StringView section, rtl::StringView key,
                         rtl::StringView def) override;
  std::vector<rtl::String> ReadSectionKeys(rtl::StringView file, rtl::StringView section) override;
  std::vector<rtl::String> ReadSectionNames(rtl::StringView file) override;
};

class TWin32Clock : public TClockService {
 public:
  std::uint32_t TickCount() override;
  std::uint32_t ProcessId() override;
  rtl::TDateTime Now() override;
};

class TWin32Console : public TConsoleService {
 public:
  bool IsConsoleProgram() override;
  void Write(std::string_view bytes) override;
  // A line end is always the two bytes CR LF, sent through the same Write as the text; Flush has
  // nothing to do after it.
  void WriteLineEnd() override { Write("\r\n"); }
  void Flush() override {}
};

class TWin32Locale : public TLocaleService {
 public:
  rtl::TFormatSettings UserFormatSettings() override;
  rtl::TFormatSettings SystemDefaultFormatSettings() override;
  std::uint32_t UserLocaleId() override;
};

class TWin32Sockets : public TSocketService {
 public:
  // Destruction calls Cleanup, so a started service gives the socket library back without its
  // owner calling Cleanup; a later Cleanup finds FLibrary null and returns.
  ~TWin32Sockets() override { Cleanup(); }
  bool Startup() override;
  void Cleanup() override;

 private:
  // Non-null from a successful load in Startup until Cleanup frees it.
  HMODULE FLibrary = nullptr;
  // True only after WSAStartup succeeded; it tells Cleanup whether WSACleanup is owed, and it
  // makes a second Startup return at once.
  bool FStarted = false;
};

}  // namespace qor::platform::win32
