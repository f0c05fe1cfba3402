#pragma once
// The console of a Windows program.
#include <string_view>

#include "platform/console.h"

namespace qor::platform::win32 {

class TWin32Console : public TConsoleService {
 public:
  bool IsConsoleProgram() override;
  void Write(std::string_view bytes) override;
  void WriteLineEnd() override { Write("\r\n"); }
  void Flush() override {}
};

}  // namespace qor::platform::win32
