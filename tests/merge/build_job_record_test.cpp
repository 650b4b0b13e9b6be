// Building a job record in layers: default record, printer defaults,
// document settings; and the printer layer skipped when it cannot be read.
#include "merge_fixture.h"

#include <platform/wstring.h>

namespace merge_test {
namespace {

using orvale::platform::SpoolerCall;
using orvale::platform::WideView;

// The printer's defaults: 300 dpi, RasterPower 20, VectorPower 30.
JobRecord PrinterDefaults() {
    JobRecord r = IncomingRecord();
    r.dmPublic.dmFields = DM_PRINTQUALITY | DM_COPIES;
    r.dmPublic.dmPrintQuality = 300;
    r.dmPublic.dmCopies = 3;
    r.RasterPower = 20;
    r.VectorPower = 30;
    return r;
}

// The document's settings: 1200 dpi, RasterPower 70.
JobRecord DocumentSettings() {
    JobRecord r = IncomingRecord();
    r.dmPublic.dmFields = DM_PRINTQUALITY;
    r.dmPublic.dmPrintQuality = 1200;
    r.RasterPower = 70;
    r.VectorPower = 30;
    return r;
}

class BuildJobRecordTest : public MergeFixture {
protected:
    void SetUp() override {
        MergeFixture::SetUp();
        AddPrinter(BytesOf(PrinterDefaults()));
        record = JobRecord{};
    }
    DWORD Build(const JobRecord* document, LPCWSTR deviceName = kPrinterName) {
        return BuildJobRecord(printer, &description, deviceName, document != nullptr ? &document->dmPublic : nullptr,
                              &record, &selected);
    }
};

TEST_F(BuildJobRecordTest, DocumentOverPrinterOverDefault) {
    const JobRecord document = DocumentSettings();
    EXPECT_EQ(Build(&document), 0u);
    EXPECT_EQ(WideView(record.dmPublic.dmDeviceName), kPrinterName);
    EXPECT_EQ(record.dmPublic.dmPrintQuality, 1200);  // document
    EXPECT_EQ(record.RasterPower, 70);               // document
    EXPECT_EQ(record.dmPublic.dmCopies, 3);          // printer
    EXPECT_EQ(record.VectorPower, 30);               // printer, sent again by the document
    EXPECT_EQ(record.VectorSpeed, 50);               // default
    EXPECT_EQ(WideView(record.dmPublic.dmFormName), u"Letter ");
    EXPECT_EQ(selected.Width, 215900);
}

TEST_F(BuildJobRecordTest, ResultIsTheLastMerge) {
    JobRecord printerDefaults = PrinterDefaults();
    printerDefaults.dmPublic.dmFields |= DM_ORIENTATION;
    printerDefaults.dmPublic.dmOrientation = 5;
    AddPrinter(BytesOf(printerDefaults));
    EXPECT_EQ(Build(nullptr), static_cast<DWORD>(DM_ORIENTATION));
    const JobRecord document = DocumentSettings();
    EXPECT_EQ(Build(&document), 0u);
    JobRecord badDocument = DocumentSettings();
    badDocument.dmPublic.dmPrintQuality = 450;
    EXPECT_EQ(Build(&badDocument), static_cast<DWORD>(DM_PRINTQUALITY));
    EXPECT_EQ(record.dmPublic.dmPrintQuality, 300);  // the printer's value stays
}

TEST_F(BuildJobRecordTest, WithoutDeviceNameTheCallersRecordIsTheBase) {
    // The printer's defaults send neither orientation nor scale.
    record = DefaultJobRecord();
    record.dmPublic.dmOrientation = DMORIENT_PORTRAIT;
    record.dmPublic.dmScale = 80;
    SetRecordText(record.dmPublic.dmDeviceName, std::u16string_view(u"Caller"));
    EXPECT_EQ(Build(nullptr, nullptr), 0u);
    EXPECT_EQ(record.dmPublic.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(record.dmPublic.dmScale, 80);
    EXPECT_EQ(record.RasterPower, 20);
    EXPECT_EQ(WideView(record.dmPublic.dmDeviceName), u"Caller");
}

TEST_F(BuildJobRecordTest, NoMergeGivesZero) {
    AddPrinter({});  // a printer without default DEVMODE
    EXPECT_EQ(Build(nullptr), 0u);
    JobRecord expected{};
    ASSERT_TRUE(BuildDefaultRecord(printer, &description, kPrinterName, &expected, nullptr));
    EXPECT_TRUE(SameBytes(&record, &expected, sizeof record));
}

TEST_F(BuildJobRecordTest, MissingDescriptionOrRecordReturnsAtOnce) {
    const JobRecord document = DocumentSettings();
    EXPECT_EQ(BuildJobRecord(printer, nullptr, kPrinterName, &document.dmPublic, &record, &selected), 0u);
    const JobRecord empty{};
    EXPECT_TRUE(SameBytes(&record, &empty, sizeof record));
    EXPECT_EQ(BuildJobRecord(printer, &description, kPrinterName, &document.dmPublic, nullptr, &selected), 0u);
}

// Every way the printer's defaults can be unreadable skips that layer only.
struct SkipCase {
    const char* name;
    void (*fault)();
};

const SkipCase kSkipCases[] = {
    {"FirstGetPrinterFails",
     [] { orvale::platform::FailNthSpoolerCall(SpoolerCall::GetPrinter, 1, ERROR_ACCESS_DENIED); }},
    {"SecondGetPrinterFails",
     [] { orvale::platform::FailNthSpoolerCall(SpoolerCall::GetPrinter, 2, ERROR_INVALID_HANDLE); }},
    {"NoMemoryForPrinterInformation", [] { orvale::platform::FailNthLocalAlloc(1); }},
};

class PrinterLayerSkippedTest : public BuildJobRecordTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(PrinterLayerSkippedTest, DocumentIsStillMerged) {
    GetParam().fault();
    const JobRecord document = DocumentSettings();
    EXPECT_EQ(Build(&document), 0u);
    EXPECT_EQ(record.dmPublic.dmPrintQuality, 1200);
    EXPECT_EQ(record.RasterPower, 70);
    EXPECT_EQ(record.dmPublic.dmCopies, 1);  // the printer's 3 never arrived
    EXPECT_EQ(WideView(record.dmPublic.dmDeviceName), kPrinterName);
}

INSTANTIATE_TEST_SUITE_P(Faults, PrinterLayerSkippedTest, ::testing::ValuesIn(kSkipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildJobRecordTest, PrinterLayerReadWithTwoCalls) {
    EXPECT_EQ(Build(nullptr), 0u);
    EXPECT_EQ(orvale::platform::SpoolerCallCount(SpoolerCall::GetPrinter), 2u);
    EXPECT_EQ(record.dmPublic.dmCopies, 3);
}

// The spooler hands its DEVMODE in a buffer of known size: one whose header
// claims more than that buffer holds is not read at all (a public part of
// 4096 bytes puts its private part past the end of the buffer).
TEST_F(BuildJobRecordTest, PrinterDefaultsClaimingMoreThanTheyHoldAreSkipped) {
    JobRecord lying = PrinterDefaults();
    lying.dmPublic.dmSize = 0x1000;
    AddPrinter(BytesOf(lying));
    EXPECT_EQ(Build(nullptr), 0u);
    EXPECT_EQ(record.dmPublic.dmCopies, 1);
    EXPECT_EQ(record.dmPublic.dmPrintQuality, DefaultJobRecord().dmPublic.dmPrintQuality);
    EXPECT_EQ(record.RasterPower, DefaultJobRecord().RasterPower);

    lying.dmPublic.dmSize = static_cast<WORD>(kPublicSize);
    lying.dmPublic.dmDriverExtra = 0xFFFF;
    AddPrinter(BytesOf(lying));
    EXPECT_EQ(Build(nullptr), 0u);
    EXPECT_EQ(record.dmPublic.dmCopies, 1);
}

}  // namespace
}  // namespace merge_test
