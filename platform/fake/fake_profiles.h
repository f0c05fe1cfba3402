#pragma once
// Initialisation files of the fake files, read with the Windows rules.
#include <vector>

#include "platform/codepage.h"
#include "platform/fake/fake_files.h"
#include "platform/profile.h"

namespace qor::platform::fake {

// Reads the initialisation files of a TFakeFiles with the Windows profile rules.
class TFakeProfiles : public TProfileService {
 public:
  TFakeProfiles(TFakeFiles& files, TCodePageService& codePages) : FFiles(files), FCodePages(codePages) {}
  rtl::String ReadString(rtl::StringView file, rtl::StringView section, rtl::StringView key,
                         rtl::StringView def) override;
  std::vector<rtl::String> ReadSectionKeys(rtl::StringView file, rtl::StringView section) override;
  std::vector<rtl::String> ReadSectionNames(rtl::StringView file) override;

 private:
  TFakeFiles& FFiles;
  TCodePageService& FCodePages;
};

}  // namespace qor::platform::fake
