// The window table shared by the window units: every window by its handle,
// the registered classes, and the next handle and atom to hand out.
#pragma once

#include "window_manager.h"

namespace orvale::user {

struct WindowTable {
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<std::shared_ptr<WindowClass>> classes;
    ULONG_PTR nextHandle = 0x10010;
    ATOM nextAtom = 0xC000;
};

WindowTable& Windows();

}  // namespace orvale::user
