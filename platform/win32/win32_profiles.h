/*
 * Declares the profile service for initialisation files; the list readers return each key or
 * section name as a separate string.
 */
#pragma once
// Initialisation files read by Windows.
#include <vector>

#include "platform/profile.h"

namespace qor::platform::win32 {

class TWin32Profiles : public TProfileService {
 public:
  rtl::String ReadString(rtl::StringView file, rtl::StringView section, rtl::StringView key,
                         rtl::StringView def) override;
  std::vector<rtl::String> ReadSectionKeys(rtl::StringView file, rtl::StringView section) override;
  std::vector<rtl::String> ReadSectionNames(rtl::StringView file) override;
};

}  // namespace qor::platform::win32
