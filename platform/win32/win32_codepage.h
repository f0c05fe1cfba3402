#pragma once
// The ANSI and OEM code pages of Windows.
#include <string>

#include "platform/codepage.h"

namespace qor::platform::win32 {

class TWin32CodePages : public TCodePageService {
 public:
  unsigned AnsiCodePage() override;
  unsigned OemCodePage() override;
  std::string FromUnicode(unsigned codePage, rtl::StringView text, bool* usedDefault = nullptr) override;
  rtl::String ToUnicode(unsigned codePage, std::string_view bytes) override;
};

}  // namespace qor::platform::win32
