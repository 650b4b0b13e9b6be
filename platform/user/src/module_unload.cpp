// A module that is unloaded takes its windowing with it: every window whose
// procedure (or dialog procedure) is the module's code is destroyed without
// running that code again, and the classes the module registered, or whose
// procedure is its code, are unregistered.
#include "window_registry.h"

#include "platform/modules.h"

#include <algorithm>
#include <vector>

namespace orvale::user {
namespace {

bool BelongsTo(const void* code, HMODULE module) {
    return code != nullptr && orvale::platform::ModuleFromAddress(code) == module;
}

bool UsesModuleCode(const Window& window, HMODULE module) {
    if (BelongsTo(reinterpret_cast<const void*>(window.proc), module)) return true;
    return window.dialog && BelongsTo(reinterpret_cast<const void*>(window.dialog->proc), module);
}

void ForgetModule(HMODULE module) {
    std::vector<HWND> doomed;
    for (const auto& [handle, window] : Windows().windows)
        if (UsesModuleCode(*window, module)) doomed.push_back(handle);
    for (HWND hwnd : doomed) {
        if (!Find(hwnd)) continue;  // gone with a parent destroyed before it
        // Its own procedure must not run again: the default one sees it out.
        if (Window* window = Find(hwnd); window && BelongsTo(reinterpret_cast<const void*>(window->proc), module))
            window->proc = DefWindowProcW;
        if (Window* window = Find(hwnd); window && window->dialog) window->dialog->proc = nullptr;
        DestroyWindow(hwnd);
    }
    auto& classes = Windows().classes;
    std::erase_if(classes, [&](const std::shared_ptr<WindowClass>& c) {
        return !c->system && (c->instance == module || BelongsTo(reinterpret_cast<const void*>(c->proc), module));
    });
}

// Observing from the part's load to its own unload.
struct Observer {
    Observer() { orvale::platform::AddModuleUnloadObserver(&ForgetModule); }
    ~Observer() { orvale::platform::RemoveModuleUnloadObserver(&ForgetModule); }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
};
const Observer kObserver;

}  // namespace
}  // namespace orvale::user
