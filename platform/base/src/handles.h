// Internal: the handle table. Handles are small numbers of our own (never a
// file descriptor or a pointer), so a stale or foreign handle is refused with
// ERROR_INVALID_HANDLE instead of reaching the wrong object.
#pragma once

#include "windef.h"

#include <memory>

namespace orvale::platform::detail {

struct HandleObject {
    virtual ~HandleObject() = default;
};

HANDLE InsertHandle(std::shared_ptr<HandleObject> object);
std::shared_ptr<HandleObject> LookupHandle(HANDLE handle);
// Removes the handle from the table; the object lives on while in use.
std::shared_ptr<HandleObject> RemoveHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

}  // namespace orvale::platform::detail
