// Module loading: Windows names mapped to library files, the search
// folders, entry-point calls with reference counts, GetProcAddress, and
// resources found through module handles.
#include "base_test_support.h"
#include "platform/modules.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace orvale::platform::testing {
namespace {

// The test program's own resources, found through GetModuleHandleW(nullptr).
const char kProgramBlob[] = "program data";
// Type 10 is RT_RCDATA and 7 is the resource's number. The size includes the terminator, which
// lets the test at the end read the data as a C string.
const ORVALE_RESOURCE kProgramResources[] = {{10, nullptr, 7, nullptr, kProgramBlob, sizeof kProgramBlob}};
const ORVALE_STRING_RESOURCE kProgramStrings[] = {{5, u"from the program"}};
// The first field holds the structure's own size, and the two counts must be kept in step with the
// arrays beside them.
const ORVALE_MODULE_RESOURCES kProgramTable = {sizeof(ORVALE_MODULE_RESOURCES), kProgramResources, 1, kProgramStrings,
                                               1};

}  // namespace
}  // namespace orvale::platform::testing

// Stands outside the namespace with C linkage, so the exported symbol has a plain name. Its
// address also serves below to identify the program as a module.
extern "C" DECLSPEC_EXPORT const ORVALE_MODULE_RESOURCES* OrvaleModuleResources() {
    return &orvale::platform::testing::kProgramTable;
}

