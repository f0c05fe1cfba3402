/*
 * Logs each shell execution, lets OnExecute look at the call just recorded before returning, and
 * always answers with the test's Result.
 */
#include "platform/fake/fake_shell.h"

namespace qor::platform::fake {

std::intptr_t TFakeShell::Execute(rtl::StringView verb, rtl::StringView file,
                                  const std::optional<rtl::String>& parameters,
                                  const std::optional<rtl::String>& directory, int showCmd) {
  FCalls.push_back({rtl::String(verb), rtl::String(file), parameters, directory, showCmd});
  if (OnExecute) OnExecute(FCalls.back());
  return Result;
}

}  // namespace qor::platform::fake
