#pragma once
// The fake registry: keys and values set by the test, opens recorded.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/registry.h"

namespace qor::platform::fake {

// Keys are compared case-insensitively, without a leading backslash; a key exists
// when it was added or holds values or has a sub-key.
class TFakeRegistry : public TRegistryService, private TUniqueRegKey::TSource {
 public:
  void AddKey(TRegRoot root, rtl::StringView key);
  void SetValue(TRegRoot root, rtl::StringView key, rtl::StringView name, std::uint32_t type,
                std::vector<std::uint8_t> data);
  // REG_SZ (or type) with the terminating NUL, as the system stores it.
  void SetString(TRegRoot root, rtl::StringView key, rtl::StringView name, rtl::StringView value,
                 TRegDataType type = TRegDataType::String);
  void SetDWord(TRegRoot root, rtl::StringView key, rtl::StringView name, std::uint32_t value);
  // The key exists but opening it fails (access denied).
  void DenyKey(TRegRoot root, rtl::StringView key);
  void Clear();

  struct TOpen {
    TRegRoot Root;
    rtl::String Path;  // as passed
    bool Succeeded;
  };
  const std::vector<TOpen>& Opens() const { return FOpens; }
  // Keys opened and not closed yet.
  int OpenKeyCount() const { return static_cast<int>(FHandles.size()); }

  TUniqueRegKey OpenKey(TRegRoot root, rtl::StringView path) override;
  bool QueryValue(const TUniqueRegKey& key, rtl::StringView name, TRegValue& value) override;

 private:
  void Close(std::uintptr_t key) noexcept override { FHandles.erase(key); }
  static rtl::String Normal(TRegRoot root, rtl::StringView key);
  struct TKey {
    std::map<rtl::String, TRegValue> Values;  // upper-cased names
  };
  std::map<rtl::String, TKey> FKeys;
  std::set<rtl::String> FDenied;
  std::map<std::uintptr_t, rtl::String> FHandles;
  std::vector<TOpen> FOpens;
  std::uintptr_t FNext = 0x100;
};

}  // namespace qor::platform::fake
