#pragma once
// Console output of the substitute.
#include <string_view>

#include "platform/console.h"

namespace qor::platform::posix {

class TPosixConsole : public TConsoleService {
 public:
  bool IsConsoleProgram() override;
  void Write(std::string_view bytes) override;
  void WriteLineEnd() override { Write("\n"); }
  void Flush() override {}
};

}  // namespace qor::platform::posix
