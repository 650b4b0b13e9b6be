// The two-call buffer protocol of every spooler call that fills a caller's
// buffer: a first call without a buffer reports the size, a buffer one byte
// short is refused untouched, and the full buffer is filled within the size
// reported, with every pointer inside it.
#include "spooler_fixture.h"

#include <cstring>
#include <functional>

namespace orvale::platform::test {
namespace {

using Fill = std::function<BOOL(HANDLE printer, BYTE* buffer, DWORD size, DWORD* needed)>;
using Pointers = std::function<std::vector<const void*>(const BYTE* buffer)>;

// Runs one sequence of calls over each buffer-filling reader, with the differences between them
// held in a table. A case's fill function gives its call a common signature, and its pointers
// function extracts from the filled buffer the addresses to be checked. The parameterised test
// asks for the size, offers one byte too little, then offers more than enough, and finally the
// exact size. Printer data has a test of its own at the end, because GetPrinterDataW returns its
// status and uses ERROR_MORE_DATA for a short buffer.
struct ProtocolCase {
    const char* name;
    Fill fill;
    Pointers pointers;  // the pointer members of the answer (NULL ones included)
};

// Builds a Pointers function from a list of member pointers: the returned lambda keeps copies of
// them, copies a T off the front of the buffer and yields the value of each listed member,
// whatever its pointer type.
template <class T, class... Members>
Pointers MembersOf(Members T::*... members) {
    return [=](const BYTE* buffer) {
        T info;
        std::memcpy(&info, buffer, sizeof info);
        return std::vector<const void*>{static_cast<const void*>(info.*members)...};
    };
}

const ProtocolCase kCases[] = {
    {"GetPrinterLevel2",
     [](HANDLE h, BYTE* b, DWORD s, DWORD* n) { return GetPrinterW(h, 2, b, s, n); },
     MembersOf<PRINTER_INFO_2W>(&PRINTER_INFO_2W::pPrinterName, &PRINTER_INFO_2W::pShareName,
                                &PRINTER_INFO_2W::pPortName, &PRINTER_INFO_2W::pDriverName,
                                &PRINTER_INFO_2W::pComment, &PRINTER_INFO_2W::pLocation,
                                &PRINTER_INFO_2W::pDevMode, &PRINTER_INFO_2W::pSepFile,
                                &PRINTER_INFO_2W::pPrintProcessor, &PRINTER_INFO_2W::pDatatype,
                                &PRINTER_INFO_2W::pParameters)},
    {"GetPrinterLevel4",
     [](HANDLE h, BYTE* b, DWORD s, DWORD* n) { return GetPrinterW(h, 4, b, s, n); },
     MembersOf<PRINTER_INFO_4W>(&PRINTER_INFO_4W::pPrinterName)},
    {"GetPrinterDriverLevel2",
     [](HANDLE h, BYTE* b, DWORD s, DWORD* n) { return GetPrinterDriverW(h, nullptr, 2, b, s, n); },
     MembersOf<DRIVER_INFO_2W>(&DRIVER_INFO_2W::pName, &DRIVER_INFO_2W::pEnvironment,
                               &DRIVER_INFO_2W::pDriverPath, &DRIVER_INFO_2W::pDataFile,
                               &DRIVER_INFO_2W::pConfigFile)},
    {"GetPrinterDriverLevel3",
     [](HANDLE h, BYTE* b, DWORD s, DWORD* n) { return GetPrinterDriverW(h, nullptr, 3, b, s, n); },
     MembersOf<DRIVER_INFO_3W>(&DRIVER_INFO_3W::pName, &DRIVER_INFO_3W::pEnvironment,
                               &DRIVER_INFO_3W::pDriverPath, &DRIVER_INFO_3W::pDataFile,
                               &DRIVER_INFO_3W::pConfigFile, &DRIVER_INFO_3W::pHelpFile,
                               &DRIVER_INFO_3W::pDependentFiles, &DRIVER_INFO_3W::pDefaultDataType)},
    {"GetPrinterDriverDirectory",
     [](HANDLE, BYTE* b, DWORD s, DWORD* n) { return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, s, n); },
     [](const BYTE* buffer) { return std::vector<const void*>{buffer}; }},
    {"EnumForms",
     [](HANDLE h, BYTE* b, DWORD s, DWORD* n) {
         // Taken only to satisfy EnumFormsW, since the common signature has no place for a count.
         DWORD returned = 0;
         return EnumFormsW(h, 1, b, s, n, &returned);
     },
     [](const BYTE* buffer) {
         std::vector<const void*> names;
         // The number is fixed here and not taken from the call, so it must not exceed the forms
         // the spooler lists; beyond them the copies would read other bytes of the buffer as
         // structures.
         for (int i = 0; i < 118; ++i) {
             FORM_INFO_1W form;
             std::memcpy(&form, buffer + i * sizeof form, sizeof form);
             names.push_back(form.pName);
         }
         return names;
     }},
};

// SpoolerTest already is a googletest Test, so only the parameter interface is added to it.
class TwoCallProtocol : public SpoolerTest, public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(TwoCallProtocol, SizesRefusesShortAndFillsWithinTheSize) {
    const ProtocolCase& c = GetParam();
    PrinterHandle printer = Open(kPrinter);

