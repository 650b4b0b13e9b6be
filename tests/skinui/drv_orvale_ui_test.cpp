// DrvOrvaleUI through the real library: OK copies the working record back
// byte for byte and returns 1; Cancel, the close button and Escape return 0
// and leave the caller's record as it was; a parent that is not a window is
// refused before anything shows; a null record is never written.
#include "skin_library.h"

#include <cstring>

using namespace skinui_test;
namespace automation = orvale::automation;

namespace {

constexpr int kCloseButton = 1158;

bool SameBytes(const JobRecord& a, const JobRecord& b) { return std::memcmp(&a, &b, sizeof(JobRecord)) == 0; }

TEST_F(SkinTest, OkReturnsOneAndCopiesTheRecordBackByteForByte) {
    const JobRecord original = PatternedRecord();
    JobRecord record = original;
    EXPECT_EQ(RunDialog(&record, [](HWND dialog) { automation::Click(dialog, IDOK); }), 1);
    // The General page, shown first, stores its piece size as a user-defined
    // size (its form-name bit is already clear and its size bits set, and
    // Reserved1 is already 0 in this record); every other byte comes back.
    JobRecord expected = original;
    expected.dmPublic.dmPaperSize = 256;
    EXPECT_TRUE(SameBytes(record, expected));
}

TEST_F(SkinTest, CancelCloseAndEscapeReturnZeroAndLeaveTheRecord) {
    struct Case {
        const char* how;
        std::function<void(HWND)> act;
    };
    const Case cases[] = {
        {"Cancel", [](HWND dialog) { automation::Click(dialog, IDCANCEL); }},
        {"close button", [](HWND dialog) { automation::Click(dialog, kCloseButton); }},
        {"Escape", [](HWND) { automation::PressKey(VK_ESCAPE); }},
    };
    for (const Case& c : cases) {
        JobRecord record = PatternedRecord();
        // The caller's copy must stay as it is even when the working copy differs.
        record.RasterPower = 77;
        const JobRecord before = record;
        EXPECT_EQ(RunDialog(&record, c.act), 0) << c.how;
        EXPECT_TRUE(SameBytes(record, before)) << c.how;
    }
}

TEST_F(SkinTest, AParentThatIsNotAWindowIsRefusedWithoutShowingAnything) {
    SkinLibrary library;
    HWND gone = MakeParent(u"Gone");
    DestroyWindow(gone);
    for (HWND parent : {static_cast<HWND>(nullptr), gone}) {
        JobRecord record = PatternedRecord();
        const JobRecord before = record;
        EXPECT_EQ(library.Call(parent, &record), 0);
        EXPECT_TRUE(SameBytes(record, before));
    }
    EXPECT_TRUE(automation::Turns().empty()) << "no dialog was shown";
}

TEST_F(SkinTest, ANullRecordWithOkEditsTheWorkingCopyAndWritesNothing) {
    SkinLibrary library;
    HWND parent = MakeParent(u"Parent");
    JobRecord first = PatternedRecord();
    first.Language = 3;
    automation::OnNextModal([](automation::Modal& modal) { automation::Click(modal.Window(), IDCANCEL); });
    EXPECT_EQ(library.Call(parent, &first), 0);
    // A second call with no record starts from what the first left: German.
    std::u16string cancel;
    automation::OnNextModal([&](automation::Modal& modal) {
        cancel = automation::Text(modal.Window(), IDCANCEL);
        automation::Click(modal.Window(), IDOK);
    });
    EXPECT_EQ(library.Call(parent, nullptr), 1);
    EXPECT_EQ(cancel, u"Abbruch");
}

TEST_F(SkinTest, TheThirtyTwoBitFlavourIsLoadedByItsOwnName) {
    SkinLibrary library(u"ORVALESKINUI32.dll");
    HWND parent = MakeParent(u"Parent");
    JobRecord record = PatternedRecord();
    automation::OnNextModal([](automation::Modal& modal) { automation::Click(modal.Window(), IDOK); });
    EXPECT_EQ(library.Call(parent, &record), 1);
}

}  // namespace
