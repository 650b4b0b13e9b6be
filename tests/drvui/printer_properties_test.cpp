// PrinterProperties: the printer properties sheet through compstui loaded
// by name, with its one About page, answered as a user would.
#include "drvui_fixture.h"

#include <automation.h>
#include <compstui.h>

namespace orvale::test {
namespace {

// One way of answering the sheet: the button the automation handler presses and the value
// PrinterProperties must return for it.
struct SheetCase {
    const char* name;
    int button;
    BOOL result;
};

const SheetCase kSheetCases[] = {
    {"Ok", IDOK, TRUE},
    {"Cancel", IDCANCEL, FALSE},
};

class PrinterPropertiesTest : public DriverUiTest, public ::testing::WithParamInterface<SheetCase> {
protected:
    // The handler given to OnNextModal captures locals of the test by reference, so the automation
    // state is reset here, before the base class closes the printer and unloads the library.
    void TearDown() override {
        automation::Reset();
        DriverUiTest::TearDown();
    }
};

TEST_P(PrinterPropertiesTest, AboutPageAndResult) {
    const SheetCase& c = GetParam();
    std::u16string product, build, note;
    bool shown = false;
    // Registered before the call because PrinterProperties does not return while the sheet is
    // open. The handler reads the page's texts first and clicks last, since the click ends the
    // sheet.
    automation::OnNextModal([&](automation::Modal& modal) {
        shown = modal.Kind() == automation::ModalKind::PropertySheet;
        HWND page = automation::CurrentPage(modal.Window());
        product = automation::Text(page, 3201);
        build = automation::Text(page, 3202);
        note = automation::Text(page, 3203);
        automation::Click(modal.Window(), c.button);
    });
    EXPECT_EQ(lib().printerProperties(nullptr, printer()), c.result);
    // Stays false if no modal came up or it was no property sheet; the texts would then say
    // nothing, so the test stops here.
    ASSERT_TRUE(shown);
    // kProductName ends in a newline of its own, so a line holding a single space stands between
    // the name and "Version:".
    EXPECT_EQ(product, std::u16string(kProductName) + u" \nVersion:" + std::u16string(kProductVersion) + u"\n");
    // "Build Date: Mmm dd yyyy,  hh:mm:ss"
    ASSERT_EQ(build.size(), std::u16string(u"Build Date: ").size() + 11 + 3 + 8);
    // The prefix takes places 0 to 11, the date 12 to 22, the separator 23 to 25 and the time 26
    // to 33, which puts the first colon of the time at 28. The size check above keeps these
    // indexes in range.
    EXPECT_EQ(build.substr(0, 12), u"Build Date: ");
    EXPECT_EQ(build.substr(23, 3), u",  ");
    EXPECT_EQ(build[28], u':');
    EXPECT_EQ(note,
              u"Note: To change print job options, open \"Printers\" folder, right click to select the printer, and "
              u"open \"Printing Perferences...\" menu item.");
}

INSTANTIATE_TEST_SUITE_P(PrinterProperties, PrinterPropertiesTest, ::testing::ValuesIn(kSheetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// withInfo and withHeader choose which argument is passed as null; reason is what compstui would
// be asking for.
struct DeviceSheetCase {
    const char* name;
    bool withInfo;
    bool withHeader;
    WORD reason;
    LONG result;
};

const DeviceSheetCase kDeviceSheetCases[] = {
    {"NoInfo", false, true, PROPSHEETUI_REASON_INIT, -1},
    {"NoHeader", true, false, PROPSHEETUI_REASON_INIT, -1},
    {"InfoHeader", true, true, PROPSHEETUI_REASON_GET_INFO_HEADER, 1},
    {"Destroy", true, true, PROPSHEETUI_REASON_DESTROY, 1},
    {"OtherReason", true, true, PROPSHEETUI_REASON_GET_ICON, -1},
};

class DeviceSheetTest : public DriverUiTest, public ::testing::WithParamInterface<DeviceSheetCase> {};

TEST_P(DeviceSheetTest, Reasons) {
    const DeviceSheetCase& c = GetParam();
    std::u16string name(kPrinter);
    DEVICEPROPERTYHEADER header{sizeof header, 0, printer(), name.data()};
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.Reason = c.reason;
    info.lParamInit = c.withHeader ? reinterpret_cast<LPARAM>(&header) : 0;
    // Not zero, so that the Destroy case can see the callback clear it.
    info.UserData = 77;
    PROPSHEETUI_INFO_HEADER infoHeader{};
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(lib().deviceSheets(c.withInfo ? &info : nullptr, reinterpret_cast<LPARAM>(&infoHeader)), c.result);
    // OtherReason returns -1 as well, but with both arguments present, so its last error is not
    // looked at.
    if (!c.withInfo || !c.withHeader) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    }
    if (c.reason == PROPSHEETUI_REASON_GET_INFO_HEADER) {
        EXPECT_EQ(infoHeader.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
        // Compared as pointers: the title must be the caller's own printer name string, not a copy
        // of it.
        EXPECT_EQ(infoHeader.pTitle, name.data());
        EXPECT_EQ(infoHeader.hInst, lib().module);
    }
    if (c.reason == PROPSHEETUI_REASON_DESTROY) {
        EXPECT_EQ(info.UserData, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(DrvDevicePropertySheets, DeviceSheetTest, ::testing::ValuesIn(kDeviceSheetCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvale::test
