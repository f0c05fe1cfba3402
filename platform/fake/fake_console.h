#pragma once
// The fake console: what was written, kept.
#include <string>
#include <string_view>

#include "platform/console.h"

namespace qor::platform::fake {

class TFakeConsole : public TConsoleService {
 public:
  bool ConsoleProgram = true;
  std::string LineEnd = "\r\n";
  std::string Output;  // bytes written, line ends included
  int Flushes = 0;

  bool IsConsoleProgram() override { return ConsoleProgram; }
  void Write(std::string_view bytes) override { Output.append(bytes); }
  void WriteLineEnd() override { Output.append(LineEnd); }
  void Flush() override { ++Flushes; }
};

}  // namespace qor::platform::fake