namespace orvale::platform::testing {
namespace {

// Adds a log of entry-point calls to the fixture. The log is an environment variable holding
// entries such as Module:attach; in the order they happened, so a test can compare the whole
// history as one string.
class BaseModules : public BaseTest {
protected:
    void SetUp() override {
        // The base part runs first. The log is then cleared, because the environment outlives a
        // single test and old entries would show up in this one's history.
        BaseTest::SetUp();
        ::unsetenv("ORVALE_TEST_MODULE_LOG");
    }
    // An unset variable means that no entry point has run yet and reads as an empty log.
    static std::string Log() {
        const char* log = std::getenv("ORVALE_TEST_MODULE_LOG");
        return log != nullptr ? log : "";
    }
};

TEST_F(BaseModules, WindowsNameFindsTheLibraryAndEntryPointRunsOnFirstAndLastReference) {
    HMODULE first = LoadLibraryW(u"ORVALEBASETESTMODULE.dll");
    ASSERT_NE(first, nullptr) << GetLastError();
    EXPECT_EQ(Log(), "Module:attach;");
    HMODULE second = LoadLibraryW(u"OrvaleBaseTestModule");  // no extension: ".dll" is implied
    // The second load returns the same handle and adds a reference, so two FreeLibrary calls are
    // needed below.
    EXPECT_EQ(second, first);
    EXPECT_EQ(Log(), "Module:attach;") << "attached once";

    using InstanceProc = HINSTANCE (*)();
    auto instance = reinterpret_cast<InstanceProc>(GetProcAddress(first, "TestModuleInstance"));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance(), first) << "DllMain received the module handle";
    // An address inside the library leads back to the handle it was loaded under.
    EXPECT_EQ(ModuleFromAddress(reinterpret_cast<const void*>(instance)), first);
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(first, "TestModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(first, "LoadLibraryW"), nullptr) << "a dependency's export is not the module's";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetModuleHandleW(u"orvalebasetestmodule.DLL"), first);

    WCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(first, path, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::filesystem::path(Utf16ToUtf8(path)).filename(), "libOrvaleBaseTestModule.so");
    WCHAR small[5];
    // When the path does not fit, the return value is the buffer size rather than the needed
    // length, and the text is cut to four characters and a terminator.
    EXPECT_EQ(GetModuleFileNameW(first, small, 5), 5u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small[4], u'\0');

    // Two references become one, so the detach must wait; the next call drops the last one and
    // runs it. After that the handle is stale and a third call is refused.
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(Log(), "Module:attach;");
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(Log(), "Module:attach;Module:detach;");
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(BaseModules, LibraryPathIsSearchedWithoutCase) {
    const auto source = std::filesystem::path(ORVALE_BINARY_DIR) / "libOrvaleBaseTestModule.so";
    // The copy has an all-capitals name that matches neither the requested spelling nor the usual
    // lib and .so form, so only a search without case can find it.
    std::filesystem::copy_file(source, Scratch() / "LIBORVALESCRATCHCOPY.SO");
    // The scratch folder is not on the search path yet, which shows that the later success comes
    // from the variable.
    EXPECT_EQ(LoadLibraryW(u"OrvaleScratchCopy.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // The missing first folder must be skipped and not end the search.
    const std::string list = "/nonexistent:" + Scratch().string();
    ScopedEnv path("ORVALE_LIBRARY_PATH", list.c_str());
    HMODULE copy = LoadLibraryW(u"OrvaleScratchCopy.dll");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Log(), "Module:attach;");
    EXPECT_TRUE(FreeLibrary(copy));
    // A full path with the host's own file name works as well, without the mapping from a Windows
    // name.
    const std::u16string byFolder = W("liborvalescratchcopy.so");
    HMODULE direct = LoadLibraryW(byFolder.c_str());
    ASSERT_NE(direct, nullptr);
    FreeLibrary(direct);
}

TEST_F(BaseModules, EntryPointWithAnotherNamePinsItsModule) {
    HMODULE pinned = LoadLibraryW(u"OrvaleBaseTestPinned.dll");
    ASSERT_NE(pinned, nullptr);
    EXPECT_EQ(Log(), "Pinned:attach;");
    // Succeeds although the module stays loaded, since it gives back just the reference taken
    // above.
    EXPECT_TRUE(FreeLibrary(pinned));
    EXPECT_EQ(Log(), "Pinned:attach;") << "its own second reference keeps it loaded";
    EXPECT_EQ(GetModuleHandleW(u"OrvaleBaseTestPinned.dll"), pinned);
}

// A module still loaded when the process ends (here one that keeps itself
// loaded) gets its detach then, as under Windows; a module freed before
// gets it once, at its FreeLibrary.
TEST_F(BaseModules, ModulesStillLoadedAreDetachedWhenTheProcessEnds) {
    // The process id keeps test runs that overlap from sharing a log file.
    const std::string file = ::testing::TempDir() + "orvale_module_log_" + std::to_string(::getpid());
    for (const bool pinned : {true, false}) {
        // Removes the log of the previous pass, which would otherwise be read as part of this one.
        std::remove(file.c_str());
        // A child process is needed because the end of a process is what is being tested. Its
        // environment is invisible to the parent, so its log goes to a file.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("ORVALE_TEST_MODULE_LOG_FILE", file.c_str(), 1);
            HMODULE module = LoadLibraryW(pinned ? u"OrvaleBaseTestPinned.dll" : u"OrvaleBaseTestModule.dll");
            if (module != nullptr) FreeLibrary(module);
            // std::exit runs the exit handlers, which _exit would skip, and keeps the child from
            // going on with the remaining tests. Code 3 tells a failed load apart from a wrong
            // log.
            std::exit(module != nullptr ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        std::ifstream in(file);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The two histories have the same form but differ in timing: the pinned module detaches at
        // exit, the other one already at FreeLibrary.
        EXPECT_EQ(log, pinned ? "Pinned:attach;Pinned:detach;" : "Module:attach;Module:detach;");
    }
    std::remove(file.c_str());
}

TEST_F(BaseModules, RefusedStartFailsTheLoad) {
    EXPECT_EQ(LoadLibraryW(u"OrvaleBaseTestFailing.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    // A refused attach is still followed by a detach, so an entry point must cope with a detach
    // after a start that it turned down itself.
    EXPECT_EQ(Log(), "Failing:attach;Failing:detach;");
    EXPECT_EQ(LoadLibraryW(u"NoSuchModule.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(BaseModules, ResourcesAreFoundThroughTheModuleHandle) {
    HMODULE module = LoadLibraryW(u"OrvaleBaseTestModule.dll");
    ASSERT_NE(module, nullptr);
    HRSRC dialog = FindResourceW(module, MAKEINTRESOURCEW(101), RT_DIALOG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SizeofResource(module, dialog), 8u);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, dialog)));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[2], 0xFF);
    // A name made of # and digits stands for the number, so it must give the very same handle as
    // 101.
    EXPECT_EQ(FindResourceW(module, u"#101", RT_DIALOG), dialog);
    HRSRC blob = FindResourceW(module, u"LOGO", u"png");
    ASSERT_NE(blob, nullptr);
    // The text is built from the resource's size and not by looking for a terminator.
    EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(module, blob))), SizeofResource(module, blob)),
              "named blob");
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(102), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    FreeLibrary(module);
}

TEST_F(BaseModules, StringsLoadInEveryBufferMode) {
    HMODULE module = LoadLibraryW(u"OrvaleBaseTestModule.dll");
    ASSERT_NE(module, nullptr);
    WCHAR buffer[64];
    EXPECT_EQ(LoadStringW(module, 1001, buffer, 64), 22);
    EXPECT_EQ(std::u16string(buffer), u"Fail to open the file!");
    // Room for five units gives four characters and the terminator, and the return value counts
    // the characters copied, not the full 22.
    EXPECT_EQ(LoadStringW(module, 1001, buffer, 5), 4);
    EXPECT_EQ(std::u16string(buffer), u"Fail");
    LPCWSTR direct = nullptr;
    // A buffer size of 0 makes the call store a pointer to the text itself in the buffer argument,
    // hence the cast. The text is read by its returned length and not as a terminated string.
    EXPECT_EQ(LoadStringW(module, 1000, reinterpret_cast<LPWSTR>(&direct), 0), 6);
    EXPECT_EQ(std::u16string_view(direct, 6), u"Orvale");
    EXPECT_EQ(LoadStringW(module, 999, buffer, 64), 0);
    EXPECT_EQ(buffer[0], u'\0');
    char narrow[16];
    // The narrow call converts to Windows-1252, where the euro sign is the single byte 0x80; with
    // the nine characters after it that makes 10.
    EXPECT_EQ(LoadStringA(module, 1017, narrow, sizeof narrow), 10);
    EXPECT_EQ(std::string(narrow), "\x80 and more");

    // The RT_STRING block Windows would hold: 16 counted strings.
    HRSRC block = FindResourceW(module, MAKEINTRESOURCEW(1000 / 16 + 1), RT_STRING);
    ASSERT_NE(block, nullptr);
    const auto* units = static_cast<const WCHAR*>(LockResource(LoadResource(module, block)));
    std::size_t at = 0;
    // String 1000 is number 8 in block 63, since 1000 / 16 is 62 and the remainder is 8. The loop
    // steps over eight entries, each one length unit plus its characters, so an empty entry takes
    // one unit.
    for (int i = 0; i < 1000 % 16; ++i) at += 1 + units[at];
    EXPECT_EQ(units[at], 6);
    EXPECT_EQ(std::u16string_view(units + at + 1, 6), u"Orvale");
    // Sixteen length units plus the 6 and 22 characters of strings 1000 and 1001 make 44 units, so
    // the other fourteen entries are empty. String 1017 belongs to the next block.
    EXPECT_EQ(SizeofResource(module, block), (16 + 6 + 22) * sizeof(WCHAR));
    FreeLibrary(module);
}

TEST_F(BaseModules, TheProgramHasItsOwnResourcesAndTheModulesTheirs) {
    EXPECT_EQ(GetModuleHandleW(nullptr), ModuleFromAddress(reinterpret_cast<const void*>(&OrvaleModuleResources)));
    // A null module stands for the program itself, here and in the load below.
    HRSRC data = FindResourceW(nullptr, MAKEINTRESOURCEW(7), RT_RCDATA);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(LockResource(LoadResource(nullptr, data))), "program data");
    WCHAR buffer[32];
    EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 5, buffer, 32), 16);
    HMODULE platform = GetModuleHandleW(u"OrvalePlatformBase.dll");
    ASSERT_NE(platform, nullptr);
    // The address of a function the library exports confirms which module the name led to.
    EXPECT_EQ(platform, ModuleFromAddress(reinterpret_cast<const void*>(&LoadLibraryW)));
    EXPECT_EQ(FindResourceW(platform, MAKEINTRESOURCEW(7), RT_RCDATA), nullptr)
        << "the program's table is not the platform library's";
    // String 5 exists in the program, so a lookup that fell back from the library to the program
    // would return 16 here.
    EXPECT_EQ(LoadStringW(platform, 5, buffer, 32), 0);
}

}  // namespace
}  // namespace orvale::platform::testing
