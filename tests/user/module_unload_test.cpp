// A module that is unloaded leaves no window class and no window running
// its procedure behind; windows of other code stay.
#include "test_dialogs.h"

using namespace test_dialogs;

namespace {

template <typename F>
F Export(HMODULE module, const char* name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
}

TEST_F(UserTest, UnloadingAModuleRemovesItsClassesAndTheWindowsRunningItsCode) {
    HMODULE module = LoadLibraryW(u"OrvaleUserTestModule.dll");
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(Export<BOOL (*)()>(module, "RegisterModuleClass")());
    HWND own = Export<HWND (*)()>(module, "CreateModuleWindow")();
    ASSERT_NE(own, nullptr);
    HWND subclassed = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND untouched = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Export<void (*)(HWND)>(module, "SubclassFromModule")(subclassed);
    const HINSTANCE instance = Export<HINSTANCE (*)()>(module, "ModuleInstance")();
    WNDCLASSW info{};
    ASSERT_TRUE(GetClassInfoW(instance, u"ModuleOwnedClass", &info));

    ASSERT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(IsWindow(own));
    EXPECT_FALSE(IsWindow(subclassed));
    EXPECT_TRUE(IsWindow(untouched));
    EXPECT_FALSE(GetClassInfoW(instance, u"ModuleOwnedClass", &info));
    DestroyWindow(untouched);

    // Loaded again, the module starts from nothing and can register its class anew.
    module = LoadLibraryW(u"OrvaleUserTestModule.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(Export<BOOL (*)()>(module, "RegisterModuleClass")());
    FreeLibrary(module);
}

}  // namespace
