/*
 * A fake locale service that returns copies of its public User and System settings and its
 * LocaleId, so a test can change any of them between calls.
 */
#pragma once
// The fake locale settings.
#include <cstdint>

#include "platform/locale.h"

namespace qor::platform::fake {

class TFakeLocale : public TLocaleService {
 public:
  TFakeLocale();
  rtl::TFormatSettings User;
  rtl::TFormatSettings System;
  std::uint32_t LocaleId = 0x0419;

  rtl::TFormatSettings UserFormatSettings() override { return User; }
  rtl::TFormatSettings SystemDefaultFormatSettings() override { return System; }
  std::uint32_t UserLocaleId() override { return LocaleId; }
};

}  // namespace qor::platform::fake
