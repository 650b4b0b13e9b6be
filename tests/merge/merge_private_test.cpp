// Merging the private part of an incoming record: ranges, texts, the colour
// map, the fields taken as they come and the ones never taken.
#include "merge_fixture.h"

#include <platform/wstring.h>

#include <functional>

namespace merge_test {
namespace {

using orvale::platform::WideView;

// One row of the private-part table. Both functions start from the same record, so a value that
// change sets and expect leaves alone is one the merge has to ignore. A new row must therefore
// name in expect exactly what is to be taken.
struct PrivateCase {
    const char* name;
    std::function<void(JobRecord&)> change;                           // on an incoming copy of the record
    std::function<void(JobRecord&)> expect;                           // on a copy of the record before
};

// Exactly as many characters as a text field holds, which is why the row that uses it copies it
// raw with std::copy instead of going through SetRecordText.
const std::u16string kFullField(kRecordTextLength, u'x');  // no NUL inside the field

// Several rows mix a value to be refused with a valid one. RasterSpeed = 70 beside three or more
// out-of-range members, for instance, proves that a bad member is skipped by itself and does not
// end the merge of the others.
const PrivateCase kPrivateCases[] = {
    {"RangesTaken",
     [](JobRecord& r) { r.RasterPower = 100; r.VectorPower = 0; r.RasterSpeed = 1; r.VectorSpeed = 100; r.JobType = kJobVector; },
     [](JobRecord& r) { r.RasterPower = 100; r.VectorPower = 0; r.RasterSpeed = 1; r.VectorSpeed = 100; r.JobType = kJobVector; }},
    {"RasterSpeed0IgnoredRasterPower0Taken", [](JobRecord& r) { r.RasterSpeed = 0; r.RasterPower = 0; },
     [](JobRecord& r) { r.RasterPower = 0; }},
    {"OutOfRangeEachIgnoredAlone",
     [](JobRecord& r) { r.RasterPower = 101; r.VectorPower = -1; r.VectorSpeed = 101; r.JobType = 3; r.RasterSpeed = 70; },
     [](JobRecord& r) { r.RasterSpeed = 70; }},
    {"ColorCount17KeepsCountAndMapTakesTheRest",
     [](JobRecord& r) { r.ColorCount = 17; r.ColorMap[0].Power = 9; r.RasterPower = 12; r.DitherMode = kDitherJarvis; },
     [](JobRecord& r) { r.RasterPower = 12; r.DitherMode = kDitherJarvis; }},
    {"NegativeColorCountKeepsCountAndMap", [](JobRecord& r) { r.ColorCount = -1; r.ColorMap[0].Power = 9; },
     [](JobRecord&) {}},
    {"ColorCount16TakesSixteenEntries",
     [](JobRecord& r) {
         // Sixteen is the largest count taken; the row with 17 shows the next value being ignored
         // together with the map.
         r.ColorCount = 16;
         // This loop runs over the whole array, the spare slot included, so the incoming record
         // offers 17 changed entries while only indexes 0 to 15 may arrive.
         for (auto& e : r.ColorMap) e.Red = 7;
     },
     [](JobRecord& r) {
         r.ColorCount = 16;
         for (std::size_t i = 0; i < 16; ++i) r.ColorMap[i].Red = 7;  // the spare 17th slot stays
     }},
    {"NeverTakenFields",
     [](JobRecord& r) {
         // None of these has a counterpart in the empty expect function, so one byte copied from
         // any of them fails the comparison. Index 16 of the map is the spare slot behind the
         // sixteen usable entries.
         r.PrivateFlags = 5;
         r.ColorAdjustment.caContrast = 40;
         r.DeviceIdent[0] = 'Z';
         r.ColorMap[16].Red = 1;
     },
     [](JobRecord&) {}},
    {"FieldsTakenAsTheyCome",
     [](JobRecord& r) {
         // Values such as StampShoulder = -5 or CenterMode = 9 are there to show that no range is
         // applied to these members. A member that gets a range rule later has to leave this row.
         r.CenterEngraving = 1; r.ColorMapping = 1; r.ColorMapReserved = 3; r.Raster3D = 1; r.RasterStamp = 1;
         r.StampOption = 4; r.StampWidening = 99; r.StampShoulder = -5; r.StampMode = 2; r.StampMirror = 1;
         r.FrequencyAutomatic = 1; r.RasterFrequency = 1000; r.VectorSortingOff = 1; r.Reserved1 = 8;
         r.DitherMode = 6; r.EngraveDirection = 1; r.Language = 7; r.UpdateFirmware = 1; r.CenterMode = 9;
         r.NewUI = 0; r.JobFolderOption = 2; r.VectorFrequency = 0; r.VectorSortMode = 1; r.SendToLaser = 0;
         r.SendToManager = 0;
     },
     [](JobRecord& r) {
         // Must repeat the assignments of the change function one for one; a member changed in
         // only one of the two lists shows up as a byte difference.
         r.CenterEngraving = 1; r.ColorMapping = 1; r.ColorMapReserved = 3; r.Raster3D = 1; r.RasterStamp = 1;
         r.StampOption = 4; r.StampWidening = 99; r.StampShoulder = -5; r.StampMode = 2; r.StampMirror = 1;
         r.FrequencyAutomatic = 1; r.RasterFrequency = 1000; r.VectorSortingOff = 1; r.Reserved1 = 8;
         r.DitherMode = 6; r.EngraveDirection = 1; r.Language = 7; r.UpdateFirmware = 1; r.CenterMode = 9;
         r.NewUI = 0; r.JobFolderOption = 2; r.VectorFrequency = 0; r.VectorSortMode = 1; r.SendToLaser = 0;
         r.SendToManager = 0;
     }},
    {"TextsTakenWhenNotEmpty",
     [](JobRecord& r) {
         SetRecordText(r.ConfigurationName, std::u16string_view(u"wood.DAT"));
         SetRecordText(r.ConfigurationFolder, std::u16string_view(u"C:\\settings"));
         // The empty text has no line in the expect function: an empty incoming text leaves the
         // record's own folder standing.
         SetRecordText(r.JobFolder, std::u16string_view(u""));
         SetRecordText(r.FirmwareFile, std::u16string_view(u"C:\\fw\\q4.hex"));
     },
     [](JobRecord& r) {
         SetRecordText(r.ConfigurationName, std::u16string_view(u"wood.DAT"));
         SetRecordText(r.ConfigurationFolder, std::u16string_view(u"C:\\settings"));
         SetRecordText(r.FirmwareFile, std::u16string_view(u"C:\\fw\\q4.hex"));
     }},
    {"TextWithoutTerminatorCutAtFieldEnd",
     [](JobRecord& r) { std::copy(kFullField.begin(), kFullField.end(), r.JobFolder); },
     [](JobRecord& r) { SetRecordText(r.JobFolder, std::u16string_view(kFullField).substr(0, kRecordTextLength - 1)); }},
};

// One instance is built for each row, so every row starts from a new fixture record and cannot see
// what another row merged.
class MergePrivateTest : public MergeFixture, public ::testing::WithParamInterface<PrivateCase> {};

TEST_P(MergePrivateTest, TakesWhatTheRulesAllow) {
    const PrivateCase& c = GetParam();
    // The record holds a longer text first, so that a taken text must also
    // clear what lay behind it.
    SetRecordText(record.ConfigurationName, std::u16string_view(u"a rather longer configuration name.DAT"));
    // The snapshot has to follow the longer name. Taken earlier, it would lack that name, and rows
    // that leave the name alone would fail.
    before = record;
    JobRecord incoming = record;
    // With no field bits set the public part asks for nothing, so any difference found below comes
    // from the private part.
    incoming.dmPublic.dmFields = 0;
    c.change(incoming);
    JobRecord expected = before;
    c.expect(expected);

    // Private values that are ignored do not appear in the result: the mask is 0 even for rows
    // with out-of-range members.
    EXPECT_EQ(Merge(incoming), 0u);
    // Comparing raw bytes also covers what lies behind a text's terminator and members no row
    // mentions. ASSERT stops at the first mismatch, whose offset leads to the member concerned.
    for (std::size_t i = 0; i < sizeof(JobRecord); ++i) {
        ASSERT_EQ(reinterpret_cast<const BYTE*>(&record)[i], reinterpret_cast<const BYTE*>(&expected)[i])
            << "first difference at byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, MergePrivateTest, ::testing::ValuesIn(kPrivateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Incoming records whose private part is not taken at all, while their
// public members are.
struct ForeignCase {
    const char* name;
    // Takes the vector itself and not a record, because a row may have to change the length of the
    // buffer as well as its contents.
    std::function<void(std::vector<BYTE>&)> change;
};

// The reference points into the vector's storage, so it must not be kept across a resize.
DEVMODEW& Header(std::vector<BYTE>& bytes) { return *reinterpret_cast<DEVMODEW*>(bytes.data()); }
JobRecord& AsRecord(std::vector<BYTE>& bytes) { return *reinterpret_cast<JobRecord*>(bytes.data()); }

const ForeignCase kForeignCases[] = {
    {"NoDriverExtra", [](std::vector<BYTE>& b) { Header(b).dmDriverExtra = 0; }},
    {"ShorterDriverExtra", [](std::vector<BYTE>& b) { Header(b).dmDriverExtra = 100; }},
    {"LongerDriverExtra",
     [](std::vector<BYTE>& b) {
         // The buffer grows to 220 + 3000 = 3220 bytes so that it really holds the length its
         // header announces. The extra size is set first because the resize may move the bytes.
         Header(b).dmDriverExtra = 3000;
         b.resize(220 + 3000, 0);
     }},
    {"OtherSignature", [](std::vector<BYTE>& b) { AsRecord(b).PrivateSignature[3] = 'X'; }},
    {"OtherVersion", [](std::vector<BYTE>& b) { AsRecord(b).PrivateVersion = 4095; }},
};

class ForeignPrivatePartTest : public MergeFixture, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignPrivatePartTest, ContributesOnlyPublicMembers) {
    JobRecord source = record;
    // One valid public request goes along with the private changes below, to show that a foreign
    // private part does not make the merge drop the whole record.
    source.dmPublic.dmFields = DM_PRINTQUALITY;
    source.dmPublic.dmPrintQuality = 300;
    source.RasterPower = 11;
    source.VectorSpeed = 12;
    SetRecordText(source.ConfigurationName, std::u16string_view(u"foreign.DAT"));
    source.ColorCount = 2;
    source.SendToLaser = 0;
    std::vector<BYTE> bytes = BytesOf(source);
    GetParam().change(bytes);

    // Calls MergeDevMode directly because the source is a buffer of varying length. The address is
    // taken only now, after the row's change, which may have moved the storage.
    EXPECT_EQ(MergeDevMode(printer, &description, &Header(bytes), &record, &selected), 0u);
    JobRecord expected = before;
    // The only difference allowed. The power, speed, name, colour count and SendToLaser set above
    // would each break the byte comparison if they were taken.
    expected.dmPublic.dmPrintQuality = 300;
    EXPECT_TRUE(SameBytes(&record, &expected, sizeof record));
}

INSTANTIATE_TEST_SUITE_P(Parts, ForeignPrivatePartTest, ::testing::ValuesIn(kForeignCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MergeFixture, RecordMergedIntoItselfStaysTheSame) {
    record.dmPublic.dmFields |= DM_FORMNAME;
    SetRecordText(record.dmPublic.dmFormName, std::u16string_view(u"A4"));
    record.dmPublic.dmPaperSize = DMPAPER_A4;
    // Source and target are the same storage, so a merge that cleared or overwrote a member before
    // reading it would lose the value here.
    EXPECT_EQ(MergeDevMode(printer, &description, &record.dmPublic, &record, &selected), 0u);
    EXPECT_EQ(WideView(record.dmPublic.dmFormName), u"A4");
    // A4 is 210000 thousandths of a millimetre wide, which is 2100 in the tenths that DEVMODE
    // uses.
    EXPECT_EQ(record.dmPublic.dmPaperWidth, 2100);
    EXPECT_EQ(record.RasterPower, before.RasterPower);
}

}  // namespace
}  // namespace merge_test
