// What the spooler reports of a printer: printer information levels 2 and 4,
// driver information levels 2 and 3, the driver folder, and the refusals
// of the calls that read them.
#include "spooler_fixture.h"

#include <cstring>
#include <functional>

namespace orvale::platform::test {
namespace {

// Reads printer and driver information through the winspool calls and compares it field by field
// with what the fixture or the test itself set up. ReadAll makes the two calls each reader needs:
// the first, with no buffer, is expected to fail and only yields the size, the second fills a
// buffer of exactly that size. As then copies the leading structure out, and Text turns its string
// pointers into comparable strings. Those pointers still lead into the buffer, so a test must keep
// the buffer alive while it looks at the structure's strings.
template <class Read>
std::vector<BYTE> ReadAll(Read&& read) {
    DWORD needed = 0;
    read(nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(read(buffer.data(), needed, &needed)) << GetLastError();
    return buffer;
}

template <class T>
T As(const std::vector<BYTE>& buffer) {
    // Copied rather than cast, since the buffer holds plain bytes and no object of type T. The
    // copy is shallow: its pointers go on referring to the buffer.
    T value;
    std::memcpy(&value, buffer.data(), sizeof value);
    return value;
}

// A null pointer becomes a visible "(null)", so a missing string fails the comparison with a
// readable message; building a std::u16string from null would be undefined.
std::u16string Text(const WCHAR* text) { return text == nullptr ? u"(null)" : std::u16string(text); }

TEST_F(SpoolerTest, PrinterInfo2CarriesTheNamesAndTheDefaultDevModeBytes) {
    PrinterHandle printer = Open(kPrinter);
    const auto buffer = ReadAll([&](BYTE* b, DWORD s, DWORD* n) { return GetPrinterW(printer.get(), 2, b, s, n); });
    const auto info = As<PRINTER_INFO_2W>(buffer);
    EXPECT_EQ(info.pServerName, nullptr);
    EXPECT_EQ(Text(info.pPrinterName), kPrinter);
    EXPECT_EQ(Text(info.pDriverName), u"Quarne");
    EXPECT_EQ(Text(info.pPortName), u"ORVMEM:");
    EXPECT_EQ(Text(info.pComment), u"bed 24 x 12 in");
    EXPECT_EQ(Text(info.pLocation), u"workshop");
    EXPECT_EQ(Text(info.pDatatype), u"RAW");
    EXPECT_EQ(info.Attributes, static_cast<DWORD>(PRINTER_ATTRIBUTE_LOCAL));
    EXPECT_EQ(info.cJobs, 0u);
    ASSERT_NE(info.pDevMode, nullptr);
    // Packed at the alignment of a pointer of the build's width.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(info.pDevMode) % sizeof(ULONG_PTR), 0u);
    const auto expected = SampleDevMode();
    // The sample is 2861 bytes of a running pattern, not a valid DEVMODE, so this passes only if
    // the bytes are carried through uninterpreted.
    EXPECT_EQ(0, std::memcmp(info.pDevMode, expected.data(), expected.size()));
}

TEST_F(SpoolerTest, PrinterWithoutDefaultDevModeReportsNone) {
    // An empty byte vector stands for no default DEVMODE, and must come back as a null pointer,
    // not as a pointer to zero bytes.
    ASSERT_TRUE(SetTestPrinterDevMode(kPrinter, {}));
    PrinterHandle printer = Open(u"QUARNE LASER");  // names compare without case
    const auto buffer = ReadAll([&](BYTE* b, DWORD s, DWORD* n) { return GetPrinterW(printer.get(), 2, b, s, n); });
    EXPECT_EQ(As<PRINTER_INFO_2W>(buffer).pDevMode, nullptr);
}

TEST_F(SpoolerTest, PrinterInfo4CarriesTheNameAndAttributes) {
    PrinterHandle printer = Open(kPrinter);
    const auto buffer = ReadAll([&](BYTE* b, DWORD s, DWORD* n) { return GetPrinterW(printer.get(), 4, b, s, n); });
    const auto info = As<PRINTER_INFO_4W>(buffer);
    EXPECT_EQ(Text(info.pPrinterName), kPrinter);
    EXPECT_EQ(info.pServerName, nullptr);
    EXPECT_EQ(info.Attributes, static_cast<DWORD>(PRINTER_ATTRIBUTE_LOCAL));
}

TEST_F(SpoolerTest, DriverInfo2And3NameTheDriverFiles) {
    PrinterHandle printer = Open(kPrinter);
    // With no environment named, the answer is the one for Windows x64, as pEnvironment shows
    // below; the level 3 call asks for that environment by name and finds the same driver.
    const auto two = ReadAll(
        [&](BYTE* b, DWORD s, DWORD* n) { return GetPrinterDriverW(printer.get(), nullptr, 2, b, s, n); });
    const auto info2 = As<DRIVER_INFO_2W>(two);
    EXPECT_EQ(info2.cVersion, 3u);
    EXPECT_EQ(Text(info2.pName), u"Quarne");
    EXPECT_EQ(Text(info2.pEnvironment), u"Windows x64");
    EXPECT_EQ(Text(info2.pDriverPath), u"C:\\Drivers\\OrvaleRender64.dll");
    EXPECT_EQ(Text(info2.pDataFile), u"C:\\Drivers\\QUARNE.PLT");
    EXPECT_EQ(Text(info2.pConfigFile), u"C:\\Drivers\\OrvaleDrvUI64.dll");

    const auto three = ReadAll(
        [&](BYTE* b, DWORD s, DWORD* n) { return GetPrinterDriverW(printer.get(), W(u"Windows x64"), 3, b, s, n); });
    const auto info3 = As<DRIVER_INFO_3W>(three);
    EXPECT_EQ(Text(info3.pDataFile), u"C:\\Drivers\\QUARNE.PLT");
    EXPECT_EQ(Text(info3.pHelpFile), u"C:\\Drivers\\quarneui.hlp");
    EXPECT_EQ(info3.pMonitorName, nullptr);
    EXPECT_EQ(Text(info3.pDefaultDataType), u"RAW");
    // The dependent files: each string with its NUL, then an empty one.
    const std::u16string_view list(info3.pDependentFiles, 18 + 1 + 10 + 1 + 1);
    EXPECT_EQ(list, std::u16string_view(u"ORVALESKINUI64.dll\0QUARNE.PLT\0\0", 31));
}

TEST_F(SpoolerTest, DriverWithoutHelpFileReportsNone) {
    TestPrinter bare;
    bare.name = u"Bare";
    bare.driver = TestDriver{};
    // Only the name is set, so the help file and the dependent files keep the defaults of
    // TestDriver, and both must be reported as null pointers.
    bare.driver->name = u"Bare driver";
    AddTestPrinter(bare);
    PrinterHandle printer = Open(u"Bare");
    const auto buffer = ReadAll(
        [&](BYTE* b, DWORD s, DWORD* n) { return GetPrinterDriverW(printer.get(), nullptr, 3, b, s, n); });
    const auto info = As<DRIVER_INFO_3W>(buffer);
    EXPECT_EQ(info.pHelpFile, nullptr);
    EXPECT_EQ(info.pDependentFiles, nullptr);
}

TEST_F(SpoolerTest, DriverDirectoryFollowsTheEnvironment) {
    const struct {
        const char16_t* environment;
        std::u16string folder;
    } cases[] = {
        {nullptr, u"C:\\Windows\\System32\\spool\\drivers\\x64"},
        {u"Windows x64", u"C:\\Windows\\System32\\spool\\drivers\\x64"},
        {u"Windows NT x86", u"C:\\Windows\\System32\\spool\\drivers\\W32X86"},
    };
    for (const auto& c : cases) {
        const auto buffer = ReadAll([&](BYTE* b, DWORD s, DWORD* n) {
            return GetPrinterDriverDirectoryW(nullptr, const_cast<LPWSTR>(c.environment), 1, b, s, n);
        });
        EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(buffer.data())), c.folder);
        // The size reported is in bytes and counts the NUL: the x64 folder has 37 characters, so
        // (37 + 1) * 2 = 76.
        EXPECT_EQ(buffer.size(), (c.folder.size() + 1) * 2);
    }
    // From here on the folder set replaces the built-in one for calls that name no environment.
    SetPrinterDriverDirectory(u"D:\\spool\\x64");
    const auto buffer = ReadAll(
        [&](BYTE* b, DWORD s, DWORD* n) { return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, s, n); });
    EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(buffer.data())), u"D:\\spool\\x64");
}

