// Printer data values: set by tests or through SetPrinterDataW, read back
// with GetPrinterDataW, names without case, and the rights they take.
#include "spooler_fixture.h"

#include <cstring>

namespace orvale::platform::test {
namespace {

// Sends printer data values in one way and reads them back another, so that the setter and the
// getter are each checked against something other than themselves. Values enter through
// SetPrinterDataW or SetTestPrinterData and leave through GetPrinterDataW or TestPrinterData, on
// the printer that the fixture adds before each test. The two API calls return their status
// directly, so the tests compare return values and do not consult GetLastError.
TEST_F(SpoolerTest, SetPrinterDataStoresTheValueAsGiven) {
    PrinterHandle admin = Open(kPrinter, PRINTER_ALL_ACCESS);
    const char16_t model[] = u"Quarne";
    ASSERT_EQ(SetPrinterDataW(admin.get(), W(u"Model"), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(model)), sizeof model),
              static_cast<DWORD>(ERROR_SUCCESS));

    const auto stored = TestPrinterData(kPrinter, u"MODEL");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_SZ));
    // Seven UTF-16 units, the NUL among them, make 14 bytes: the terminator is part of the value.
    ASSERT_EQ(stored->data.size(), sizeof model);
    EXPECT_EQ(0, std::memcmp(stored->data.data(), model, sizeof model));

    // Read through another handle with use rights only, in a 68-byte buffer.
    PrinterHandle user = Open(kPrinter);
    BYTE buffer[68] = {};
    DWORD type = 0;
    DWORD needed = 0;
    EXPECT_EQ(GetPrinterDataW(user.get(), W(u"model"), &type, buffer, sizeof buffer, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(needed, sizeof model);
    EXPECT_EQ(0, std::memcmp(buffer, model, sizeof model));
}

TEST_F(SpoolerTest, PrinterDataValuesKeepTheirTypeAndReplaceEarlierOnes) {
    ASSERT_TRUE(SetTestPrinterData(kPrinter, u"Count", {REG_DWORD, {1, 0, 0, 0}}));
    // The name differs only in case, so this replaces the 1 set above, and the read below finds
    // the bytes 07 00 00 00, which is 7 in little-endian order.
    ASSERT_TRUE(SetTestPrinterData(kPrinter, u"count", {REG_DWORD, {7, 0, 0, 0}}));
    EXPECT_FALSE(SetTestPrinterData(u"Nobody", u"Count", {REG_DWORD, {1, 0, 0, 0}}));
    PrinterHandle printer = Open(kPrinter);
    DWORD value = 0;
    DWORD type = 0;
    DWORD needed = 0;
    EXPECT_EQ(GetPrinterDataW(printer.get(), W(u"Count"), &type, reinterpret_cast<BYTE*>(&value), sizeof value,
                              &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 7u);
}

TEST_F(SpoolerTest, PrinterDataCallsReportTheirStatus) {
    PrinterHandle user = Open(kPrinter);
    PrinterHandle admin = Open(kPrinter, PRINTER_ALL_ACCESS);
    BYTE data[4] = {1, 2, 3, 4};
    DWORD needed = 0;
    // The calls run in order while the table is built; the loop only compares finished statuses.
    const struct {
        const char* name;
        DWORD status;
        DWORD expected;
    } cases[] = {
        {"unknown value", GetPrinterDataW(user.get(), W(u"Missing"), nullptr, data, sizeof data, &needed),
         ERROR_FILE_NOT_FOUND},
        {"no value name", GetPrinterDataW(user.get(), nullptr, nullptr, data, sizeof data, &needed),
         ERROR_INVALID_PARAMETER},
        {"bad handle",
         GetPrinterDataW(reinterpret_cast<HANDLE>(0x77), W(u"Model"), nullptr, data, sizeof data, &needed),
         ERROR_INVALID_HANDLE},
        {"set without administer rights", SetPrinterDataW(user.get(), W(u"Model"), REG_BINARY, data, sizeof data),
         ERROR_ACCESS_DENIED},
        {"set without data", SetPrinterDataW(admin.get(), W(u"Model"), REG_BINARY, nullptr, 4),
         ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) EXPECT_EQ(c.status, c.expected) << c.name;
    // Neither refused set may leave a value behind, whether it lacked the rights or, with them,
    // the data.
    EXPECT_FALSE(TestPrinterData(kPrinter, u"Model").has_value());
}

}  // namespace
}  // namespace orvale::platform::test