    DWORD needed = 0;
    SetLastError(0);
    ASSERT_FALSE(c.fill(printer.get(), nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Later steps rely on this: with a size of 0, needed - 1 would wrap round to the largest
    // DWORD.
    ASSERT_GT(needed, 0u);

    constexpr BYTE kUntouched = 0xCD;
    constexpr DWORD kSlack = 64;
    // The 64 marked bytes past the reported size catch a write beyond it inside memory the test
    // owns.
    std::vector<BYTE> buffer(needed + kSlack, kUntouched);
    DWORD shortNeeded = 0;
    SetLastError(0);
    // The buffer is really larger than the size stated, so anything written despite the refusal
    // shows up in the count of marked bytes below.
    EXPECT_FALSE(c.fill(printer.get(), buffer.data(), needed - 1, &shortNeeded));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(shortNeeded, needed);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), kUntouched), static_cast<std::ptrdiff_t>(buffer.size()));

    DWORD fullNeeded = 0;
    // Here the slack is offered as usable space, yet the answer must keep to the size it reported.
    ASSERT_TRUE(c.fill(printer.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &fullNeeded))
        << GetLastError();
    EXPECT_EQ(fullNeeded, needed);
    for (DWORD i = needed; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kUntouched) << "byte " << i;
    for (const void* pointer : c.pointers(buffer.data())) {
        // A null member fails the case, so the table lists only members that are always filled;
        // pServerName and pMonitorName, null for this printer, are left out.
        ASSERT_NE(pointer, nullptr);
        const BYTE* at = static_cast<const BYTE*>(pointer);
        EXPECT_GE(at, buffer.data());
        // Only the start of each string or block is checked here; the marked bytes above cover
        // writes past the end.
        EXPECT_LT(at, buffer.data() + needed);
    }

    // Exactly the size reported is enough.
    std::vector<BYTE> exact(needed);
    EXPECT_TRUE(c.fill(printer.get(), exact.data(), needed, &fullNeeded)) << GetLastError();
}

// The case names become part of the test names, where googletest allows only letters, digits and
// underscores and no duplicates.
INSTANTIATE_TEST_SUITE_P(Spooler, TwoCallProtocol, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpoolerTest, PrinterDataReportsTheSizeOfAValueTooLargeForTheBuffer) {
    ASSERT_TRUE(SetTestPrinterString(kPrinter, u"Model", u"Quarne"));
    PrinterHandle printer = Open(kPrinter);
    DWORD type = 0;
    DWORD needed = 0;
    BYTE small[4] = {0xCD, 0xCD, 0xCD, 0xCD};
    EXPECT_EQ(GetPrinterDataW(printer.get(), W(u"Model"), &type, small, sizeof small, &needed),
              static_cast<DWORD>(ERROR_MORE_DATA));
    // Six letters and the NUL, two bytes each, make 14, reported even though only 4 bytes were
    // offered.
    EXPECT_EQ(needed, 14u);
    EXPECT_EQ(small[0], 0xCD);
    // Asking with no buffer gives the same status as a short one, not success.
    EXPECT_EQ(GetPrinterDataW(printer.get(), W(u"Model"), &type, nullptr, 0, &needed),
              static_cast<DWORD>(ERROR_MORE_DATA));
    // Seven units are exactly the 14 bytes needed, so this also shows that a buffer with no room
    // to spare is accepted.
    WCHAR text[7] = {};
    EXPECT_EQ(GetPrinterDataW(printer.get(), W(u"Model"), &type, reinterpret_cast<BYTE*>(text), sizeof text, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::u16string(text), u"Quarne");
}

}  // namespace
}  // namespace orvale::platform::test