TEST_F(SpoolerTest, CallsRefuseBadArgumentsWithTheirError) {
    TestPrinter driverless;
    driverless.name = u"No driver";
    AddTestPrinter(driverless);
    PrinterHandle printer = Open(kPrinter);
    PrinterHandle noDriver = Open(u"No driver");
    // A null name opens the print server itself. The handle is valid, yet GetPrinterW refuses it
    // below because no printer stands behind it.
    PrinterHandle server = Open(nullptr);
    BYTE buffer[4096];
    DWORD needed = 0;
    const struct {
        const char* name;
        // The calls are stored, not made, while the table is built, so that the loop can clear the
        // last error just before each one and read it right after.
        std::function<BOOL()> call;
        DWORD error;
    } cases[] = {
        {"GetPrinter level 1", [&] { return GetPrinterW(printer.get(), 1, buffer, sizeof buffer, &needed); },
         ERROR_INVALID_LEVEL},
        {"GetPrinter without size out", [&] { return GetPrinterW(printer.get(), 2, buffer, sizeof buffer, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"GetPrinter on a bad handle",
         [&] { return GetPrinterW(reinterpret_cast<HANDLE>(0x1234), 2, buffer, sizeof buffer, &needed); },
         ERROR_INVALID_HANDLE},
        {"GetPrinter on the server", [&] { return GetPrinterW(server.get(), 2, buffer, sizeof buffer, &needed); },
         ERROR_INVALID_HANDLE},
        {"GetPrinterDriver level 1",
         [&] { return GetPrinterDriverW(printer.get(), nullptr, 1, buffer, sizeof buffer, &needed); },
         ERROR_INVALID_LEVEL},
        {"GetPrinterDriver without a driver",
         [&] { return GetPrinterDriverW(noDriver.get(), nullptr, 2, buffer, sizeof buffer, &needed); },
         ERROR_UNKNOWN_PRINTER_DRIVER},
        {"GetPrinterDriver for x86",
         [&] { return GetPrinterDriverW(printer.get(), W(u"Windows NT x86"), 2, buffer, sizeof buffer, &needed); },
         ERROR_UNKNOWN_PRINTER_DRIVER},
        {"GetPrinterDriver for an unknown environment",
         [&] { return GetPrinterDriverW(printer.get(), W(u"Windows 4.0"), 2, buffer, sizeof buffer, &needed); },
         ERROR_INVALID_ENVIRONMENT},
        {"GetPrinterDriverDirectory level 2",
         [&] { return GetPrinterDriverDirectoryW(nullptr, nullptr, 2, buffer, sizeof buffer, &needed); },
         ERROR_INVALID_LEVEL},
        {"GetPrinterDriverDirectory of a remote server",
         [&] { return GetPrinterDriverDirectoryW(W(u"\\\\far"), nullptr, 1, buffer, sizeof buffer, &needed); },
         ERROR_INVALID_NAME},
        {"OpenPrinter of an unknown printer",
         [&] {
             // Starts out non-null so that the check below proves a failed open clears the handle,
             // rather than finding it as it was.
             HANDLE h = reinterpret_cast<HANDLE>(1);
             const BOOL ok = OpenPrinterW(W(u"Nobody"), &h, nullptr);
             EXPECT_EQ(h, nullptr);
             return ok;
         },
         ERROR_INVALID_PRINTER_NAME},
        {"OpenPrinter with another datatype",
         [&] {
             HANDLE h = nullptr;
             // The datatype is the only thing wrong in this request: the printer exists and no
             // special rights are asked for.
             PRINTER_DEFAULTSW defaults{W(u"EMF"), nullptr, 0};
             return OpenPrinterW(W(kPrinter), &h, &defaults);
         },
         ERROR_INVALID_DATATYPE},
        {"ClosePrinter twice",
         [&] {
             // The variable keeps its old value after the first close, so the second call passes a
             // handle that was valid a moment ago.
             HANDLE h = nullptr;
             EXPECT_TRUE(OpenPrinterW(W(kPrinter), &h, nullptr));
             EXPECT_TRUE(ClosePrinter(h));
             return ClosePrinter(h);
         },
         ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        // Neighbouring cases can expect the same code, such as the two ERROR_INVALID_HANDLE rows;
        // without the reset a call that set no error would pass on the code left by the row
        // before.
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
}

TEST_F(SpoolerTest, HandlesOfARemovedPrinterReportItDeleted) {
    PrinterHandle printer = Open(kPrinter);
    ASSERT_TRUE(RemoveTestPrinter(kPrinter));
    DWORD needed = 0;
    // Called without a buffer, this would normally report ERROR_INSUFFICIENT_BUFFER; the removal
    // has to be noticed before the size is considered.
    EXPECT_FALSE(GetPrinterW(printer.get(), 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_DELETED));
    HANDLE again = nullptr;
    EXPECT_FALSE(OpenPrinterW(W(kPrinter), &again, nullptr));
    // The handle outlives its printer and must still be closed by its owner.
    EXPECT_TRUE(printer.Close());
}

}  // namespace
}  // namespace orvale::platform::test
