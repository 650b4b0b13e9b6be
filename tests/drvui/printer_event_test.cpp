// DrvPrinterEvent: "Model" and the machine's forms on a printer being
// initialised, and nothing for other events or another device's "Model".
#include "drvui_fixture.h"

#include <optional>

namespace orvale::test {
namespace {

std::optional<std::u16string> Model() {
    const auto value = platform::TestPrinterData(kPrinter, u"Model");
    if (!value) return std::nullopt;
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
    return std::u16string(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / 2);
}

// The printer forms the spooler holds, by name, with their imageable areas.
std::vector<std::pair<std::u16string, RECTL>> PrinterForms(HANDLE printer) {
    DWORD needed = 0, count = 0;
    EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(EnumFormsW(printer, 1, buffer.data(), needed, &needed, &count));
    std::vector<std::pair<std::u16string, RECTL>> forms;
    const auto* list = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if ((list[i].Flags & 3) == FORM_PRINTER) forms.emplace_back(list[i].pName, list[i].ImageableArea);
    }
    return forms;
}

struct EventCase {
    const char* name;
    INT event;
    std::optional<std::u16string> modelBefore;
    bool failWrite;
    BOOL result;
    bool installs;  // "Model" written again and the forms added
};

const std::u16string kDeviceModel = std::u16string(kDriverName) + u'\0';

const EventCase kEventCases[] = {
    {"MissingModel", PRINTER_EVENT_INITIALIZE, std::nullopt, false, TRUE, true},
    {"EqualModel", PRINTER_EVENT_INITIALIZE, std::u16string(kDriverName), false, TRUE, true},
    {"OtherModel", PRINTER_EVENT_INITIALIZE, std::u16string(u"Another Engraver"), false, TRUE, false},
    // Longer than the 68-byte read and than any device name: another device.
    {"LongOtherModel", PRINTER_EVENT_INITIALIZE, std::u16string(u"Another Engraver With A Longer Name"), false, TRUE, false},
    {"VeryLongOtherModel", PRINTER_EVENT_INITIALIZE, std::u16string(200, u'M'), false, TRUE, false},
    // 33 characters and the terminator fill the 68 bytes exactly.
    {"ModelOfTheWholeBuffer", PRINTER_EVENT_INITIALIZE, std::u16string(33, u'M'), false, TRUE, false},
    {"ModelCannotBeWritten", PRINTER_EVENT_INITIALIZE, std::nullopt, true, FALSE, false},
    {"OtherEvent", PRINTER_EVENT_ADD_CONNECTION, std::nullopt, false, TRUE, false},
};

class PrinterEventTest : public DriverUiTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(PrinterEventTest, ModelAndForms) {
    const EventCase& c = GetParam();
    if (c.modelBefore) platform::SetTestPrinterString(kPrinter, u"Model", *c.modelBefore);
    if (c.failWrite) platform::FailSpoolerCall(platform::SpoolerCall::SetPrinterData, ERROR_ACCESS_DENIED);
    std::u16string name(kPrinter);
    EXPECT_EQ(lib().printerEvent(name.data(), c.event, 0, 0), c.result);
    platform::ClearSpoolerCallFaults();

    const auto forms = PrinterForms(printer());
    if (c.installs) {
        EXPECT_EQ(Model(), kDeviceModel);
        // The roll is no form and A4 is a built-in form already; the
        // machine's own form carries its margins as an area.
        ASSERT_EQ(forms.size(), 1u);
        EXPECT_EQ(forms[0].first, u"Quarne Bed");
        EXPECT_EQ(forms[0].second.left, 1000);
        EXPECT_EQ(forms[0].second.top, 2000);
        EXPECT_EQ(forms[0].second.right, 609600 - 3000);
        EXPECT_EQ(forms[0].second.bottom, 304800 - 4000);
    } else {
        EXPECT_TRUE(forms.empty());
        if (c.modelBefore) {
            EXPECT_EQ(Model(), *c.modelBefore + u'\0');
        } else {
            EXPECT_EQ(Model(), std::nullopt);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DrvPrinterEvent, PrinterEventTest, ::testing::ValuesIn(kEventCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverUiTest, PrinterEventOnUnknownPrinterChangesNothing) {
    std::u16string name(u"No Such Printer");
    EXPECT_TRUE(lib().printerEvent(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
    EXPECT_TRUE(PrinterForms(printer()).empty());
}

// The spooler stand-in installs a printer through the driver user interface
// its driver names, as the spooler does once a printer is added.
TEST_F(DriverUiTest, InstallingAPrinterSendsTheInitializeEvent) {
    ASSERT_TRUE(PrinterForms(printer()).empty());
    ASSERT_TRUE(platform::InstallTestPrinter(kPrinter)) << "error " << GetLastError();
    EXPECT_EQ(Model(), kDeviceModel);
    ASSERT_EQ(PrinterForms(printer()).size(), 1u);
    EXPECT_EQ(PrinterForms(printer())[0].first, u"Quarne Bed");

    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(platform::InstallTestPrinter(u"No Such Printer"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    platform::TestPrinter bare;
    bare.name = u"Bare Laser";
    platform::AddTestPrinter(bare);
    EXPECT_FALSE(platform::InstallTestPrinter(u"Bare Laser"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
    platform::TestPrinter missing = bare;
    missing.name = u"Missing Laser";
    missing.driver = platform::TestDriver{};
    missing.driver->configFile = u"NOSUCHUI64.DLL";
    platform::AddTestPrinter(missing);
    EXPECT_FALSE(platform::InstallTestPrinter(u"Missing Laser"));
}

TEST_F(DriverUiTest, PrinterEventKeepsFormsThatExist) {
    std::u16string name(kPrinter);
    ASSERT_TRUE(lib().printerEvent(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
    EXPECT_TRUE(lib().printerEvent(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
    EXPECT_EQ(PrinterForms(printer()).size(), 1u);
}

}  // namespace
}  // namespace orvale::test
