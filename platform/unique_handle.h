#pragma once
// Move-only owners of what the platform services hand out: one type per kind of
// resource, so a registry key cannot go where a file is expected, and the owner
// closes what it holds when it goes.
#include <cstdint>
#include <utility>

namespace qor::platform {

template <class TKind>
class TUniqueHandle;

// A backend's side of the owners of one kind. It wraps its native values in owners,
// reads them back when an owner is handed to it, and closes a value when its owner
// lets go. Only the backend deriving from it sees the raw value.
template <class TKind>
class THandleSource {
 public:
  THandleSource(const THandleSource&) = delete;
  THandleSource& operator=(const THandleSource&) = delete;

 protected:
  THandleSource() = default;
  ~THandleSource() = default;

  // value must not be 0, which stands for "no handle" in ValueOf.
  TUniqueHandle<TKind> Adopt(std::uintptr_t value) noexcept { return TUniqueHandle<TKind>(value, this); }
  // The value of an owner this source made; 0 for an empty owner or another source's.
  std::uintptr_t ValueOf(const TUniqueHandle<TKind>& handle) const noexcept {
    return handle.FSource == this ? handle.FValue : 0;
  }
  virtual void Close(std::uintptr_t value) noexcept = 0;

 private:
  friend class TUniqueHandle<TKind>;
};

template <class TKind>
class [[nodiscard]] TUniqueHandle {
 public:
  using TSource = THandleSource<TKind>;

  TUniqueHandle() noexcept = default;
  ~TUniqueHandle() { Reset(); }
  TUniqueHandle(TUniqueHandle&& other) noexcept
      : FValue(std::exchange(other.FValue, 0)), FSource(std::exchange(other.FSource, nullptr)) {}
  TUniqueHandle& operator=(TUniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      FValue = std::exchange(other.FValue, 0);
      FSource = std::exchange(other.FSource, nullptr);
    }
    return *this;
  }
  TUniqueHandle(const TUniqueHandle&) = delete;
  TUniqueHandle& operator=(const TUniqueHandle&) = delete;

  // Holds an open handle.
  explicit operator bool() const noexcept { return FSource != nullptr; }
  // Closes now; the owner is empty afterwards.
  void Reset() noexcept {
    if (TSource* source = std::exchange(FSource, nullptr)) source->Close(std::exchange(FValue, 0));
  }

 private:
  friend class THandleSource<TKind>;
  TUniqueHandle(std::uintptr_t value, TSource* source) noexcept : FValue(value), FSource(source) {}

  std::uintptr_t FValue = 0;
  TSource* FSource = nullptr;
};

// The kinds the services hand out.
struct TRegKeyKind;
struct TMutexKind;
struct TProcessKind;
struct TThreadKind;
struct TFileKind;

using TUniqueRegKey = TUniqueHandle<TRegKeyKind>;
using TUniqueMutex = TUniqueHandle<TMutexKind>;
using TUniqueProcess = TUniqueHandle<TProcessKind>;
using TUniqueThread = TUniqueHandle<TThreadKind>;
using TUniqueFile = TUniqueHandle<TFileKind>;

}  // namespace qor::platform
