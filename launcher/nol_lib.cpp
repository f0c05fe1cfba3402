#include "launcher/nol_lib.h"

#include "platform/platform.h"
#include "rtl/format.h"

namespace qor {

namespace {
// The value Name of Key under Root; false when the key does not open or lacks it.
bool QueryRegValue(platform::TRegRoot Root, rtl::StringView Key, rtl::StringView Name, platform::TRegValue& value) {
  platform::TRegistryService& registry = platform::Platform().Registry();
  const platform::TUniqueRegKey key = registry.OpenKey(Root, Key);
  return key && registry.QueryValue(key, Name, value);
}
}  // namespace

bool RegValueExists(rtl::StringView Name, platform::TRegRoot Root, rtl::StringView Key) {
  platform::TRegValue value;
  return QueryRegValue(Root, Key, Name, value);
}

rtl::String RegReadString(rtl::StringView Name, rtl::StringView Default, platform::TRegRoot Root,
                          rtl::StringView Key) {
  rtl::String result(Default);
  platform::TRegValue value;
  if (!QueryRegValue(Root, Key, Name, value)) return result;
  if (value.Data.empty()) return rtl::String();
  using platform::TRegDataType;
  if (value.Type != static_cast<std::uint32_t>(TRegDataType::String) &&
      value.Type != static_cast<std::uint32_t>(TRegDataType::ExpandString))
    throw rtl::ERegistryException(rtl::Format(u"Invalid data type for '%s'", {rtl::String(Name)}));
  // UTF-16LE units within the returned size, up to the first NUL; an odd last byte
  // is not a character.
  result.clear();
  for (std::size_t i = 0; i + 1 < value.Data.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(value.Data[i] | (value.Data[i + 1] << 8));
    if (c == 0) break;
    result.push_back(c);
  }
  return result;
}

}  // namespace qor
