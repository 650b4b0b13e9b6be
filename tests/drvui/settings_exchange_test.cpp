// DrvDocumentPropertySheets without a sheet, and DrvConvertDevMode: sizes,
// permissions, the copy into the caller's layout and the last errors.
#include "drvui_fixture.h"

#include "common/record.h"

namespace orvale::test {

using namespace orvale::common;

namespace {

// Fill for output buffers. Zeros written by the library show up against it, which they would not
// in a cleared buffer.
constexpr BYTE kUntouched = 0xAB;

// One call of DrvDocumentPropertySheets: the mode, the layouts the caller offers, and what must
// come back in the result, cbOut and the output.
struct ExchangeCase {
    const char* name;
    DWORD fMode;
    bool withOutput;
    WORD inSize;        // 0: no input DEVMODE
    WORD inExtra;
    DWORD cbOut;
    LONG result;
    DWORD cbOutAfter;   // what cbOut holds afterwards
    // Counted from the start of the output; 0 means that the buffer must stay as it was.
    std::size_t written;  // bytes of the output that change
};

// The full record is 2860 bytes, 220 public and 2640 private. With an input, its layout decides
// how much is copied: 188 + 0 gives 188 bytes. Without one, the full record is due, so 2000 bytes
// are refused with -1 and cbOut is left alone.
const ExchangeCase kExchangeCases[] = {
    {"SizeQuery", 0, true, 0, 0, 0, 2860, 2860, 0},
    {"NoOutputIsASizeQuery", DM_OUT_BUFFER, false, 0, 0, 0, 2860, 2860, 0},
    {"PromptOnlyWritesNothing", DM_IN_PROMPT, true, 0, 0, 2860, 1, 2860, 0},
    {"NoPermissionWritesNothing", DM_OUT_BUFFER | DM_NOPERMISSION, true, 0, 0, 2860, 1, 2860, 0},
    {"DefaultsWithoutInput", DM_OUT_BUFFER, true, 0, 0, 2860, 1, 2860, 2860},
    {"OutDefaultWithoutInput", DM_OUT_DEFAULT, true, 0, 0, 2860, 1, 2860, 2860},
    {"SmallerCallerLayout", DM_IN_BUFFER | DM_OUT_BUFFER, true, 188, 0, 188, 1, 188, 188},
    {"PublicLayoutOfTheCaller", DM_IN_BUFFER | DM_OUT_BUFFER, true, 220, 0, 220, 1, 220, 220},
    {"BufferTooSmallForTheRecord", DM_OUT_BUFFER, true, 0, 0, 2000, -1, 2000, 0},
};

class ExchangeTest : public DriverUiTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(ExchangeTest, AnswersAndCopiesOut) {
    const ExchangeCase& c = GetParam();
    // Larger than the record, so that bytes written behind the layout land in the buffer and are
    // seen.
    std::vector<BYTE> output(4096, kUntouched);
    std::vector<BYTE> input(4096, 0);
    auto* in = reinterpret_cast<DEVMODEW*>(input.data());
    in->dmSpecVersion = DM_SPECVERSION;
    in->dmSize = c.inSize;
    in->dmDriverExtra = c.inExtra;
    // The copy count is the one setting the input declares; finding 3 in the output shows that the
    // input was merged.
    in->dmFields = DM_COPIES;
    in->dmCopies = 3;

    std::u16string name(kPrinter);
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer();
    header.pszPrinterName = name.data();
    header.pdmIn = c.inSize != 0 ? in : nullptr;
    header.pdmOut = c.withOutput ? reinterpret_cast<DEVMODEW*>(output.data()) : nullptr;
    header.cbOut = c.cbOut;
    header.fMode = c.fMode;
    SetLastError(ERROR_SUCCESS);
    // With no property sheet info as the first argument, the call exchanges settings without
    // showing a sheet.
    EXPECT_EQ(lib().documentSheets(nullptr, reinterpret_cast<LPARAM>(&header)), c.result);
    EXPECT_EQ(header.cbOut, c.cbOutAfter);
    if (c.result == -1) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    }

    // Becomes the index just behind the last changed byte, or 0 if none changed.
    std::size_t changedEnd = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] != kUntouched) changedEnd = i + 1;
    }
    // An upper bound and not an equality, because a last byte written as 0xAB would count as
    // unchanged.
    EXPECT_LE(changedEnd, c.written) << "bytes written past the caller's layout";
    // Past this point the output is read as a DEVMODE, which it is not when nothing was written.
    if (c.written == 0) return;
    const auto* out = reinterpret_cast<const DEVMODEW*>(output.data());
    // The sizes in the output must describe what was really copied: 188 + 0, 220 + 0 or 220 +
    // 2640.
    EXPECT_EQ(std::size_t{out->dmSize} + out->dmDriverExtra, c.written);
    EXPECT_EQ(platform::WideView(out->dmDeviceName), kDriverName);
    if (c.inSize != 0) {
        EXPECT_EQ(out->dmCopies, 3);
    }
    // The shorter layouts have no private part; behind them lies just the fill.
    if (c.written == kJobRecordSize) {
        const auto* record = reinterpret_cast<const common::JobRecord*>(output.data());
        EXPECT_TRUE(HasDriverPrivatePart(*record));
    }
}

