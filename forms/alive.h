#pragma once
// Callbacks posted by a form or the application may run after it is gone. The
// object holds a shared flag that its destructor clears first; a callback keeps
// only a weak reference to it and asks here before touching the object.
#include <memory>

namespace qor::forms {

// Whether the object that handed out this flag still exists.
inline bool IsAlive(const std::weak_ptr<bool>& flag) {
  const std::shared_ptr<bool> held = flag.lock();
  return held && *held;
}

}  // namespace qor::forms
