/*
 * Holds a profile service that reads initialisation files; its only state is a reference to the
 * code-page service that decodes each file's bytes, so one instance serves any number of files.
 */
#pragma once
// Initialisation files read by the substitute with the Windows rules.
#include <vector>

#include "platform/codepage.h"
#include "platform/profile.h"

namespace qor::platform::posix {

class TPosixProfiles : public TProfileService {
 public:
  explicit TPosixProfiles(TCodePageService& codePages) : FCodePages(codePages) {}
  rtl::String ReadString(rtl::StringView file, rtl::StringView section, rtl::StringView key,
                         rtl::StringView def) override;
  std::vector<rtl::String> ReadSectionKeys(rtl::StringView file, rtl::StringView section) override;
  std::vector<rtl::String> ReadSectionNames(rtl::StringView file) override;

 private:
  // Not owned: the code-page service must outlive this object.
  TCodePageService& FCodePages;
};

}  // namespace qor::platform::posix
