// Merging the public members of an incoming DEVMODE: what is taken, what is
// refused (and reported), and what is never taken.
#include "merge_fixture.h"

#include <platform/wstring.h>

#include <functional>

namespace merge_test {
namespace {

using orvale::platform::WideView;

// A custom size is asked for, stored and refused as a unit, so these three bits also serve as the
// expected refusal mask.
constexpr DWORD kSizeFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;

// Width and length are in tenths of a millimetre, so 5 is half a millimetre and 5000 is 500 mm.
// The bits are added to dmFields and do not replace it, which lets a row combine this with
// FormName.
void CustomSize(DEVMODEW& dm, SHORT paperSize, SHORT width, SHORT length) {
    dm.dmFields |= kSizeFields;
    dm.dmPaperSize = paperSize;
    dm.dmPaperWidth = width;
    dm.dmPaperLength = length;
}

// Sets the bit along with the text, since a member whose bit is missing from dmFields is not asked
// for.
void FormName(DEVMODEW& dm, std::u16string_view name) {
    dm.dmFields |= DM_FORMNAME;
    SetRecordText(dm.dmFormName, name);
}

// Sends the number without width or length. Number 0 is thus refused here, while CustomSize with
// number 0 is accepted as a custom piece.
void PaperNumber(DEVMODEW& dm, SHORT number) {
    dm.dmFields |= DM_PAPERSIZE;
    dm.dmPaperSize = number;
}

// The record's paper as it was before the merge.
void ExpectPaperKept(const JobRecord& record, const JobRecord& before) {
    // A refused paper must leave number, size, name and field bits together as they were; a
    // half-updated set would describe no real paper.
    const DEVMODEW& dm = record.dmPublic;
    const DEVMODEW& was = before.dmPublic;
    EXPECT_EQ(dm.dmPaperSize, was.dmPaperSize);
    EXPECT_EQ(dm.dmPaperWidth, was.dmPaperWidth);
    EXPECT_EQ(dm.dmPaperLength, was.dmPaperLength);
    EXPECT_TRUE(SameBytes(dm.dmFormName, was.dmFormName, sizeof dm.dmFormName));
    // Only the paper bits are compared, because the same merge may rightly change others, for
    // example when a resolution is taken beside a refused paper.
    EXPECT_EQ(dm.dmFields & kPaperFields, was.dmFields & kPaperFields);
}

void ExpectCustomPiece(const JobRecord& record, const SelectedForm& selected, SHORT width, SHORT length) {
    const DEVMODEW& dm = record.dmPublic;
    // The stored number is DMPAPER_USER whichever way the piece was asked for; the one-millimetre
    // row sends 0 and still expects it.
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_USER);
    EXPECT_EQ(dm.dmPaperWidth, width);
    EXPECT_EQ(dm.dmPaperLength, length);
    // Compared for equality, so a DM_FORMNAME bit left over from an earlier form fails as well.
    EXPECT_EQ(dm.dmFields & kPaperFields, kSizeFields);
    // A value-initialised DEVMODE supplies an all-zero name of the right size, so the check covers
    // the whole field and not just its first character.
    const DEVMODEW empty{};
    EXPECT_TRUE(SameBytes(dm.dmFormName, empty.dmFormName, sizeof dm.dmFormName));
    // From tenths to thousandths of a millimetre. The product needs LONG: 5000 * 100 = 500000 is
    // far beyond a SHORT.
    const LONG w = LONG{width} * 100;
    const LONG l = LONG{length} * 100;
    EXPECT_EQ(selected.Width, w);
    EXPECT_EQ(selected.Length, l);
    // A custom piece has no margins, so its imageable area runs from 0, 0 to the full width and
    // length.
    EXPECT_EQ(selected.ImageableLeft, 0);
    EXPECT_EQ(selected.ImageableTop, 0);
    EXPECT_EQ(selected.ImageableRight, w);
    EXPECT_EQ(selected.ImageableBottom, l);
}

// A built-in form taken: its paper number, its size rounded to tenths of a
// millimetre, its name, and the name and number fields in place of the size.
void ExpectForm(const JobRecord& record, const SelectedForm& selected, SHORT number, std::u16string_view name,
                LONG width, LONG length) {
    const DEVMODEW& dm = record.dmPublic;
    EXPECT_EQ(dm.dmPaperSize, number);
    EXPECT_EQ(WideView(dm.dmFormName), name);
    // Adding 50 before the division rounds to the nearest tenth where plain division would cut
    // off. Legal gives (215900 + 50) / 100 = 2159.
    EXPECT_EQ(dm.dmPaperWidth, (width + 50) / 100);
    EXPECT_EQ(dm.dmPaperLength, (length + 50) / 100);
    // Width and length are filled in, yet their bits must be clear: a form is identified by number
    // and name, and the size bits would mark it as a custom piece.
    EXPECT_EQ(dm.dmFields & kPaperFields, static_cast<DWORD>(DM_PAPERSIZE | DM_FORMNAME));
    EXPECT_EQ(selected.Width, width);
    EXPECT_EQ(selected.Length, length);
    EXPECT_EQ(selected.ImageableRight, width);
    EXPECT_EQ(selected.ImageableBottom, length);
}

// One request and its outcome. The check gets the record after and before the merge, so a row can
// test either for new values or for nothing having moved.
struct PublicCase {
    const char* name;
    std::function<void(DEVMODEW&)> ask;
    // The exact mask the merge must return, so a row fails both when a refusal goes unreported and
    // when a valid member is reported.
    DWORD refused;
    std::function<void(const JobRecord& record, const JobRecord& before, const SelectedForm&)> check;
};

// The refused rows show the starting values they rely on: 600 dpi in both directions, landscape,
// one copy and no DM_COPIES bit. Changing these in the fixture means changing the rows.
const PublicCase kPublicCases[] = {
    {"Resolution450Refused", [](DEVMODEW& dm) { dm.dmFields = DM_PRINTQUALITY; dm.dmPrintQuality = 450; },
     DM_PRINTQUALITY, [](const JobRecord& r, const JobRecord&, const SelectedForm&) { EXPECT_EQ(r.dmPublic.dmPrintQuality, 600); }},
    {"Resolution1200Taken", [](DEVMODEW& dm) { dm.dmFields = DM_PRINTQUALITY; dm.dmPrintQuality = 1200; }, 0,
     [](const JobRecord& r, const JobRecord&, const SelectedForm&) {
         EXPECT_EQ(r.dmPublic.dmPrintQuality, 1200);
         // The two resolutions are merged separately; taking 1200 for dmPrintQuality does not pull
         // dmYResolution along.
         EXPECT_EQ(r.dmPublic.dmYResolution, 600);
     }},
    {"YResolution450Refused", [](DEVMODEW& dm) { dm.dmFields = DM_YRESOLUTION; dm.dmYResolution = 450; },
     DM_YRESOLUTION, [](const JobRecord& r, const JobRecord&, const SelectedForm&) { EXPECT_EQ(r.dmPublic.dmYResolution, 600); }},
    {"YResolution75Taken", [](DEVMODEW& dm) { dm.dmFields = DM_YRESOLUTION; dm.dmYResolution = 75; }, 0,
     [](const JobRecord& r, const JobRecord&, const SelectedForm&) { EXPECT_EQ(r.dmPublic.dmYResolution, 75); }},
    {"Orientation3Refused", [](DEVMODEW& dm) { dm.dmFields = DM_ORIENTATION; dm.dmOrientation = 3; }, DM_ORIENTATION,
     [](const JobRecord& r, const JobRecord&, const SelectedForm&) { EXPECT_EQ(r.dmPublic.dmOrientation, DMORIENT_LANDSCAPE); }},
    {"PortraitTaken", [](DEVMODEW& dm) { dm.dmFields = DM_ORIENTATION; dm.dmOrientation = DMORIENT_PORTRAIT; }, 0,
     [](const JobRecord& r, const JobRecord&, const SelectedForm&) { EXPECT_EQ(r.dmPublic.dmOrientation, DMORIENT_PORTRAIT); }},
    {"CopiesTaken", [](DEVMODEW& dm) { dm.dmFields = DM_COPIES; dm.dmCopies = 99; }, 0,
     [](const JobRecord& r, const JobRecord&, const SelectedForm&) {
         EXPECT_EQ(r.dmPublic.dmCopies, 99);
         // The starting record has no DM_COPIES bit, so taking the value has to set it too.
         // Together with the next row this fixes the limit: 99 is taken, 100 is not.
         EXPECT_NE(r.dmPublic.dmFields & DM_COPIES, 0u);
     }},
    {"CopiesAboveMachineLimitRefused", [](DEVMODEW& dm) { dm.dmFields = DM_COPIES; dm.dmCopies = 100; }, DM_COPIES,
     [](const JobRecord& r, const JobRecord&, const SelectedForm&) {
         EXPECT_EQ(r.dmPublic.dmCopies, 1);
         // A refused member must not leave its bit behind, or the record would claim a copy count
         // that nobody set.
         EXPECT_EQ(r.dmPublic.dmFields & DM_COPIES, 0u);
     }},
    {"NoCopiesRefused", [](DEVMODEW& dm) { dm.dmFields = DM_COPIES; dm.dmCopies = 0; }, DM_COPIES,
     [](const JobRecord& r, const JobRecord&, const SelectedForm&) { EXPECT_EQ(r.dmPublic.dmCopies, 1); }},
    {"HalfMillimetreWideRefused", [](DEVMODEW& dm) { CustomSize(dm, DMPAPER_USER, 5, 100); }, kSizeFields,
     [](const JobRecord& r, const JobRecord& b, const SelectedForm&) { ExpectPaperKept(r, b); }},
    {"OneMillimetreTaken", [](DEVMODEW& dm) { CustomSize(dm, 0, 10, 10); }, 0,
     [](const JobRecord& r, const JobRecord&, const SelectedForm& s) { ExpectCustomPiece(r, s, 10, 10); }},
    {"WiderThanMachineFitsTurnedStoredAsAsked", [](DEVMODEW& dm) { CustomSize(dm, DMPAPER_USER, 5000, 3000); }, 0,
     [](const JobRecord& r, const JobRecord&, const SelectedForm& s) { ExpectCustomPiece(r, s, 5000, 3000); }},
    {"LargerThanMachineEitherWayRefused", [](DEVMODEW& dm) { CustomSize(dm, DMPAPER_USER, 5000, 4100); }, kSizeFields,
     [](const JobRecord& r, const JobRecord& b, const SelectedForm&) { ExpectPaperKept(r, b); }},
    {"CustomSizeReplacesTheFormName",
     [](DEVMODEW& dm) { CustomSize(dm, DMPAPER_USER, 1000, 2000); FormName(dm, u"A4"); }, 0,
     [](const JobRecord& r, const JobRecord&, const SelectedForm& s) { ExpectCustomPiece(r, s, 1000, 2000); }},
    {"SizeWithOtherPaperNumberIsNotCustom", [](DEVMODEW& dm) { CustomSize(dm, DMPAPER_A4, 1000, 2000); }, 0,
     [](const JobRecord& r, const JobRecord&, const SelectedForm& s) { ExpectForm(r, s, DMPAPER_A4, u"A4", 210000, 297000); }},
    {"FormByNumber", [](DEVMODEW& dm) { PaperNumber(dm, DMPAPER_A3); }, 0,
     [](const JobRecord& r, const JobRecord&, const SelectedForm& s) { ExpectForm(r, s, DMPAPER_A3, u"A3", 297000, 420000); }},
    {"FormByName", [](DEVMODEW& dm) { FormName(dm, u"Legal"); }, 0,
     [](const JobRecord& r, const JobRecord&, const SelectedForm& s) { ExpectForm(r, s, DMPAPER_LEGAL, u"Legal", 215900, 355600); }},
    {"FormNameComparesCase", [](DEVMODEW& dm) { FormName(dm, u"legal"); }, DM_FORMNAME,
     [](const JobRecord& r, const JobRecord& b, const SelectedForm&) { ExpectPaperKept(r, b); }},
    // "E size sheet" (34 x 44 in) does not fit the machine, so it is not marked.
    {"NumberOfUnmarkedFormRefused", [](DEVMODEW& dm) { PaperNumber(dm, 26); }, DM_PAPERSIZE,
     [](const JobRecord& r, const JobRecord& b, const SelectedForm&) { ExpectPaperKept(r, b); }},
    {"UnmarkedNumberFallsBackToTheName", [](DEVMODEW& dm) { PaperNumber(dm, 26); FormName(dm, u"A5"); }, 0,
     [](const JobRecord& r, const JobRecord&, const SelectedForm& s) { ExpectForm(r, s, 11, u"A5", 148000, 210000); }},
    {"NumberBeyondTheListRefused", [](DEVMODEW& dm) { PaperNumber(dm, 500); }, DM_PAPERSIZE,
     [](const JobRecord& r, const JobRecord& b, const SelectedForm&) { ExpectPaperKept(r, b); }},
    {"PaperNumberZeroWithoutSizesRefused", [](DEVMODEW& dm) { PaperNumber(dm, 0); }, DM_PAPERSIZE,
     [](const JobRecord& r, const JobRecord& b, const SelectedForm&) { ExpectPaperKept(r, b); }},
    {"SeveralRefusalsTogether",
     [](DEVMODEW& dm) {
         // Four members are asked for and three are bad. The valid dmYResolution must stay out of
         // the mask, which shows that refusals are collected member by member.
         dm.dmFields = DM_ORIENTATION | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COPIES;
         dm.dmOrientation = 0;
         dm.dmPrintQuality = -4;
         dm.dmYResolution = 600;
         dm.dmCopies = -1;
     },
     DM_ORIENTATION | DM_PRINTQUALITY | DM_COPIES, [](const JobRecord&, const JobRecord&, const SelectedForm&) {}},
    {"OtherPublicMembersNeverTaken",
     [](DEVMODEW& dm) {
         // The mask is 0 although none of these is taken: members the merge does not handle are
         // passed over and not reported as refused.
         dm.dmFields = DM_SCALE | DM_DEFAULTSOURCE | DM_COLOR | DM_DUPLEX | DM_TTOPTION | DM_COLLATE | DM_LOGPIXELS |
                       DM_BITSPERPEL | DM_PELSWIDTH | DM_DISPLAYFREQUENCY | DM_MEDIATYPE;
         dm.dmScale = 250;
         dm.dmDefaultSource = 1;
         dm.dmColor = DMCOLOR_MONOCHROME;
         dm.dmDuplex = 2;
         dm.dmTTOption = 2;
         dm.dmCollate = 1;
         dm.dmLogPixels = 96;
         dm.dmBitsPerPel = 24;
         dm.dmPelsWidth = 800;
         dm.dmDisplayFrequency = 60;
         dm.dmMediaType = 3;
         // The device name has no bit in dmFields, so only the byte comparison can show that it
         // was left alone.
         SetRecordText(dm.dmDeviceName, std::u16string_view(u"Other printer"));
     },
     0, [](const JobRecord& r, const JobRecord& b, const SelectedForm&) { EXPECT_TRUE(SameBytes(&r, &b, sizeof r)); }},
};

class MergePublicTest : public MergeFixture, public ::testing::WithParamInterface<PublicCase> {};

TEST_P(MergePublicTest, TakesValidValuesAndReportsTheRefused) {
    const PublicCase& c = GetParam();
    JobRecord incoming = IncomingRecord();
    c.ask(incoming.dmPublic);
    // Set after the row's change, so that the private part stays out whatever the row did. The
    // private members have their own tests.
    incoming.dmPublic.dmDriverExtra = 0;  // public members only
    // The mask is compared before the members, and EXPECT lets the row's own check run even if it
    // differs, so one failing run shows both.
    EXPECT_EQ(Merge(incoming), c.refused);
    c.check(record, before, selected);
}

INSTANTIATE_TEST_SUITE_P(Members, MergePublicTest, ::testing::ValuesIn(kPublicCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MergeFixture, FormsOutsideThePaperTakeTheirImageableArea) {
    std::u16string name = u"Engraving plate";
    // The form must be in the list before the merge looks for it. Sizes are in thousandths of a
    // millimetre, so this plate is 100 x 50 mm, and its imageable area is inset on all four sides.
    ASSERT_TRUE(AddUserForm(name, {100000, 50000}, {1000, 2000, 99000, 48000}));

    JobRecord incoming = IncomingRecord();
    FormName(incoming.dmPublic, name);
    EXPECT_EQ(Merge(incoming), 0u);
    // The form was asked for by name alone; its number is its place in the list, 118 + 1.
    EXPECT_EQ(record.dmPublic.dmPaperSize, 119);  // after the 118 built-in forms
    EXPECT_EQ(WideView(record.dmPublic.dmFormName), name);
    EXPECT_EQ(record.dmPublic.dmPaperWidth, 1000);
    EXPECT_EQ(record.dmPublic.dmPaperLength, 500);
    EXPECT_EQ(selected.Width, 100000);
    EXPECT_EQ(selected.Length, 50000);
    // The four edges must come from the form itself. A merge that assumed the full sheet would
    // give 0, 0, 100000, 50000.
    EXPECT_EQ(selected.ImageableLeft, 1000);
    EXPECT_EQ(selected.ImageableTop, 2000);
    EXPECT_EQ(selected.ImageableRight, 99000);
    EXPECT_EQ(selected.ImageableBottom, 48000);
}

TEST_F(MergeFixture, LongFormNameIsCutToTheField) {
    std::u16string name = u"A form whose name is longer than thirty-one characters";
    ASSERT_TRUE(AddUserForm(name, {100000, 100000}, {0, 0, 100000, 100000}));
    JobRecord incoming = IncomingRecord();
    // Asked for by number because the name, at 54 characters, could not be sent whole in
    // dmFormName.
    PaperNumber(incoming.dmPublic, 119);
    EXPECT_EQ(Merge(incoming), 0u);
    // The field holds 32 characters with its terminator, leaving 31 for the text: the name ends in
    // the middle of "than".
    EXPECT_EQ(WideView(record.dmPublic.dmFormName), name.substr(0, 31));
}

TEST_F(MergeFixture, FullWidthMachinesTakeOnlyFullWidthForms) {
    // With the full-width rule only forms as wide (or as long) as the bed
    // suit: Letter on a 215.9 mm bed does, A4 does not.
    description.Flags |= kDescriptionFullWidthForms;
    // A4 measures 210000 x 297000, so neither side equals this width, while Letter is exactly
    // 215900 wide.
    description.MaxWidth = 215900;
    JobRecord incoming = IncomingRecord();
    PaperNumber(incoming.dmPublic, DMPAPER_A4);
    EXPECT_EQ(Merge(incoming), static_cast<DWORD>(DM_PAPERSIZE));
    ExpectPaperKept(record, before);
    // Reuses the incoming record and only overwrites the number. The second merge still starts
    // from the original paper, because the first left it alone.
    PaperNumber(incoming.dmPublic, DMPAPER_LETTER);
    EXPECT_EQ(Merge(incoming), 0u);
    ExpectForm(record, selected, DMPAPER_LETTER, u"Letter", 215900, 279400);
}

TEST_F(MergeFixture, UnreadableFormListLeavesThePaper) {
    // Makes the first EnumForms call fail, so it has to be set up before the merge. Without the
    // list no paper number can be looked up.
    orvale::platform::FailNthSpoolerCall(orvale::platform::SpoolerCall::EnumForms, 1, ERROR_ACCESS_DENIED);
    JobRecord incoming = IncomingRecord();
    PaperNumber(incoming.dmPublic, DMPAPER_A4);
    incoming.dmPublic.dmFields |= DM_PRINTQUALITY;
    incoming.dmPublic.dmPrintQuality = 300;
    // A form that cannot be looked up is reported just like one that does not suit the machine;
    // the caller sees only the DM_PAPERSIZE bit.
    EXPECT_EQ(Merge(incoming), static_cast<DWORD>(DM_PAPERSIZE));
    ExpectPaperKept(record, before);
    EXPECT_EQ(record.dmPublic.dmPrintQuality, 300);  // the rest is still merged
}

TEST_F(MergeFixture, Layout188IsMerged) {
    // A DEVMODE of the 188-byte layout: the members up to dmDisplayFrequency.
    std::vector<BYTE> bytes(188, 0);
    // The buffer is exactly 188 bytes while the DEVMODEW type is larger, so only members inside
    // that length may be touched through this pointer, here or in the merge.
    auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
    dm->dmSpecVersion = 0x0320;
    dm->dmSize = 188;
    dm->dmFields = DM_PRINTQUALITY | DM_ORIENTATION | DM_FORMNAME;
    dm->dmPrintQuality = 1200;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    SetRecordText(dm->dmFormName, std::u16string_view(u"A4"));
    EXPECT_EQ(MergeDevMode(printer, &description, dm, &record, &selected), 0u);
    EXPECT_EQ(record.dmPublic.dmPrintQuality, 1200);
    EXPECT_EQ(record.dmPublic.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(record.dmPublic.dmPaperSize, DMPAPER_A4);
    // The header members describe the record's own layout. Copying 188 and 0x0320 from the source
    // would make the record misstate its size, and the zero extra size would cut off its private
    // part.
    EXPECT_EQ(record.dmPublic.dmSize, 220);
    EXPECT_EQ(record.dmPublic.dmSpecVersion, 0x0401);
    EXPECT_EQ(record.dmPublic.dmDriverExtra, 2640);
}

TEST_F(MergeFixture, MembersPastTheIncomingSizeAreNotAskedFor) {
    // An 80-byte DEVMODE ends after dmPaperSize: its fields may name later
    // members, but it never sent them.
    std::vector<BYTE> bytes(80, 0);
    auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
    dm->dmSpecVersion = 0x0401;
    dm->dmSize = 80;
    // Only dmOrientation lies within the 80 bytes; print quality, copies and form name come after
    // them. Reading those would run past the end of the buffer.
    dm->dmFields = DM_ORIENTATION | DM_PRINTQUALITY | DM_COPIES | DM_FORMNAME;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    // The members that were cut off are skipped without being reported, unlike values that were
    // sent and found bad.
    EXPECT_EQ(MergeDevMode(printer, &description, dm, &record, &selected), 0u);
    EXPECT_EQ(record.dmPublic.dmOrientation, DMORIENT_PORTRAIT);
    // Brings the snapshot to the expected result, so that the byte comparison allows the
    // orientation to change and nothing else.
    before.dmPublic.dmOrientation = DMORIENT_PORTRAIT;
    EXPECT_TRUE(SameBytes(&record, &before, sizeof record));
}

TEST_F(MergeFixture, MissingPiecesChangeNothing) {
    JobRecord incoming = IncomingRecord();
    incoming.dmPublic.dmFields = DM_PRINTQUALITY;
    // A value the merge would normally take, so a call that went ahead in spite of a missing
    // argument would show in the record.
    incoming.dmPublic.dmPrintQuality = 1200;
    EXPECT_EQ(MergeDevMode(printer, nullptr, &incoming.dmPublic, &record, &selected), 0u);
    EXPECT_EQ(MergeDevMode(printer, &description, nullptr, &record, &selected), 0u);
    EXPECT_EQ(MergeDevMode(printer, &description, &incoming.dmPublic, nullptr, &selected), 0u);
    // One comparison after the three calls is enough, since each of them should have left the
    // record as it was.
    EXPECT_TRUE(SameBytes(&record, &before, sizeof record));
}

TEST_F(MergeFixture, IncomingThatIsNotADevModeChangesNothing) {
    JobRecord incoming = IncomingRecord();
    incoming.dmPublic.dmSize = 100;
    incoming.dmPublic.dmSpecVersion = 0;
    incoming.dmPublic.dmFields = DM_ORIENTATION;
    // Orientation 7 would be refused if it were looked at, and it lies within the 100 bytes. The
    // mask of 0 below thus shows that the whole source is rejected before any member is judged.
    incoming.dmPublic.dmOrientation = 7;
    EXPECT_EQ(Merge(incoming), 0u);
    EXPECT_TRUE(SameBytes(&record, &before, sizeof record));
}

TEST_F(MergeFixture, WithoutSelectedFormThePaperIsStillTaken) {
    JobRecord incoming = IncomingRecord();
    PaperNumber(incoming.dmPublic, DMPAPER_A4);
    // The selected form is an optional output: a null pointer drops the report but does not stop
    // the merge.
    EXPECT_EQ(MergeDevMode(printer, &description, &incoming.dmPublic, &record, nullptr), 0u);
    EXPECT_EQ(record.dmPublic.dmPaperSize, DMPAPER_A4);
}

}  // namespace
}  // namespace merge_test
