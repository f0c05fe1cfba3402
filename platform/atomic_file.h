#pragma once
// Writing a whole file so that a reader sees all of it or none of it.
#include <string_view>

#include "rtl/strings.h"

namespace qor::platform {

// Writes bytes to "<path>.tmp" with the installed platform's files and renames that
// over path. False when a step failed; the temporary name is then removed again and
// path keeps what it held.
bool WriteFileAtomically(rtl::StringView path, std::string_view bytes);

}  // namespace qor::platform
