// The classic General page through the real library: fill and store, the
// piece-size clamps while typing, the scroll rules, the custom marker, the
// job-type enabling, the pending firmware, the captions and About.
#include "sheet_fixture.h"

namespace orvale::test {
namespace {

// Drives the General page through the document sheet and compares what it shows with what it
// stores. A test builds an input record with Record and opens the sheet with Run, whose callback
// receives the sheet window and works its controls by numeric id. Texts and states are copied into
// locals inside the callback, while the controls exist, and compared once Run has returned. A test
// that checks stored values presses OK in the callback and then reads run.output. The
// parameterised suites repeat this path for resolutions, typed sizes, scroll requests and
// languages.
class GeneralPage : public SheetTest {};

TEST_F(GeneralPage, FieldsSurviveFillAndStore) {
    const JobRecord in = Record([](JobRecord& r) {
        r.dmPublic.dmPrintQuality = 300;
        r.JobType = kJobRaster;
        r.CenterEngraving = 1;
        r.CenterMode = kCenterTop;
        r.VectorSortingOff = 1;
        r.RasterSpeed = 12;
        r.RasterPower = 0;
        r.VectorSpeed = 100;
        r.VectorPower = 33;
        r.RasterFrequency = 77;
        r.dmPublic.dmPaperSize = DMPAPER_USER;
        // The size is given by width and length under DMPAPER_USER, so the form name bit is
        // cleared and the three size bits are set. The check on dmFields after the run expects
        // exactly this combination back.
        r.dmPublic.dmFields = (r.dmPublic.dmFields & ~DM_FORMNAME) | DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
        // Paper sizes are in tenths of a millimetre: 2159 is shown as 215.90 and 1000 as 100.00.
        r.dmPublic.dmPaperWidth = 2159;
        r.dmPublic.dmPaperLength = 1000;
    });
    std::vector<std::u16string> shown;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        for (int id : {3301, 3184, 3306, 3307, 3315, 3318, 3322, 3326, 3329}) {
            // 3301 and 3184 are lists, so their text is the item at the selected index; the other
            // ids give their window text. The order of the ids must match the order of the
            // expected texts below.
            shown.push_back(id == 3301 || id == 3184 ? automation::Items(Control(sheet, id))
                                                           [automation::Selection(Control(sheet, id))]
                                                     : Text(sheet, id));
        }
        EXPECT_TRUE(automation::IsChecked(Control(sheet, 3302)));
        // The record holds the sorting inverted: VectorSortingOff = 1 shows as a clear box.
        EXPECT_FALSE(automation::IsChecked(Control(sheet, 3310)));
        EXPECT_TRUE(automation::IsChecked(Control(sheet, 3183)));
        // The size texts depend on this unit. In inches the width of 2159 would read 8.50 instead
        // of 215.90.
        EXPECT_EQ(Text(sheet, 3305), u"Piece Size (millimeters)");
        EXPECT_FALSE(Enabled(sheet, 3319)) << "vector bars are off for a raster job";
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(shown, (std::vector<std::u16string>{u" 300 DPI", u"Top-Center", u"215.90", u"100.00", u"12%", u"0%",
                                                   u"100%", u"33%", u"77"}));
    ASSERT_EQ(run.result, static_cast<DWORD>(CPSUI_OK));
    ASSERT_TRUE(run.written);
    const JobRecord& out = run.output;
    EXPECT_EQ(out.dmPublic.dmPrintQuality, 300);
    EXPECT_EQ(out.JobType, kJobRaster);
    EXPECT_EQ(out.CenterMode, kCenterTop);
    EXPECT_EQ(out.VectorSortingOff, 1);
    EXPECT_EQ(out.RasterSpeed, 12);
    EXPECT_EQ(out.VectorPower, 33);
    EXPECT_EQ(out.RasterFrequency, 77);
    EXPECT_EQ(out.dmPublic.dmPaperWidth, 2159);
    EXPECT_EQ(out.dmPublic.dmPaperLength, 1000);
    EXPECT_EQ(out.dmPublic.dmPaperSize, DMPAPER_USER);
    // The mask includes DM_FORMNAME but the expected value does not, so the check also fails if
    // storing the page brings the form name bit back.
    EXPECT_EQ(out.dmPublic.dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME),
              static_cast<DWORD>(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH));
    EXPECT_EQ(RecordText(out.ConfigurationName), u"Default Setting") << "showing the page changes nothing";
}

struct ResolutionCase {
    SHORT dpi;
    // Zero-based position in the resolution list. 500 expects the same item as 600, so a value can
    // select an item that stands for another resolution.
    int index;
};

class Resolution : public SheetTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(Resolution, SelectsItsItem) {
    const JobRecord in = Record([](JobRecord& r) { r.dmPublic.dmPrintQuality = GetParam().dpi; });
    // -2 is not the index of any case, so the test also fails if the callback never runs.
    int selected = -2;
    Run(&in, [&](HWND sheet) { selected = automation::Selection(Control(sheet, 3301)); });
    EXPECT_EQ(selected, GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(GeneralPage, Resolution,
                         ::testing::Values(ResolutionCase{1200, 0}, ResolutionCase{600, 1}, ResolutionCase{75, 6},
                                           ResolutionCase{500, 1}),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param.dpi); });

struct TypingCase {
    const char* name;
    // The iMeasure setting: "0" selects millimetres and "1" inches.
    const char16_t* measure;
    const char16_t* typed;
    const char16_t* shown;
    // Expected width in tenths of a millimetre, whichever unit was typed.
    SHORT stored;
};

// The limits are 1 mm and 1219.2 mm. In inches 0.01 is raised to 0.04, which is 1.016 mm and is
// stored as 10; 50 is lowered to 48.00, which is 1219.2 mm and is stored as 12192. "0" and "abc"
// stay in the field as typed, yet the record receives the minimum of 10.
const TypingCase kTypingCases[] = {
    {"InchesBelowMinimum", u"1", u"0.01", u"0.04", 10},
    {"InchesAboveMaximum", u"1", u"50", u"48.00", 12192},
    {"InchesZeroStaysAndStoresOneMillimetre", u"1", u"0", u"0", 10},
    {"MillimetresAboveMaximum", u"0", u"1219.21", u"1219.20", 12192},
    {"MillimetresPlain", u"0", u"215.9", u"215.9", 2159},
    {"NotANumber", u"0", u"abc", u"abc", 10},
};

class PieceSizeTyping : public SheetTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(PieceSizeTyping, ClampsWhileTyping) {
    const TypingCase& c = GetParam();
    // Set before Run, so that the page is filled and the typed text is read in the unit of the
    // case.
    platform::SetInternationalValue(u"iMeasure", c.measure);
    const JobRecord in = Record();
    std::u16string shown;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        automation::Type(Control(sheet, 3306), c.typed);
        // Read before OK is pressed, so the text shows the clamp made during typing and not one
        // made on closing.
        shown = Text(sheet, 3306);
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(run.output.dmPublic.dmPaperWidth, c.stored);
}

INSTANTIATE_TEST_SUITE_P(GeneralPage, PieceSizeTyping, ::testing::ValuesIn(kTypingCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScrollCase {
    const char* name;
    int bar;
    int label;
    // The scroll bar notification code to send, as a user's click on an arrow, the shaft or the
    // thumb would cause it.
    int request;
    // Thumb position for the two thumb requests; the other cases leave it 0.
    int thumb;
    // Checked twice: as the bar's position while the sheet is open and as the value stored in the
    // record.
    int expected;
    const char16_t* text;
};

// Raster speed starts at 95, raster power at 10, the frequency at 3.
const ScrollCase kScrollCases[] = {
    {"PageRightNearTheEndMovesOne", 3311, 3315, SB_PAGERIGHT, 0, 96, u"96%"},
    {"PageLeftAtTheStepMovesOne", 3314, 3318, SB_PAGELEFT, 0, 9, u"9%"},
    {"FrequencyPageLeftNearMinimum", 3327, 3329, SB_PAGELEFT, 0, 2, u"2"},
    {"LineRight", 3314, 3318, SB_LINERIGHT, 0, 11, u"11%"},
    {"LeftEndIsTheMinimum", 3311, 3315, SB_LEFT, 0, 1, u"1%"},
    {"RightEnd", 3327, 3329, SB_RIGHT, 0, 100, u"100"},
    {"Thumb", 3314, 3318, SB_THUMBPOSITION, 42, 42, u"42%"},
    {"ThumbStillHeld", 3311, 3315, SB_THUMBTRACK, 30, 30, u"30%"},
    {"PageLeftFarFromTheEnd", 3311, 3315, SB_PAGELEFT, 0, 85, u"85%"},
};

class Scrolling : public SheetTest, public ::testing::WithParamInterface<ScrollCase> {};

// A page step is 10 while it stays in range, so 95 goes left to 85. Where 10 would leave the range
// of 1 to 100 the bar moves by 1 instead: 95 goes right to 96, 10 goes left to 9 and 3 goes left
// to 2.
TEST_P(Scrolling, FollowsThePageRules) {
    const ScrollCase& c = GetParam();
    const JobRecord in = Record([](JobRecord& r) {
        r.RasterSpeed = 95;
        r.RasterPower = 10;
        r.RasterFrequency = 3;
        // A combined job keeps the raster speed, power and frequency bars enabled, so each case
        // works on a live bar.
        r.JobType = kJobCombined;
    });
    std::u16string label, name;
    int position = -1;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        automation::Scroll(Control(sheet, c.bar), c.request, c.thumb);
        position = automation::Position(Control(sheet, c.bar));
        label = Text(sheet, c.label);
        // The marker is expected as the first item of the settings selector. Its trailing space is
        // part of the text, here and in the stored ConfigurationName.
        name = automation::Items(Control(sheet, 3331))[0];
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(position, c.expected);
    EXPECT_EQ(label, c.text);
    EXPECT_EQ(name, u"Custom Setting -- not saved ") << "a slider move marks the settings as custom";
    EXPECT_EQ(RecordText(run.output.ConfigurationName), u"Custom Setting -- not saved ");
    // Maps the bar to its record field. An id other than 3311 and 3314 is read as the raster
    // frequency, so a case for another bar needs a branch here.
    const LONG stored = c.bar == 3311 ? run.output.RasterSpeed : c.bar == 3314 ? run.output.RasterPower
                                                                                : run.output.RasterFrequency;
    EXPECT_EQ(stored, c.expected);
}

INSTANTIATE_TEST_SUITE_P(GeneralPage, Scrolling, ::testing::ValuesIn(kScrollCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GeneralPage, ChangesEnableApply) {
    const JobRecord in = Record();
    // Both start at the opposite of the expected value, so the test cannot pass without the
    // callback.
    bool before = true, after = false;
    Run(&in, [&](HWND sheet) {
        before = automation::IsEnabled(automation::Find(sheet, ID_APPLY_NOW));
        automation::Click(Control(sheet, 3310));
        after = automation::IsEnabled(automation::Find(sheet, ID_APPLY_NOW));
    });
    EXPECT_FALSE(before) << "filling the page is no change";
    EXPECT_TRUE(after);
}

// Starts as a combined job so that the click on 3303 is a real change. The type is switched to
// combined and back to vector before OK, which shows that the last choice is the one stored.
TEST_F(GeneralPage, JobTypeEnablesItsBars) {
    const JobRecord in = Record([](JobRecord& r) { r.JobType = kJobCombined; });
    std::vector<bool> vector, combined;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        automation::Click(Control(sheet, 3303));
        // The first three ids are the raster speed, power and frequency bars, which a vector job
        // disables. The other three are the sorting box and the vector speed and power bars.
        for (int id : {3311, 3314, 3327, 3310, 3319, 3323}) vector.push_back(Enabled(sheet, id));
        automation::Click(Control(sheet, 3304));
        for (int id : {3311, 3314, 3327, 3310, 3319, 3323}) combined.push_back(Enabled(sheet, id));
        automation::Click(Control(sheet, 3303));
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(vector, (std::vector<bool>{false, false, false, true, true, true}));
    EXPECT_EQ(combined, std::vector<bool>(6, true));
    EXPECT_EQ(run.output.JobType, kJobVector);
}

TEST_F(GeneralPage, PendingFirmwareDisablesEditing) {
    const JobRecord in = Record([](JobRecord& r) { r.UpdateFirmware = 1; });
    std::vector<bool> editing;
    bool about = false, firmware = false;
    Run(&in, [&](HWND sheet) {
        // The fifteen ids must agree in number with the fifteen false values expected below.
        for (int id : {3301, 3184, 3302, 3303, 3304, 3306, 3307, 3183, 3310, 3311, 3314, 3319, 3323, 3327, 3331}) {
            editing.push_back(Enabled(sheet, id));
        }
        // About and the firmware button stay usable, so a user can still get back to the pending
        // firmware while the rest is locked.
        about = Enabled(sheet, 3332);
        firmware = Enabled(sheet, 3347);
    });
    EXPECT_EQ(editing, std::vector<bool>(15, false));
    EXPECT_TRUE(about);
    EXPECT_TRUE(firmware);
}

struct CaptionCase {
    LONG language;
    const char16_t* combined;
    const char16_t* firstCentring;
    const char16_t* generalTab;
    const char16_t* advancedTab;
};

class GeneralCaptions : public SheetTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(GeneralCaptions, FollowTheLanguage) {
    const CaptionCase& c = GetParam();
    const JobRecord in = Record([&](JobRecord& r) { r.Language = c.language; });
    std::u16string combined, centring;
    std::vector<std::u16string> tabs;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        combined = Text(sheet, 3304);
        // at(0) throws on an empty list, so a language without centring texts fails the test
        // instead of reading past the end.
        centring = automation::Items(Control(sheet, 3184)).at(0);
        tabs = PageTitles(sheet);
        // The Advanced page is opened before OK because its language list is what gets stored.
        // Language 7 lies past the list's last index of 4: its captions are the English ones and
        // the record comes back with 0.
        GoTo(sheet, 1);
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(combined, c.combined);
    EXPECT_EQ(centring, c.firstCentring);
    EXPECT_EQ(tabs, (std::vector<std::u16string>{c.generalTab, c.advancedTab}));
    EXPECT_EQ(run.output.Language, c.language <= 4 ? c.language : 0) << "the Advanced page stores the list's language";
}

INSTANTIATE_TEST_SUITE_P(GeneralPage, GeneralCaptions,
                         ::testing::Values(CaptionCase{0, u"Combined", u"Left-Center", u"General", u"Advanced"},
                                           CaptionCase{1, u"Combinado", u"Izquierdo-Centro", u"General", u"Avanzada"},
                                           CaptionCase{2, u"Gravure-découpe", u"Gauche-Centre", u"Général",
                                                       u"Options supplémentaires"},
                                           CaptionCase{3, u"Kombiniert", u"Link-Mitte", u"Allgemein", u"Erweitert"},
                                           CaptionCase{4, u"Combinato", u"Di sinistra-Centro", u"Generale",
                                                       u"Avanzato"},
                                           CaptionCase{7, u"Combined", u"Left-Center", u"General", u"Advanced"}),
                         [](const auto& info) { return "Language" + std::to_string(info.param.language); });

TEST_F(GeneralPage, AboutShowsProductAndBuild) {
    const JobRecord in = Record();
    std::u16string caption, text;
    Run(&in, [&](HWND sheet) {
        // Set up before the click, because the click opens the message box, which has to be
        // answered before the callback can go on. The box's caption and text land in the two
        // strings.
        ExpectBox(caption, text);
        automation::Click(Control(sheet, 3332));
    });
    EXPECT_EQ(caption, u"About");
    const std::u16string head = u"\n" + std::u16string(kProductName) + u" \nVersion: " +
                                std::u16string(kProductVersion) + u"\n\nBuild Date: ";
    // After the fixed head come 11 characters of date, a separator of 3 and 8 characters of time.
    // They change with the build, so their lengths are checked and not their content. The
    // assertion stops a short text before substr could throw.
    ASSERT_GE(text.size(), head.size() + 11 + 3 + 8);
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(head.size() + 11, 3), u",  ");
}

}  // namespace
}  // namespace orvale::test
