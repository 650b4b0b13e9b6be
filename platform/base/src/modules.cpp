// LoadLibraryW/GetProcAddress/FreeLibrary over dlopen: Windows module names
// mapped to this system's library files, reference counts and entry-point
// calls. The module table is guarded by a recursive lock so that an entry
// point may load modules (itself included), as under the Windows loader lock.
#include "controls.h"
#include "module_map.h"

#include "platform/modules.h"
#include "platform_test/base_control.h"
#include "platform/paths.h"
#include "platform/wstring.h"
#include "winbase.h"
#include "winerror.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace fs = std::filesystem;
using namespace orvale::platform;

namespace {

// Loads shared libraries under Windows module names and counts their references as Windows does. A
// request is turned into a file, by test override, by the folder it names or by a list of search
// folders, then opened with dlopen and entered in a table keyed by load address, which is also the
// HMODULE. The entry point is told of the attach once the entry exists, and of the detach on the
// last FreeLibrary or at the end of the process. Lookups of paths, symbols and handles go by what
// the dynamic linker has mapped, not by the table, so they also cover the program and libraries
// loaded as dependencies.
struct LoadedModule {
    void* dl = nullptr;
    // Counts the successful loads by callers; `dl` stands for a single dlopen reference however
    // high this goes.
    unsigned references = 0;
    PDLLMAIN entry = nullptr;
    unsigned long load = 0;  // which load of the module this is
};

struct ModuleTable {
    std::recursive_mutex lock;
    std::map<ULONG_PTR, LoadedModule> modules;  // by load address
};

ModuleTable& Modules() {
    static ModuleTable table;
    return table;
}

// The process's end: a module still loaded (one that keeps itself loaded,
// or one its callers never freed) gets DLL_PROCESS_DETACH then, as under
// Windows, with a non-null reserved argument. Registered once the module's
// attach has run, so that it runs before the module's own objects go.
struct ExitDetach {
    ULONG_PTR base;
    // Tells this load from a later one at the same address, since the system may map another
    // module where a freed one was.
    unsigned long load;
};

// The C++ runtime's own registration call. Unlike atexit it passes an argument to the handler,
// which is how each handler knows its module.
extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* dso);
extern "C" void* __dso_handle;

void DetachAtExit(void* argument) {
    // Copied out and deleted first, so that the early return below leaks nothing.
    const ExitDetach detach = *static_cast<ExitDetach*>(argument);
    delete static_cast<ExitDetach*>(argument);
    auto& table = Modules();
    std::lock_guard guard(table.lock);
    const auto found = table.modules.find(detach.base);
    // If load 3 was freed and load 5 now sits at the same address, the handler of load 3 stops
    // here and leaves the detach to the handler of load 5.
    if (found == table.modules.end() || found->second.load != detach.load) return;  // freed before the end
    const PDLLMAIN entry = found->second.entry;
    // Erased before the entry point is called, so that a FreeLibrary of the module from inside its
    // detach finds no entry and cannot start a second detach.
    table.modules.erase(found);  // the process ends: nothing is unmapped
    if (entry != nullptr) entry(reinterpret_cast<HMODULE>(detach.base), DLL_PROCESS_DETACH, reinterpret_cast<LPVOID>(1));
}

void DetachWhenTheProcessEnds(ULONG_PTR base, unsigned long load) {
    // The handler owns the new ExitDetach and deletes it. FreeLibrary does not withdraw the
    // handler; the check of the load number makes it harmless.
    __cxa_atexit(&DetachAtExit, new ExitDetach{base, load}, &__dso_handle);
}

// One mapped object as dl_iterate_phdr reports it.
struct MappedObject {
    ULONG_PTR base;
    std::string path;  // empty for the program
};

// Takes a new snapshot at each call, with the program among the objects. The bases are computed to
// equal what dladdr reports, because the other functions compare the two.
std::vector<MappedObject> MappedObjects() {
    std::vector<MappedObject> objects;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // All bits set means that no loadable segment was seen; such an object is skipped.
            // Returning 0 tells dl_iterate_phdr to go on to the next object.
            ElfW(Addr) lowest = ~static_cast<ElfW(Addr)>(0);
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest)
                    lowest = info->dlpi_phdr[i].p_vaddr;
            if (lowest == ~static_cast<ElfW(Addr)>(0)) return 0;
            const long page = ::sysconf(_SC_PAGESIZE);
            // dlpi_addr is only the offset added to the file's addresses. It is the base itself
            // for a library linked at 0, but for a program linked at a fixed 0x400000 it is 0 and
            // the lowest segment supplies the base. Segments need not start on a page boundary,
            // hence the rounding down.
            const ULONG_PTR base = (info->dlpi_addr + lowest) & ~static_cast<ULONG_PTR>(page - 1);
            static_cast<std::vector<MappedObject>*>(data)->push_back(
                {base, info->dlpi_name != nullptr ? info->dlpi_name : ""});
            return 0;
        },
        &objects);
    return objects;
}

