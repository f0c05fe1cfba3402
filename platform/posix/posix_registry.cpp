/*
 * Builds a read-only registry from regedit export files at construction, then hands out key owners
 * that point into the loaded store. Each listed file is read and merged into FStore, and an
 * unreadable one throws ERegistryFileError. OpenKey records each opened key in FOpen under a fresh
 * number, QueryValue looks that number up under FLock, and Close, run when the owner lets go,
 * erases it.
 */
#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/posix_registry.h"
#include "platform/posix/posix_util.h"
#include "rtl/format.h"

namespace qor::platform::posix {

namespace {
// A set NOL_REGISTRY wins even when it lists nothing usable: empty entries, as in "a::b", are
// skipped, and an empty variable gives no files rather than the default file.
std::vector<std::string> RegistryFiles() {
  std::vector<std::string> files;
  if (const std::optional<std::string> list = Env("NOL_REGISTRY")) {
    std::size_t start = 0;
    while (start <= list->size()) {
      std::size_t end = list->find(':', start);
      if (end == std::string::npos) end = list->size();
      if (end > start) files.push_back(list->substr(start, end - start));
      start = end + 1;
    }
    return files;
  }
  std::string config;
  if (const auto xdg = Env("XDG_CONFIG_HOME"); xdg && !xdg->empty())
    config = *xdg;
  else if (const auto home = Env("HOME"); home && !home->empty())
    config = *home + "/.config";
  else
    return files;
  const std::string file = config + "/nol/registry.reg";
  struct stat st;
  // The default file is optional: when it is absent the registry is simply empty.
  if (::stat(file.c_str(), &st) == 0) files.push_back(file);
  return files;
}
}  // namespace

TPosixRegistry::TPosixRegistry(TCodePageService& codePages) {
  const TAnsiDecoder ansi = [&codePages](std::string_view s) { return codePages.AnsiToUnicode(s); };
  for (const std::string& file : RegistryFiles()) {
    const std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes)
      throw ERegistryFileError(rtl::Format(u"%s: cannot read the registry file: %s", {FromFs(file), ErrnoText(errno)}));
    FStore.Load(*bytes, FromFs(file), ansi);
  }
}

TUniqueRegKey TPosixRegistry::OpenKey(TRegRoot root, rtl::StringView path) {
  const TRegStoreKey* found = FStore.FindKey(root, path);
  if (!found) return {};
  std::lock_guard<std::mutex> lock(FLock);
  // FNext starts at 1, so 0, which ValueOf reserves for "no handle", is never given out.
  const std::uintptr_t key = FNext++;
  FOpen[key] = found;
  return Adopt(key);
}

bool TPosixRegistry::QueryValue(const TUniqueRegKey& key, rtl::StringView name, TRegValue& value) {
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FOpen.find(ValueOf(key));
  if (it == FOpen.end()) return false;
  // The name is looked up upper-cased, so "Path" and "PATH" find the same entry.
  auto v = it->second->Values.find(rtl::UpperCase(name));
  if (v == it->second->Values.end()) return false;
  value = v->second.Value;
  return true;
}

void TPosixRegistry::Close(std::uintptr_t key) noexcept {
  std::lock_guard<std::mutex> lock(FLock);
  FOpen.erase(key);
}

}  // namespace qor::platform::posix