INSTANTIATE_TEST_SUITE_P(DrvDocumentPropertySheets, ExchangeTest, ::testing::ValuesIn(kExchangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A caller's layout too short for a DEVMODE's own header (72 bytes, up to
// dmDriverExtra) cannot take the record: the call fails and writes nothing,
// not even the header past cbOut. A layout of exactly the header is taken.
TEST_F(DriverUiTest, CallerLayoutShorterThanTheHeaderIsRefusedUnwritten) {
    // The device name takes the first 64 bytes, dmSize stands at 68 and dmDriverExtra at 70. So 64
    // ends with the name, 71 cuts dmDriverExtra in half, and 72 is the first size that holds the
    // header.
    const struct {
        WORD size;
        LONG result;
    } cases[] = {{40, -1}, {64, -1}, {71, -1}, {72, 1}};
    for (const auto& c : cases) {
        std::vector<BYTE> output(4096, kUntouched);
        std::vector<BYTE> input(4096, 0);
        auto* in = reinterpret_cast<DEVMODEW*>(input.data());
        in->dmSpecVersion = DM_SPECVERSION;
        in->dmSize = c.size;
        in->dmDriverExtra = 0;
        DOCUMENTPROPERTYHEADER header{};
        header.cbSize = sizeof header;
        // No printer name is set in this header; the printer is given by its handle alone.
        header.hPrinter = printer();
        header.pdmIn = in;
        header.pdmOut = reinterpret_cast<DEVMODEW*>(output.data());
        header.cbOut = c.size;
        header.fMode = DM_IN_BUFFER | DM_OUT_BUFFER;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(lib().documentSheets(nullptr, reinterpret_cast<LPARAM>(&header)), c.result) << c.size;
        std::size_t changedEnd = 0;
        for (std::size_t i = 0; i < output.size(); ++i) {
            if (output[i] != kUntouched) changedEnd = i + 1;
        }
        if (c.result == -1) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.size;
            EXPECT_EQ(changedEnd, 0u) << c.size;
        } else {
            // An exact end can be asked for here, as the last two of the 72 bytes are
            // dmDriverExtra, written as 0 and so different from the fill.
            EXPECT_EQ(changedEnd, std::size_t{c.size});
            const auto* out = reinterpret_cast<const DEVMODEW*>(output.data());
            EXPECT_EQ(out->dmSize, c.size);
            EXPECT_EQ(out->dmDriverExtra, 0);
            EXPECT_EQ(platform::WideView(out->dmDeviceName), kDriverName);
        }
    }
}

TEST_F(DriverUiTest, DocumentSheetsWithoutDescriptionFails) {
    // Exactly the size of the record, so the failure comes from the description and not from the
    // room offered.
    std::vector<BYTE> output(2860, kUntouched);
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = BrokenPrinter();
    header.pdmOut = reinterpret_cast<DEVMODEW*>(output.data());
    header.cbOut = 2860;
    header.fMode = DM_OUT_BUFFER;
    EXPECT_EQ(lib().documentSheets(nullptr, reinterpret_cast<LPARAM>(&header)), -1);
    EXPECT_EQ(output, std::vector<BYTE>(2860, kUntouched));
}

// Neither a sheet info nor a settings header is given, so there is nothing to answer into and the
// last error carries the reason.
TEST_F(DriverUiTest, DocumentSheetsWithBothArgumentsMissing) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(lib().documentSheets(nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// --- DrvConvertDevMode ---------------------------------------------------------------------

struct ConvertCase {
    // One call of DrvConvertDevMode. size goes in as the room offered and sizeAfter is what the
    // same variable must hold on return, also when the call fails.
    const char* name;
    DWORD mode;
    bool withOutput;
    bool withInput;
    WORD outSize;   // the output's layout before the call (CDM_CONVERT)
    WORD outExtra;
    LONG size;
    BOOL result;
    LONG sizeAfter;
    DWORD lastError;  // kMarker: untouched; kAny: not looked at
};

// Set before the call and different from the errors the table expects, so a call that leaves the
// last error alone can be told from one that sets it.
constexpr DWORD kMarker = 0x12345;
constexpr DWORD kAny = 0xFFFFFFFF;

// For the default and 3.51 modes, too little room reports the size needed: 2860, or 188 + 2640 =
// 2828. CDM_CONVERT takes the layout from the output itself: 220 + 2640 needs 2860, so 2859 is
// refused and the size stays 2859, while 188 + 2640 in 4000 bytes succeeds and returns 2828.
const ConvertCase kConvertCases[] = {
    {"DefaultInto2000Bytes", CDM_DRIVER_DEFAULT, true, false, 0, 0, 2000, FALSE, 2860, ERROR_INSUFFICIENT_BUFFER},
    {"DefaultWithoutOutput", CDM_DRIVER_DEFAULT, false, false, 0, 0, 2860, FALSE, 2860, ERROR_INSUFFICIENT_BUFFER},
    {"Default", CDM_DRIVER_DEFAULT, true, false, 0, 0, 2860, TRUE, 2860, kAny},
    {"Convert351Small", CDM_CONVERT351, true, true, 0, 0, 2000, FALSE, 2828, ERROR_INSUFFICIENT_BUFFER},
    {"Convert351", CDM_CONVERT351, true, true, 0, 0, 2828, TRUE, 2828, kMarker},
    {"Convert351WithoutInput", CDM_CONVERT351, true, false, 0, 0, 2828, FALSE, 2828, ERROR_INVALID_PARAMETER},
    {"ConvertIntoPublicLayout", CDM_CONVERT, true, true, 220, 0, 220, TRUE, 220, kMarker},
    {"ConvertIntoOldLayout", CDM_CONVERT, true, true, 188, 2640, 4000, TRUE, 2828, kMarker},
    {"ConvertSizeTooSmall", CDM_CONVERT, true, true, 220, 2640, 2859, FALSE, 2859, ERROR_INVALID_PARAMETER},
    {"ConvertWithoutOutput", CDM_CONVERT, false, true, 0, 0, 2860, FALSE, 2860, ERROR_INVALID_PARAMETER},
    {"ConvertWithoutInput", CDM_CONVERT, true, false, 220, 0, 220, FALSE, 220, ERROR_INVALID_PARAMETER},
    {"UnknownMode", 8, true, true, 0, 0, 2860, FALSE, 2860, kMarker},
};

class ConvertTest : public DriverUiTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ConvertTest, ResultSizeAndLastError) {
    const ConvertCase& c = GetParam();
    common::JobRecord input = DefaultJobRecord();
    // A value in the public part and one in the private part, so that the checks below can follow
    // both through the conversion.
    input.dmPublic.dmCopies = 7;
    input.RasterPower = 33;
    std::vector<BYTE> output(4096, 0);
    auto* out = reinterpret_cast<DEVMODEW*>(output.data());
    out->dmSpecVersion = DM_SPECVERSION;
    // CDM_CONVERT reads the wanted layout from these two members, so they must be set before the
    // call.
    out->dmSize = c.outSize;
    out->dmDriverExtra = c.outExtra;
    LONG size = c.size;
    std::u16string name(kPrinter);
    // Must stay directly before the call, as other system calls in between could replace the
    // marker.
    SetLastError(kMarker);
    EXPECT_EQ(lib().convert(name.data(), c.withInput ? &input.dmPublic : nullptr, c.withOutput ? out : nullptr, &size,
                            c.mode),
              c.result);
    EXPECT_EQ(size, c.sizeAfter);
    if (c.lastError != kAny) {
        EXPECT_EQ(GetLastError(), c.lastError);
    }
    if (!c.result) return;
    // The default is made without an input, so the copy count of 7 does not apply and this branch
    // returns before that check. A4 follows from country 49, set in SetUp.
    if (c.mode == CDM_DRIVER_DEFAULT) {
        const auto* record = reinterpret_cast<const common::JobRecord*>(output.data());
        EXPECT_TRUE(HasDriverPrivatePart(*record));
        EXPECT_EQ(platform::WideView(record->dmPublic.dmDeviceName), kDriverName);
        EXPECT_EQ(record->dmPublic.dmPaperWidth, 2100);  // A4 in a metric country
        EXPECT_EQ(record->dmPublic.dmPaperLength, 2970);
        return;
    }
    // This mode fixes the layout itself, whatever the output held before: the row starts with
    // sizes of 0 and ends with 188 and 2640.
    if (c.mode == CDM_CONVERT351) {
        EXPECT_EQ(out->dmSpecVersion, 0x0320);
        EXPECT_EQ(out->dmSize, 188);
        EXPECT_EQ(out->dmDriverVersion, 0x0350);
        EXPECT_EQ(out->dmDriverExtra, 2640);
    }
    EXPECT_EQ(out->dmCopies, 7);
    // A public-only output has no private bytes to compare, so it is skipped.
    if (out->dmDriverExtra == kPrivateSize) {
        // The private part follows the public part of the output's layout.
        EXPECT_EQ(std::memcmp(output.data() + out->dmSize, &input.PrivateSignature, kPrivateSize), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(DrvConvertDevMode, ConvertTest, ::testing::ValuesIn(kConvertCases),
                         [](const auto& info) { return std::string(info.param.name); });

// CDM_CONVERT351 with one buffer as input and output converts in place:
// the private part moves to follow the 188-byte public part unchanged, the
// public members stay. A conversion that fails leaves the output as it was.
TEST_F(DriverUiTest, Convert351InPlace) {
    common::JobRecord record = DefaultJobRecord();
    record.dmPublic.dmCopies = 7;
    record.RasterPower = 33;
    // Together with the raster power and the configuration name this puts known values at several
    // places of the private part, so a block moved by the wrong distance does not compare equal.
    record.ColorMap[2].Focus = -12;
    SetRecordText(record.ConfigurationName, std::u16string_view(u"in place.DAT"));
    // The call overwrites its own input in the buffer, so the comparison needs a copy taken
    // beforehand.
    const common::JobRecord original = record;
    std::vector<BYTE> buffer(4096, 0);
    std::memcpy(buffer.data(), &record, sizeof record);
    auto* dm = reinterpret_cast<DEVMODEW*>(buffer.data());
    // The whole buffer is offered, and the call must bring the value down to the 2828 bytes it
    // used.
    LONG size = static_cast<LONG>(buffer.size());
    std::u16string name(kPrinter);
    ASSERT_TRUE(lib().convert(name.data(), dm, dm, &size, CDM_CONVERT351));
    EXPECT_EQ(size, 2828);
    EXPECT_EQ(dm->dmSpecVersion, 0x0320);
    EXPECT_EQ(dm->dmSize, 188);
    EXPECT_EQ(dm->dmDriverVersion, 0x0350);
    EXPECT_EQ(dm->dmDriverExtra, 2640);
    EXPECT_EQ(dm->dmCopies, 7);
    EXPECT_EQ(platform::WideView(dm->dmDeviceName), platform::WideView(original.dmPublic.dmDeviceName));
    // The private part moves down 32 bytes, from 220 to 188. Source and target overlap for most of
    // their 2640 bytes, and the public header changes in the same buffer, so the order of the
    // copying matters.
    EXPECT_EQ(std::memcmp(buffer.data() + 188, &original.PrivateSignature, kPrivateSize), 0)
        << "the private part is not the input's";

    // An input that is no DEVMODE (unknown size, no version): refused, the
    // output keeps every byte.
    std::vector<BYTE> output(4096, kUntouched);
    std::vector<BYTE> bad(4096, 0);
    // dmSpecVersion stays 0 beside this size, so neither member identifies a DEVMODE layout.
    reinterpret_cast<DEVMODEW*>(bad.data())->dmSize = 100;
    // Exactly the room this mode needs, so the refusal is down to the input.
    size = 2828;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(lib().convert(name.data(), reinterpret_cast<DEVMODEW*>(bad.data()),
                               reinterpret_cast<DEVMODEW*>(output.data()), &size, CDM_CONVERT351));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(output, std::vector<BYTE>(4096, kUntouched));
}

TEST_F(DriverUiTest, ConvertWithoutSizeSlot) {
    common::JobRecord output{};
    std::u16string name(kPrinter);
    SetLastError(ERROR_SUCCESS);
    // The size pointer is the null argument here. Without it the room for the default record is
    // unknown, so the call must fail although an output is given.
    EXPECT_FALSE(lib().convert(name.data(), nullptr, &output.dmPublic, nullptr, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(DriverUiTest, DriverDefaultOfUnknownOrUndescribedPrinter) {
    // Called to add "Broken Laser" to the spooler; the handle is not needed here and is closed in
    // TearDown.
    BrokenPrinter();
    for (const char16_t* printerName : {u"No Such Printer", u"Broken Laser"}) {
        common::JobRecord output{};
        // Enough for the full record, so both failures come from the printer: one name is unknown,
        // the other's data file is no description.
        LONG size = 2860;
        std::u16string name(printerName);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(lib().convert(name.data(), nullptr, &output.dmPublic, &size, CDM_DRIVER_DEFAULT));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
        // This failure is not about room, so the caller's size must come back unchanged.
        EXPECT_EQ(size, 2860);
    }
}

}  // namespace
}  // namespace orvale::test
