#pragma once
// The user's and the system's locale settings on Windows.
#include "platform/locale.h"

namespace qor::platform::win32 {

class TWin32Locale : public TLocaleService {
 public:
  rtl::TFormatSettings UserFormatSettings() override;
  rtl::TFormatSettings SystemDefaultFormatSettings() override;
  std::uint32_t UserLocaleId() override;
};

}  // namespace qor::platform::win32
