#pragma once
// The one bridge between the system's wide strings (wchar_t) and ours (char16_t):
// both are UTF-16 code units, so only the pointer type changes.
#include <cstddef>
#include <string>

#include "rtl/strings.h"

namespace qor::platform::win32 {

static_assert(sizeof(wchar_t) == 2, "Windows strings are UTF-16");

inline const wchar_t* AsWide(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
inline wchar_t* AsWide(char16_t* s) { return reinterpret_cast<wchar_t*>(s); }
// NUL-terminated: a view is copied into a String first.
inline const wchar_t* AsWide(const rtl::String& s) { return AsWide(s.c_str()); }
inline const char16_t* AsUtf16(const wchar_t* s) { return reinterpret_cast<const char16_t*>(s); }
inline char16_t* AsUtf16(wchar_t* s) { return reinterpret_cast<char16_t*>(s); }
inline rtl::String StringFromWide(const wchar_t* s, std::size_t length) { return rtl::String(AsUtf16(s), length); }

}  // namespace qor::platform::win32
