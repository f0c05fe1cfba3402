/*
 * Reads initialisation files through the Windows profile API: one value, the keys of a section, or
 * the section names. Each read uses a buffer that grows until the answer fits. List answers come
 * back as NUL-separated items and are split into strings.
 */
#include <windows.h>

#include "platform/win32/wide.h"
#include "platform/win32/win32_profiles.h"

namespace qor::platform::win32 {

namespace {
// GetPrivateProfileString* into a buffer grown until the answer fits; reserve is what
// the call keeps back when it truncates (1 for a value, 2 for a list).
template <class Call>
std::vector<wchar_t> GrowingProfileCall(Call call, DWORD reserve) {
  std::vector<wchar_t> buffer(1024);
  for (;;) {
    const DWORD n = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    // A result of at least size - reserve may be truncated, so the buffer quadruples (1024, 4096,
    // ...) until it reaches 2^24 units, where whatever came back is kept.
    if (n + reserve < buffer.size() || buffer.size() >= (1u << 24)) {
      // Cutting to n drops the terminator and the unused space.
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(buffer.size() * 4);
  }
}

std::vector<rtl::String> SplitList(const std::vector<wchar_t>& list) {
  std::vector<rtl::String> items;
  std::size_t start = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == 0) {
      // Empty pieces, such as the closing double NUL, are skipped, so an empty list gives no
      // items.
      if (i > start) items.emplace_back(AsUtf16(list.data() + start), i - start);
      start = i + 1;
    }
  }
  if (start < list.size()) items.emplace_back(AsUtf16(list.data() + start), list.size() - start);
  return items;
}
}  // namespace

rtl::String TWin32Profiles::ReadString(rtl::StringView file, rtl::StringView section, rtl::StringView key,
                                       rtl::StringView def) {
  const rtl::String f{file}, s{section}, k{key}, d{def};
  const std::vector<wchar_t> value = GrowingProfileCall(
      [&](wchar_t* buffer, DWORD size) {
        return ::GetPrivateProfileStringW(AsWide(s.c_str()), AsWide(k.c_str()), AsWide(d.c_str()), buffer, size, AsWide(f.c_str()));
      },
      1);
  return rtl::String(AsUtf16(value.data()), value.size());
}

std::vector<rtl::String> TWin32Profiles::ReadSectionKeys(rtl::StringView file, rtl::StringView section) {
  const rtl::String f{file}, s{section};
  return SplitList(GrowingProfileCall(
      [&](wchar_t* buffer, DWORD size) {
        // A null key makes the call list every key of the section.
        return ::GetPrivateProfileStringW(AsWide(s.c_str()), nullptr, L"", buffer, size, AsWide(f.c_str()));
      },
      2));
}

std::vector<rtl::String> TWin32Profiles::ReadSectionNames(rtl::StringView file) {
  const rtl::String f{file};
  return SplitList(GrowingProfileCall(
      [&](wchar_t* buffer, DWORD size) { return ::GetPrivateProfileSectionNamesW(buffer, size, AsWide(f.c_str())); }, 2));
}

}  // namespace qor::platform::win32
