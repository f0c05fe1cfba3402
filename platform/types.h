#pragma once
// Plain values shared by the platform services.
#include <cstdint>

namespace qor::platform {

// A system error code as the backend reports it (Windows error codes on Windows,
// errno values on POSIX); its text comes from TFileService::SysErrorMessage.
using TSysError = std::uint32_t;

}  // namespace qor::platform
