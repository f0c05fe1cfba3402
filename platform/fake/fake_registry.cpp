/*
 * Keeps an in-memory registry keyed by normalised paths, a root prefix plus the upper-cased key.
 * Setters create keys as needed; OpenKey logs every attempt and maps each handle it returns to the
 * normalised path, and QueryValue follows that mapping to the key and then to the upper-cased
 * value name. Closing a handle drops only its mapping, never the key.
 */
#include "platform/fake/fake_registry.h"

namespace qor::platform::fake {

// Only the key part is stripped and upper-cased: CurrentUser with "\Soft\App\" becomes
// "HKCU\SOFT\APP". Every root other than CurrentUser maps to HKLM.
rtl::String TFakeRegistry::Normal(TRegRoot root, rtl::StringView key) {
  while (!key.empty() && key.front() == u'\\') key.remove_prefix(1);
  while (!key.empty() && key.back() == u'\\') key.remove_suffix(1);
  rtl::String out = root == TRegRoot::CurrentUser ? u"HKCU\\" : u"HKLM\\";
  out += rtl::UpperCase(key);
  return out;
}

// operator[] inserts an empty key and leaves the values of an existing one alone.
void TFakeRegistry::AddKey(TRegRoot root, rtl::StringView key) { FKeys[Normal(root, key)]; }

void TFakeRegistry::SetValue(TRegRoot root, rtl::StringView key, rtl::StringView name, std::uint32_t type,
                             std::vector<std::uint8_t> data) {
  rtl::String valueName = rtl::UpperCase(name);
  // Replaces a value of the same name in any letter case, creating the key when absent.
  FKeys[Normal(root, key)].Values[valueName] = TRegValue{type, std::move(data)};
}

void TFakeRegistry::SetString(TRegRoot root, rtl::StringView key, rtl::StringView name, rtl::StringView value,
                              TRegDataType type) {
  std::vector<std::uint8_t> data;
  // Stored as UTF-16 little-endian: u'A' (0x0041) gives the bytes 0x41, 0x00.
  for (char16_t c : value) {
    data.push_back(static_cast<std::uint8_t>(c & 0xFF));
    data.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  SetValue(root, key, name, static_cast<std::uint32_t>(type), std::move(data));
}

void TFakeRegistry::SetDWord(TRegRoot root, rtl::StringView key, rtl::StringView name, std::uint32_t value) {
  // Little-endian bytes: 0x12345678 is stored as 78 56 34 12.
  SetValue(root, key, name, static_cast<std::uint32_t>(TRegDataType::DWord),
           {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
}

void TFakeRegistry::DenyKey(TRegRoot root, rtl::StringView key) {
  // Added first so the key exists and the open fails only because of the denial.
  AddKey(root, key);
  FDenied.insert(Normal(root, key));
}

void TFakeRegistry::Clear() {
  FKeys.clear();
  FDenied.clear();
}

TUniqueRegKey TFakeRegistry::OpenKey(TRegRoot root, rtl::StringView path) {
  const rtl::String wanted = Normal(root, path);
  bool exists = false;
  // A key exists when it is stored itself or is a stored key's prefix followed by a backslash:
  // adding HKLM\A\B makes HKLM\A openable, while adding HKLM\AB does not.
  for (const auto& [name, k] : FKeys) {
    if (name == wanted || (name.size() > wanted.size() && name.compare(0, wanted.size(), wanted) == 0 &&
                           name[wanted.size()] == u'\\')) {
      exists = true;
      break;
    }
  }
  // Denial matches only the exact path, so an existing sub-key of a denied key still opens.
  const bool ok = exists && !FDenied.contains(wanted);
  // Logged with the path as passed, before normalising.
  FOpens.push_back({root, rtl::String(path), ok});
  if (!ok) return {};
  const std::uintptr_t key = FNext++;
  FHandles[key] = wanted;
  return Adopt(key);
}

bool TFakeRegistry::QueryValue(const TUniqueRegKey& key, rtl::StringView name, TRegValue& value) {
  auto h = FHandles.find(ValueOf(key));
  if (h == FHandles.end()) return false;
  auto k = FKeys.find(h->second);
  // A handle opened before Clear still maps to its path, but the key is gone, so the query fails
  // here.
  if (k == FKeys.end()) return false;
  auto v = k->second.Values.find(rtl::UpperCase(name));
  if (v == k->second.Values.end()) return false;
  value = v->second;
  return true;
}

}  // namespace qor::platform::fake