std::string ProgramPath() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

// Gives 0 for null and for an address outside the mapped objects.
ULONG_PTR BaseOfAddress(const void* address) {
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0) return 0;
    return reinterpret_cast<ULONG_PTR>(info.dli_fbase);
}

std::string FolderOfAddress(const void* address) {
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
    std::string file = info.dli_fname;
    // A name without a slash tells no folder, as can happen for the program itself, so the
    // program's real path stands in.
    if (file.empty() || file.find('/') == std::string::npos) file = ProgramPath();
    return fs::path(file).parent_path().string();
}

ULONG_PTR BaseOfHandle(void* dl) {
    link_map* map = nullptr;
    if (::dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return 0;
    // l_ld points at the module's dynamic section, which lies inside its mapping, so dladdr yields
    // the same base as for the module's other addresses. l_addr would be the load offset, which
    // need not be the base.
    return BaseOfAddress(map->l_ld);
}

bool EndsWithNoCase(std::u16string_view text, std::u16string_view suffix) {
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// The library file names a module name stands for, most likely first.
std::vector<std::u16string> CandidateFileNames(std::u16string_view name) {
    std::u16string stem(name);
    // "foo.so" stands for itself alone, while "foo.dll" and plain "foo" both give "libfoo.so" and
    // then "foo.so". A name with another extension, such as "foo.drv", is also taken as it is.
    if (EndsWithNoCase(name, u".so")) return {stem};
    if (EndsWithNoCase(name, u".dll")) {
        stem.resize(stem.size() - 4);
    } else if (name.find(u'.') != std::u16string_view::npos) {
        return {stem};  // another extension: the file as named
    }
    return {u"lib" + stem + u".so", stem + u".so"};
}

bool IsRegularFile(const fs::path& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a library file is accepted and a folder is not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<fs::path> FindInFolder(const std::u16string& folder, const std::vector<std::u16string>& names) {
    for (const auto& name : names) {
        // ResolvePath ignores case, so a request for "FOO.DLL" can still find libfoo.so.
        const ResolvedPath path = ResolvePath(folder + u"/" + name);
        // dlopen searches the system's folders for a name without a slash.
        std::error_code ec;
        if (path && IsRegularFile(path.host)) return fs::absolute(path.host, ec);
    }
    return std::nullopt;
}

// Test overrides by file name (upper case): empty = hidden, else the host path.
std::map<std::u16string, std::string>& Overrides() {
    static std::map<std::u16string, std::string> overrides;
    return overrides;
}

std::u16string UpperName(std::u16string_view name) {
    std::u16string upper(name);
    for (auto& c : upper) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return upper;
}

// The override key of a module request: its file name, upper case.
std::u16string OverrideKey(std::u16string_view request) {
    // Only the file name counts, so an override applies whatever folder the request names. The
    // extension stays in the key: "foo" and "foo.dll" are separate overrides.
    const auto cut = request.find_last_of(u"\\/");
    return UpperName(cut == std::u16string_view::npos ? request : request.substr(cut + 1));
}

std::optional<fs::path> LocateModule(std::u16string_view request, const void* caller) {
    {
        const auto found = Overrides().find(OverrideKey(request));
        if (found != Overrides().end()) {
            // An override is final: a hidden module, or one whose target is no regular file, is
            // not searched for anywhere else.
            if (found->second.empty() || !IsRegularFile(found->second)) return std::nullopt;
            std::error_code ec;
            return fs::absolute(found->second, ec);
        }
    }
    const auto cut = request.find_last_of(u"\\/");
    if (cut != std::u16string_view::npos) {
        // For "\foo.dll" the cut is at 0 and the folder stays "\", the root. A request that names
        // a folder is looked for in that folder only.
        const std::u16string folder(request.substr(0, cut == 0 ? 1 : cut));
        return FindInFolder(folder, CandidateFileNames(request.substr(cut + 1)));
    }
    const auto names = CandidateFileNames(request);
    // Searched in this order: the folder of the calling module, the folder of this library, the
    // program's folder, then the folders of ORVALE_LIBRARY_PATH.
    std::vector<std::string> folders = {FolderOfAddress(caller), FolderOfAddress(reinterpret_cast<const void*>(&LoadLibraryW)),
                                        fs::path(ProgramPath()).parent_path().string()};
    if (const char* extra = std::getenv("ORVALE_LIBRARY_PATH")) {
        std::string list = extra;
        // The list is separated by colons and empty items are dropped: "/a::/b" adds /a and /b.
        // With a trailing colon, start equals the size, the last item is empty and the loop ends.
        for (std::size_t start = 0; start <= list.size();) {
            const auto end = list.find(':', start);
            const std::string folder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!folder.empty()) folders.push_back(folder);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    for (const auto& folder : folders) {
        // An unknown folder comes back empty; joined with "/" and the name it would mean the root
        // folder.
        if (folder.empty()) continue;
        if (auto found = FindInFolder(Utf8ToUtf16(folder), names)) return found;
    }
    return std::nullopt;
}

PDLLMAIN EntryPointOf(HMODULE module) {
    if (void* entry = detail::ModuleOwnSymbol(module, "DllMain")) return reinterpret_cast<PDLLMAIN>(entry);
    // A module without a DllMain can export OrvaleModuleEntryPoint, an array of characters holding
    // the name of the function to use. Both lookups accept only the module's own symbols, so the
    // DllMain of a library it depends on is not run in its name.
    if (const auto* name = static_cast<const char*>(detail::ModuleOwnSymbol(module, "OrvaleModuleEntryPoint")))
        return reinterpret_cast<PDLLMAIN>(detail::ModuleOwnSymbol(module, name));
    return nullptr;
}

HMODULE LoadModule(std::u16string_view request, const void* caller) {
    if (request.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto file = LocateModule(request, caller);
    if (!file) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    auto& table = Modules();
    std::lock_guard guard(table.lock);
    // RTLD_NOW makes a library with unresolved functions fail here, as ERROR_BAD_EXE_FORMAT,
    // instead of at the first call. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // later.
    void* dl = ::dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (dl == nullptr) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    const ULONG_PTR base = BaseOfHandle(dl);
    // Looked up by address, not by name, so that requests spelled differently share one entry when
    // they lead to the same mapped file.
    auto found = table.modules.find(base);
    if (found != table.modules.end()) {
        ++found->second.references;
        ::dlclose(dl);  // the table keeps one dlopen reference per module
        return reinterpret_cast<HMODULE>(base);
    }
    auto module = reinterpret_cast<HMODULE>(base);
    static unsigned long loads = 0;
    LoadedModule& loaded = table.modules[base];
    loaded.dl = dl;
    loaded.references = 1;
    loaded.entry = EntryPointOf(module);
    loaded.load = ++loads;
    // Copied because the table entry can be erased while the entry point runs, for instance when
    // it frees its own module.
    const unsigned long load = loaded.load;
    // The entry is in the table before its entry point runs, so that the
    // entry point's own LoadLibraryW of the module only counts a reference.
    if (PDLLMAIN entry = loaded.entry; entry != nullptr && !entry(module, DLL_PROCESS_ATTACH, nullptr)) {
        // A refused attach is answered with a detach while the code is still mapped; only then do
        // the entry and the mapping go. No exit handler has been registered yet, so no further
        // detach follows at the end.
        entry(module, DLL_PROCESS_DETACH, nullptr);
        table.modules.erase(base);
        ::dlclose(dl);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    DetachWhenTheProcessEnds(base, load);
    return module;
}

}  // namespace

namespace orvale::platform {

HMODULE ModuleFromAddress(const void* address) { return reinterpret_cast<HMODULE>(BaseOfAddress(address)); }

namespace {

std::vector<ModuleUnloadObserver>& UnloadObservers() {
    static std::vector<ModuleUnloadObserver> observers;
    return observers;
}

}  // namespace

void AddModuleUnloadObserver(ModuleUnloadObserver observer) {
    auto& observers = UnloadObservers();
    // Null is ignored, and an observer added twice is still called once per unload.
    if (observer != nullptr && std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void RemoveModuleUnloadObserver(ModuleUnloadObserver observer) { std::erase(UnloadObservers(), observer); }

void NotifyModuleUnload(HMODULE module) {
    // A copy: an observer may go away with the module it is told of.
    const std::vector<ModuleUnloadObserver> observers = UnloadObservers();
    for (ModuleUnloadObserver observer : observers) observer(module);
}

namespace detail {

std::optional<std::string> ModulePath(HMODULE module) {
    if (module == nullptr || module == ProgramModule()) return ProgramPath();
    // A handle that matches no mapped object gives nullopt, which callers report as an unknown
    // module.
    for (const auto& object : MappedObjects())
        if (object.base == reinterpret_cast<ULONG_PTR>(module)) return object.path.empty() ? ProgramPath() : object.path;
    return std::nullopt;
}

HMODULE ProgramModule() {
    const auto objects = MappedObjects();
    for (const auto& object : objects)
        if (object.path.empty()) return reinterpret_cast<HMODULE>(object.base);
    return nullptr;
}

void* ModuleOwnSymbol(HMODULE module, const char* name) {
    if (module == nullptr) module = ProgramModule();
    const auto path = ModulePath(module);
    if (!path) return nullptr;
    const bool isProgram = module == ProgramModule();
    // RTLD_NOLOAD yields a handle only for a library that is already mapped, so asking for a
    // symbol does not load anything. The dlclose below gives back just the reference taken here.
    void* dl = isProgram ? ::dlopen(nullptr, RTLD_LAZY) : ::dlopen(path->c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (dl == nullptr) return nullptr;
    void* symbol = ::dlsym(dl, name);
    ::dlclose(dl);
    // dlsym also searches the libraries a module depends on. Asked for "malloc" in a module that
    // merely calls it, it finds the C library's function, whose base differs from the module's,
    // and the result is null.
    if (symbol == nullptr || BaseOfAddress(symbol) != reinterpret_cast<ULONG_PTR>(module)) return nullptr;
    return symbol;
}

}  // namespace detail
}  // namespace orvale::platform

extern "C" {

HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) {
    // The return address has to be taken in the exported function itself: it lies in the calling
    // module, whose folder is searched first. One level deeper it would point into this library.
    return LoadModule(WideView(lpLibFileName), __builtin_return_address(0));
}

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
    if (lpLibFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadModule(Cp1252ToUtf16(lpLibFileName), __builtin_return_address(0));
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
    auto& table = Modules();
    std::lock_guard guard(table.lock);
    const auto found = table.modules.find(reinterpret_cast<ULONG_PTR>(hLibModule));
    if (found == table.modules.end()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    // At zero the entry stays in the table while the detach runs, so a LoadLibraryW from the entry
    // point finds it and raises the count back to 1.
    if (--found->second.references > 0) return TRUE;
    // A copy, because `dl` is still needed for dlclose after the entry is erased.
    const LoadedModule module = found->second;
    if (module.entry != nullptr) module.entry(hLibModule, DLL_PROCESS_DETACH, nullptr);
    // The detach may have loaded the module again; only a count still at
    // zero unloads it.
    const auto again = table.modules.find(reinterpret_cast<ULONG_PTR>(hLibModule));
    if (again != table.modules.end() && again->second.references == 0) {
        // Observers are told after the detach but before dlclose, so the module is still mapped
        // while they run.
        orvale::platform::NotifyModuleUnload(hLibModule);
        table.modules.erase(again);
        ::dlclose(module.dl);
    }
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    if (lpProcName == nullptr || IS_INTRESOURCE(lpProcName)) {
        // Exports by ordinal do not exist here.
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // Separates an unknown module from a missing symbol. A null handle passes and means the
    // program.
    if (hModule != nullptr && !detail::ModulePath(hModule)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* symbol = detail::ModuleOwnSymbol(hModule, lpProcName);
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
    if (lpModuleName == nullptr) return detail::ProgramModule();
    const std::u16string_view request(lpModuleName);
    const auto cut = request.find_last_of(u"\\/");
    // Takes the same candidates as a load, so "foo.dll" finds a mapped libfoo.so or foo.so. The
    // reference count is not raised.
    const auto names = CandidateFileNames(cut == std::u16string_view::npos ? request : request.substr(cut + 1));
    for (const auto& object : MappedObjects()) {
        if (object.path.empty()) continue;
        const std::u16string fileName = Utf8ToUtf16(fs::path(object.path).filename().string());
        for (const auto& name : names)
            if (EqualsNoCase(fileName, name)) return reinterpret_cast<HMODULE>(object.base);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    const auto path = detail::ModulePath(hModule);
    if (!path) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (lpFilename == nullptr || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::u16string wide = Utf8ToUtf16(*path);
    // Truncated names are terminated and reported with the buffer's size.
    CopyToBuffer(wide, std::span<WCHAR>(lpFilename, nSize));
    // The size leaves out the terminator: a path of 10 characters needs a buffer of 11, and with
    // 10 it counts as truncated.
    if (wide.size() >= nSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    // Set on success too, so that an old error is not mistaken for a truncation.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(wide.size());
}

}  // extern "C"

namespace orvale::platform {

// An empty string marks the name as hidden.
void HideModule(std::u16string_view name) { Overrides()[OverrideKey(name)] = std::string(); }

void RedirectModule(std::u16string_view name, const std::string& hostPath) {
    // An empty host path would read as "hidden" in the map, so a path that is not meant to exist
    // is stored instead; the load fails either way.
    Overrides()[OverrideKey(name)] = hostPath.empty() ? std::string("/nonexistent") : hostPath;
}

void ClearModuleOverrides() { Overrides().clear(); }

namespace detail {
void ResetModuleOverrides() { ClearModuleOverrides(); }
}  // namespace detail

}  // namespace orvale::platform
