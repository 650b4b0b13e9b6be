// The classic Advanced page through the real library: the colour-map
// editor's limits and messages, the editor bars, the colour chooser, the
// raster type and the stamp settings it keeps, and the enabling by job type.
#include "sheet_fixture.h"

namespace orvale::test {
namespace {

// Drives the sheet's page 1 and checks what reaches the caller's record. A test builds a
// JobRecord, passes it to Run and works the controls in a lambda that runs while the sheet is up.
// Control states are copied into locals there, because the window is gone once Run returns. Boxes
// and choosers are answered by handlers queued before the click that opens them. Where a test
// checks the stored record, it presses PSBTN_OK and reads run.output. The RasterType tests follow
// the same scheme with inputs and expected values from a table.
class AdvancedPage : public SheetTest {
protected:
    // A map of `count` entries of distinct colours.
    static JobRecord MapRecord(int count) {
        // Entry i gets the colour RGB(i * 10, 1, 2) and power 10 + i, so entry 3 is RGB(30, 1, 2)
        // at power 13. Tests below spell these colours out, so a change to the formula must be
        // carried over to them.
        return Record([count](JobRecord& r) {
            r.ColorMapping = 1;
            r.ColorCount = count;
            for (int i = 0; i < count; ++i) {
                r.ColorMap[i] = ColorMapEntry{};
                r.ColorMap[i].Red = static_cast<BYTE>(i * 10);
                r.ColorMap[i].Green = 1;
                r.ColorMap[i].Blue = 2;
                r.ColorMap[i].Power = static_cast<BYTE>(10 + i);
                r.ColorMap[i].Speed = 20;
                r.ColorMap[i].Frequency = 30;
                r.ColorMap[i].Focus = -3;
                // Air assist is on in each entry so that an entry written by the page, which ends
                // up with 0, can be told from one carried over from the record.
                r.ColorMap[i].AirAssist = 1;
            }
        });
    }
    static int Count(HWND sheet) { return static_cast<int>(automation::Items(Control(sheet, 3095)).size()); }
    // Picks a colour with the chooser as the user would.
    static void PickColor(HWND sheet, COLORREF color) {
        // Queued ahead of the click, since clicking 3094 opens the chooser and the handler must
        // already be waiting.
        automation::OnNextModal([color](automation::Modal& chooser) { chooser.ChooseColor(color); });
        automation::Click(Control(sheet, 3094));
    }
};

// The map starts full. The grey RGB(200, 200, 200) matches no entry, as their green is 1, so the
// box can come only from the limit and not from the duplicate check.
TEST_F(AdvancedPage, SixteenEntriesRefuseAnother) {
    const JobRecord in = MapRecord(16);
    std::u16string caption, text;
    int count = 0;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        GoTo(sheet, 1);
        PickColor(sheet, RGB(200, 200, 200));
        ExpectBox(caption, text);
        automation::Click(Control(sheet, 3090));
        count = Count(sheet);
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(caption, u"Colormaps");
    EXPECT_EQ(text, u"Too many colors in the map list, delete one!");
    EXPECT_EQ(count, 16);
    EXPECT_EQ(run.output.ColorCount, 16);
}

TEST_F(AdvancedPage, SameColourIsRefusedExceptForItsOwnEntry) {
    const JobRecord in = MapRecord(3);
    std::u16string caption, text;
    int added = 0;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        GoTo(sheet, 1);
        PickColor(sheet, RGB(10, 1, 2));  // entry 1's colour
        ExpectBox(caption, text);
        automation::Click(Control(sheet, 3090));
        added = Count(sheet);
        // Modifying entry 1 with its own colour is allowed.
        automation::ChooseItem(Control(sheet, 3095), 1);
        // Entry 1 came in with power 11, so 90 in the output proves that the modification was
        // stored, not merely let through without a message.
        automation::Scroll(Control(sheet, 3098), SB_THUMBPOSITION, 90);
        automation::Click(Control(sheet, 3092));
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(text, u"The same color is already in the map list, pick another color!");
    EXPECT_EQ(caption, u"Colormaps");
    EXPECT_EQ(added, 3);
    ASSERT_EQ(run.output.ColorCount, 3);
    EXPECT_EQ(run.output.ColorMap[1].Power, 90);
    EXPECT_EQ(run.output.ColorMap[1].Red, 10);
    EXPECT_EQ(run.output.ColorMap[1].AirAssist, 0) << "an entry modified on the page has no air assist";
    EXPECT_EQ(run.output.ColorMap[0].AirAssist, 1) << "entries from the record keep theirs";
    EXPECT_EQ(run.output.ColorMap[0].Focus, -3);
}

// A new entry is put together from three places: the colour from the chooser, Speed from bar 3096
// and Focus from bar 3181. It goes behind the existing two and becomes the selected item, index 2.
TEST_F(AdvancedPage, AddTakesTheChosenColourAndTheBars) {
    const JobRecord in = MapRecord(2);
    COLORREF initial = 0;
    UINT flags = 0;
    std::vector<COLORREF> custom;
    int selected = -1;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        GoTo(sheet, 1);
        automation::OnNextModal([&](automation::Modal& chooser) {
            initial = chooser.InitialColor();
            flags = chooser.Flags();
            custom = chooser.CustomColors();
            chooser.ChooseColor(RGB(1, 2, 3));
        });
        automation::Click(Control(sheet, 3094));
        automation::Scroll(Control(sheet, 3096), SB_THUMBPOSITION, 64);
        automation::Scroll(Control(sheet, 3181), SB_LEFT);
        automation::Click(Control(sheet, 3090));
        selected = automation::Selection(Control(sheet, 3095));
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(initial, RGB(0, 1, 2)) << "the chooser opens with the current colour (entry 0's)";
    EXPECT_EQ(flags, static_cast<UINT>(CC_RGBINIT | CC_FULLOPEN | CC_SOLIDCOLOR | CC_ANYCOLOR));
    // The Windows colour dialog has sixteen custom slots; the page is expected to hand it all of
    // them as white.
    EXPECT_EQ(custom, std::vector<COLORREF>(16, RGB(255, 255, 255)));
    EXPECT_EQ(selected, 2);
    ASSERT_EQ(run.output.ColorCount, 3);
    const ColorMapEntry& added = run.output.ColorMap[2];
    EXPECT_EQ(RGB(added.Red, added.Green, added.Blue), RGB(1, 2, 3));
    EXPECT_EQ(added.Speed, 64);
    EXPECT_EQ(added.Focus, -50);
    EXPECT_EQ(added.AirAssist, 0);
}

TEST_F(AdvancedPage, DeletingSelectsTheNeighbourThenTheDefaultEntry) {
    const JobRecord in = MapRecord(2);
    // Starts at a value that is neither an index nor the usual -1 for no selection, so a lambda
    // that never ran cannot pass for a result.
    int afterLast = -2;
    std::vector<int> bars;
    std::vector<std::u16string> labels;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        GoTo(sheet, 1);
        automation::ChooseItem(Control(sheet, 3095), 1);
        automation::Click(Control(sheet, 3093));
        afterLast = automation::Selection(Control(sheet, 3095));
        // The second click removes the last entry. With the list empty, the bars must fall back to
        // the defaults checked below.
        automation::Click(Control(sheet, 3093));
        for (int id : {3096, 3098, 3174, 3181}) bars.push_back(automation::Position(Control(sheet, id)));
        for (int id : {3097, 3099, 3175, 3182}) labels.push_back(Text(sheet, id));
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(afterLast, 0);
    // The fourth bar, 3181, is offset: its position 50 means focus 0, hence the label "0" under
    // it. The other three show their position as it is.
    EXPECT_EQ(bars, (std::vector<int>{50, 50, 25, 50}));
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"50%", u"50%", u"25", u"0"}));
    EXPECT_EQ(run.output.ColorCount, 0);
}

