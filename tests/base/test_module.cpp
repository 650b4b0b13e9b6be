// A tiny module for the loader tests, built three ways: Module (DllMain, an
// export and resources), Pinned (an entry point with another name that loads
// its own file again, so it stays loaded) and Failing (refuses to start).
#include "windows.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The log lives in the environment so that it outlives the module, and
// also in the file ORVALE_TEST_MODULE_LOG_FILE names, when one is named,
// so that it outlives the process.
void Record(const char* event) {
    const char* old = std::getenv("ORVALE_TEST_MODULE_LOG");
    std::string log = old != nullptr ? old : "";
    log += event;
    log += ';';
    ::setenv("ORVALE_TEST_MODULE_LOG", log.c_str(), 1);
    if (const char* file = std::getenv("ORVALE_TEST_MODULE_LOG_FILE")) {
        if (FILE* f = std::fopen(file, "a")) {
            std::fprintf(f, "%s;", event);
            std::fclose(f);
        }
    }
}

HINSTANCE g_instance = nullptr;

}  // namespace

extern "C" DECLSPEC_EXPORT HINSTANCE TestModuleInstance() { return g_instance; }

#if defined(TEST_MODULE_MODULE)

extern "C" DECLSPEC_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    g_instance = instance;
    Record(reason == DLL_PROCESS_ATTACH ? "Module:attach" : reason == DLL_PROCESS_DETACH ? "Module:detach" : "Module:other");
    return TRUE;
}

extern "C" DECLSPEC_EXPORT int TestModuleAnswer() { return 42; }

namespace {
const BYTE kDialog[] = {1, 0, 0xFF, 0xFF, 0, 0, 0, 0};
const char kBlob[] = "named blob";
const ORVALE_RESOURCE kResources[] = {
    {5, nullptr, 101, nullptr, kDialog, sizeof kDialog},
    {0, u"PNG", 0, u"Logo", kBlob, sizeof kBlob - 1},
};
const ORVALE_STRING_RESOURCE kStrings[] = {
    {1000, u"Orvale"},
    {1001, u"Fail to open the file!"},
    {1017, u"\u20AC and more"},
};
const ORVALE_MODULE_RESOURCES kTable = {sizeof(ORVALE_MODULE_RESOURCES), kResources, 2, kStrings, 3};
}  // namespace

extern "C" DECLSPEC_EXPORT const ORVALE_MODULE_RESOURCES* OrvaleModuleResources() { return &kTable; }

#elif defined(TEST_MODULE_PINNED)

extern "C" DECLSPEC_EXPORT const char OrvaleModuleEntryPoint[] = "PinnedEntry";

extern "C" DECLSPEC_EXPORT BOOL WINAPI PinnedEntry(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        Record("Pinned:attach");
        WCHAR self[MAX_PATH];
        const DWORD n = GetModuleFileNameW(instance, self, MAX_PATH);
        if (n == 0 || n >= MAX_PATH || LoadLibraryW(self) != instance) return FALSE;
    } else if (reason == DLL_PROCESS_DETACH) {
        Record("Pinned:detach");
    }
    return TRUE;
}

#elif defined(TEST_MODULE_FAILING)

extern "C" DECLSPEC_EXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    Record(reason == DLL_PROCESS_ATTACH ? "Failing:attach" : "Failing:detach");
    return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
}

#endif
