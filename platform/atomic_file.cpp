/*
 * Writes to a sibling temporary file, closes it, then renames it over the target with replacement
 * on. A short write skips the rename, and either failure deletes the temporary file.
 */
#include "platform/atomic_file.h"

#include "platform/platform.h"

namespace qor::platform {

bool WriteFileAtomically(rtl::StringView path, std::string_view bytes) {
  TFileService& files = Platform().Files();
  const rtl::String temp = rtl::String(path) + u".tmp";
  TSysError error = 0;
  TUniqueFile file = files.OpenFile(temp, TFileAccess::Write, TFileCreation::CreateAlways, false, error);
  if (!file) return false;
  const auto size = static_cast<std::int64_t>(bytes.size());
  const bool written = files.Write(file, bytes.data(), size) == size;
  file.Reset();  // an open file cannot be renamed on Windows
  if (written && files.Rename(temp, path, true)) return true;
  files.Delete(temp);
  return false;
}

}  // namespace qor::platform
