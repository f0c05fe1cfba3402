/*
 * Declares the Windows shell service; Execute returns ShellExecuteW's result as an integer, where
 * 32 or less means failure.
 */
#pragma once
// The shell's "open" on Windows.
#include "platform/shell.h"

namespace qor::platform::win32 {

class TWin32Shell : public TShellService {
 public:
  std::intptr_t Execute(rtl::StringView verb, rtl::StringView file, const std::optional<rtl::String>& parameters,
                        const std::optional<rtl::String>& directory, int showCmd) override;
};

}  // namespace qor::platform::win32
