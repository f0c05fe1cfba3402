#include <windows.h>

#include "platform/win32/wide.h"
#include "platform/win32/win32_registry.h"

namespace qor::platform::win32 {

namespace {
HKEY RootKey(TRegRoot root) {
  // The predefined handles are the sign-extended 32-bit values.
  return reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(static_cast<std::uint32_t>(root))));
}
}  // namespace

TUniqueRegKey TWin32Registry::OpenKey(TRegRoot root, rtl::StringView path) {
  // RegOpenKeyExW rejects a leading backslash.
  while (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
  REGSAM access = KEY_READ;
  // The launcher reads the 32-bit view whatever its own width.
  if constexpr (sizeof(void*) == 8) access |= KEY_WOW64_32KEY;
  HKEY h = nullptr;
  const rtl::String p{path};
  if (::RegOpenKeyExW(RootKey(root), AsWide(p.c_str()), 0, access, &h) != ERROR_SUCCESS) return {};
  return Own(h);
}

bool TWin32Registry::QueryValue(const TUniqueRegKey& key, rtl::StringView name, TRegValue& value) {
  const HKEY h = Native(key);
  if (!h) return false;
  const rtl::String n{name};
  DWORD type = 0, size = 0;
  LONG r = ::RegQueryValueExW(h, AsWide(n.c_str()), nullptr, &type, nullptr, &size);
  if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA) return false;
  // The value may grow between the two calls; only the returned size is kept.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::vector<std::uint8_t> data(size);
    DWORD got = size;
    r = ::RegQueryValueExW(h, AsWide(n.c_str()), nullptr, &type, data.empty() ? nullptr : data.data(), &got);
    if (r == ERROR_SUCCESS) {
      data.resize(got < size ? got : size);
      value.Type = type;
      value.Data = std::move(data);
      return true;
    }
    if (r != ERROR_MORE_DATA) return false;
    size = got > size ? got : size * 2 + 16;
  }
  return false;
}

}  // namespace qor::platform::win32