// The label is ten times the stored focus: the right end stores 50 and reads "500", the left end
// reads "-500". Clicking 3092 with the bar at the right end replaces the -3 that the entry came in
// with.
TEST_F(AdvancedPage, FocusBarShowsTenfold) {
    const JobRecord in = MapRecord(1);
    std::u16string low, high;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        GoTo(sheet, 1);
        automation::Scroll(Control(sheet, 3181), SB_LEFT);
        low = Text(sheet, 3182);
        automation::Scroll(Control(sheet, 3181), SB_RIGHT);
        high = Text(sheet, 3182);
        automation::Click(Control(sheet, 3092));
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(low, u"-500");
    EXPECT_EQ(high, u"500");
    EXPECT_EQ(run.output.ColorMap[0].Focus, 50);
}

// The first row of numbers goes into the record; the stored ones are expected back after OK. The
// name becomes part of the test's name, so it must be unique and made of letters and digits.
struct RasterCase {
    const char* name;
    LONG raster3D, stamp, dither;
    LONG storedRaster3D, storedStamp, storedDither;
};

// With both flags at 0 the dither mode is mapped to another one on the way out. With Raster3D or
// RasterStamp set, the flags and the mode come back as they went in.
const RasterCase kRasterCases[] = {
    {"LowResIsStoredAsClipArt", 0, 0, kDitherLowRes, 0, 0, kDitherStandard},
    {"JarvisIsStoredAsPhotograph", 0, 0, kDitherJarvis, 0, 0, kDitherFloydSteinberg},
    {"ThreeDStaysThreeD", 1, 0, kDitherNone, 1, 0, kDitherNone},
    {"StampStaysStamp", 0, 1, kDitherNone, 0, 1, kDitherNone},
};

