#pragma once
// The locale settings of the substitute, from the environment's locale.
#include <string>
#include <string_view>

#include "platform/locale.h"

namespace qor::platform::posix {

class TPosixLocale : public TLocaleService {
 public:
  rtl::TFormatSettings UserFormatSettings() override;
  rtl::TFormatSettings SystemDefaultFormatSettings() override;
  std::uint32_t UserLocaleId() override;

  // The settings for a locale name such as "ru_RU.UTF-8" (built-in tables for
  // Russian and English when the system lacks the locale).
  static rtl::TFormatSettings SettingsForLocale(const std::string& name);
  // From strftime's conversions to the runtime's specifiers.
  static rtl::String StrftimeToPattern(std::string_view format);
};

// The locale name of the environment as setlocale(LC_ALL, "") would choose it for category.
std::string EnvironmentLocale(const char* category);

}  // namespace qor::platform::posix
