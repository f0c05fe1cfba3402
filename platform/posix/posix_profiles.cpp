// Initialisation files read with the shared profile rules.
#include "platform/posix/posix_profiles.h"
#include "platform/profile_parser.h"
#include "platform/posix/posix_util.h"

namespace qor::platform::posix {

namespace {
// Reads the whole file and parses it with the shared profile rules, decoding its bytes through the
// ANSI code page. A file that cannot be opened or read yields an empty TProfileData, so each
// reader below then finds no sections or keys.
TProfileData LoadProfile(TCodePageService& codePages, rtl::StringView file) {
  const std::optional<std::string> bytes = ReadWholeFile(FsPath(file));
  if (!bytes) return {};
  return ParseProfile(*bytes, [&codePages](std::string_view s) { return codePages.AnsiToUnicode(s); });
}
}  // namespace

rtl::String TPosixProfiles::ReadString(rtl::StringView file, rtl::StringView section, rtl::StringView key,
                                       rtl::StringView def) {
  // The file is loaded and parsed again on every call; nothing is kept between calls. A missing
  // file, section or key all give def.
  const TProfileData data = LoadProfile(FCodePages, file);
  const rtl::String* value = data.FindValue(section, key);
  return value ? *value : rtl::String(def);
}

std::vector<rtl::String> TPosixProfiles::ReadSectionKeys(rtl::StringView file, rtl::StringView section) {
  const TProfileData data = LoadProfile(FCodePages, file);
  return data.KeyNames(section);
}

// An unreadable file gives an empty list.
std::vector<rtl::String> TPosixProfiles::ReadSectionNames(rtl::StringView file) {
  const TProfileData data = LoadProfile(FCodePages, file);
  return data.SectionNames();
}

}  // namespace qor::platform::posix
