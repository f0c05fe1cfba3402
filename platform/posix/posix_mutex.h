#pragma once
// Named mutexes of the substitute: locks on files of a private folder.
#include <string>

#include "platform/mutex.h"

namespace qor::platform::posix {

class TPosixMutexes : public TMutexService, private TUniqueMutex::TSource {
 public:
  TUniqueMutex Create(rtl::StringView name, TSysError& lastError) override;
  // /run/user/<uid>/nol-mutex, else /tmp/nol-mutex-<uid>; empty when neither is safe.
  static std::string Folder();

 private:
  void Close(std::uintptr_t mutex) noexcept override;
};

}  // namespace qor::platform::posix
