#pragma once
// The substitute's registry: read-only, loaded from regedit export files.
#include <map>
#include <mutex>

#include "platform/codepage.h"
#include "platform/posix/reg_file.h"
#include "platform/registry.h"

namespace qor::platform::posix {

class TPosixRegistry : public TRegistryService, private TUniqueRegKey::TSource {
 public:
  // Reads NOL_REGISTRY's files, else $XDG_CONFIG_HOME/nol/registry.reg when it exists.
  explicit TPosixRegistry(TCodePageService& codePages);
  TUniqueRegKey OpenKey(TRegRoot root, rtl::StringView path) override;
  bool QueryValue(const TUniqueRegKey& key, rtl::StringView name, TRegValue& value) override;
  const TRegStore& Store() const { return FStore; }

 private:
  void Close(std::uintptr_t key) noexcept override;

  TRegStore FStore;
  std::mutex FLock;
  std::map<std::uintptr_t, const TRegStoreKey*> FOpen;
  std::uintptr_t FNext = 1;
};

}  // namespace qor::platform::posix
