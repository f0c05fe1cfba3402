#pragma once
// The fake code pages, from built-in tables.
#include <string>

#include "platform/codepage.h"

namespace qor::platform::fake {

// Code pages 1251, 1252, 866, 437 and 65001 from built-in tables.
class TFakeCodePages : public TCodePageService {
 public:
  unsigned Ansi = 1251;
  unsigned Oem = 866;

  unsigned AnsiCodePage() override { return Ansi; }
  unsigned OemCodePage() override { return Oem; }
  std::string FromUnicode(unsigned codePage, rtl::StringView text, bool* usedDefault = nullptr) override;
  rtl::String ToUnicode(unsigned codePage, std::string_view bytes) override;
};

}  // namespace qor::platform::fake