// Takes the parameter interface alone, because SheetTest already brings in the googletest base
// class and TestWithParam would add a second one.
class RasterType : public SheetTest, public ::testing::WithParamInterface<RasterCase> {};

TEST_P(RasterType, KeepsWhatThePageDidNotShow) {
    const RasterCase& c = GetParam();
    const JobRecord in = Record([&](JobRecord& r) {
        r.JobType = kJobRaster;
        r.Raster3D = c.raster3D;
        r.RasterStamp = c.stamp;
        r.DitherMode = c.dither;
        // Set in all four cases, also where RasterStamp is 0, so the stamp values must survive
        // even when the raster type is not a stamp.
        r.StampShoulder = 36;
        r.StampWidening = 4;
        r.StampMirror = 1;
    });
    bool dithering = false;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        GoTo(sheet, 1);
        dithering = automation::IsChecked(Control(sheet, 3173));
        // Leaves the page before OK, so the values must survive the page change as well as the
        // closing of the sheet.
        GoTo(sheet, 0);
        Press(sheet, PSBTN_OK);
    });
    // 3173 is checked for the first two rows of the table and clear for the 3D and stamp rows.
    EXPECT_EQ(dithering, c.raster3D == 0 && c.stamp == 0);
    EXPECT_EQ(run.output.Raster3D, c.storedRaster3D);
    EXPECT_EQ(run.output.RasterStamp, c.storedStamp);
    EXPECT_EQ(run.output.DitherMode, c.storedDither);
    EXPECT_EQ(run.output.StampShoulder, 36);
    EXPECT_EQ(run.output.StampWidening, 4);
    EXPECT_EQ(run.output.StampMirror, 1);
}

INSTANTIATE_TEST_SUITE_P(AdvancedPage, RasterType, ::testing::ValuesIn(kRasterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The flags are collected in the order of the id list: the first four controls are off, while
// 3172, the language list, and 3407 stay usable. The sheet is not confirmed, so Run cancels it.
TEST_F(AdvancedPage, VectorJobDisablesTheRasterControls) {
    const JobRecord in = Record([](JobRecord& r) { r.JobType = kJobVector; });
    std::vector<bool> enabled;
    Run(&in, [&](HWND sheet) {
        GoTo(sheet, 1);
        for (int id : {3173, 3086, 3087, 3089, 3172, 3407}) enabled.push_back(Enabled(sheet, id));
    });
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false, true, true}));
}

TEST_F(AdvancedPage, LanguageListRelabelsAtOnce) {
    const JobRecord in = Record();
    std::u16string add, general;
    const SheetRun run = Run(&in, [&](HWND sheet) {
        GoTo(sheet, 1);
        automation::ChooseItem(Control(sheet, 3172), 3);
        // Read without leaving the page, so the new label must come from the selection itself.
        add = Text(sheet, 3090);
        GoTo(sheet, 0);
        general = Text(sheet, 3304);
        Press(sheet, PSBTN_OK);
    });
    EXPECT_EQ(add, u"Dazu");
    EXPECT_EQ(general, u"Kombiniert") << "the General page follows at its next activation";
    EXPECT_EQ(run.output.Language, kLanguageGerman);
    // Changing the language counts as an edit, so the configuration name is replaced too. The
    // trailing space is part of the expected text.
    EXPECT_EQ(RecordText(run.output.ConfigurationName), u"Custom Setting -- not saved ");
}

}  // namespace
}  // namespace orvale::test
