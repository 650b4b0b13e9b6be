// The Color Mapping page through the real library, as a person at the screen
// uses it: load and store of the map, the colour editor and its clamps, Add,
// Modify, Delete, Move up and Move down with their messages, the raster
// types that make colour mapping unavailable, and a record that claims more
// entries than it holds.
#include "tab_fixture.h"

#include <algorithm>
#include <functional>

using namespace tabs_test;
using orvale::common::ColorMapEntry;

namespace {

// These numbers are the control ids that automation::Find and automation::Text look up on the
// page, so they must stay equal to the ids of the dialog under test. Each slider is paired with an
// edit box that shows the same setting, and several tests read both ends of such a pair.
enum : int {
    kEnable = 1040, kGroup = 1095, kSwatch = 1036,
    kRedSlider = 1019, kGreenSlider = 1020, kBlueSlider = 1021, kRedEdit = 1025, kGreenEdit = 1026, kBlueEdit = 1027,
    kSpeedSlider = 1044, kSpeedEdit = 1028, kSpeedIncrease = 1046, kPowerEdit = 1029, kFrequencyEdit = 1030,
    kFocusSlider = 1013, kFocusEdit = 1031,
    kAdd = 1041, kModify = 1042, kDelete = 1043, kUp = 1047, kDown = 1054, kList = 1035,
};

// The three refusals are compared with the box text character for character, so a change of
// wording or punctuation in the library fails the tests that expect them.
constexpr char16_t kTooMany[] = u"Too many colors in the map list, delete one!";
constexpr char16_t kBlack[] = u"The color black is reserved, pick another color!";
constexpr char16_t kSame[] = u"The same color is already in the map list, pick another color!";

// The record with colour mapping on and a map whose entries differ in every field.
JobRecord MappedRecord() {
    // The count comes from PatternedRecord and is used as it stands. The loop below indexes
    // `colours` with it, so it must not exceed the six colours listed; the tests expect exactly
    // six rows.
    JobRecord record = PatternedRecord();
    record.ColorMapping = 1;
    // A value other than 0 makes the 0 that the page stores on OK visible in the byte comparison.
    record.ColorMapReserved = 9;
    const COLORREF colours[] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 255)};
    for (int i = 0; i < record.ColorCount; ++i) {
        record.ColorMap[i].Red = GetRValue(colours[i]);
        record.ColorMap[i].Green = GetGValue(colours[i]);
        record.ColorMap[i].Blue = GetBValue(colours[i]);
        // Each number depends on the row, so a test can tell which entry it reads. Row 2, for
        // example, has speed 12, power 88, frequency 32, focus step -1 and air assist off, while
        // odd rows have air assist on.
        record.ColorMap[i].Speed = static_cast<BYTE>(10 + i);
        record.ColorMap[i].Power = static_cast<BYTE>(90 - i);
        record.ColorMap[i].Frequency = 30 + i;
        record.ColorMap[i].Focus = i - 3;
        record.ColorMap[i].AirAssist = i % 2;
    }
    return record;
}

// What the dialog gives back after OK when the page was shown and left
// untouched: the General page's own writes, 0 in `ColorMapReserved`, and
// the listed entries rebuilt from their fields (their spare bytes zero).
JobRecord AsStored(JobRecord record) {
    // OK stores the General page as well, even when the Color Mapping tab is the one on screen, so
    // the expected record starts from that page's result.
    record = AsGeneralStores(record);
    record.ColorMapReserved = 0;
    // The clamp follows what the page can list. A negative count clears nothing, and a count such
    // as 0x7fffffff stops after 16 entries, so the 17th slot keeps its spare bytes.
    for (int i = 0; i < std::clamp<LONG>(record.ColorCount, 0, 16); ++i) {
        std::memset(record.ColorMap[i].Spare1, 0, sizeof record.ColorMap[i].Spare1);
        record.ColorMap[i].Spare2 = 0;
    }
    return record;
}

// Runs the dialog on the Color Mapping tab; `act` gets the page; the dialog
// ends with OK. The message boxes shown are collected in `boxes`.
struct PageRun {
    // `boxes` and `captions` grow together, so the same index in both belongs to the same message
    // box. `result` is what the library call returned, which is 1 after OK.
    LONG result = 0;
    std::vector<std::u16string> boxes;
    std::vector<std::u16string> captions;
};
// The record is edited in place through the library call, so a test looks at its own variable
// after this returns. Checks on the live page belong inside `act`, because the page and its
// windows are gone afterwards.
PageRun OnColorPage(JobRecord& record, const std::function<void(HWND page)>& act, TabTest&) {
    PageRun run;
    SkinLibrary library;
    HWND parent = CreateWindowExW(0, u"STATIC", u"Parent", WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 100, 900, 700,
                                  nullptr, nullptr, nullptr, nullptr);
    // The handler must be registered before library.Call, since that call does not return until
    // the dialog has ended. The first modal it receives is the dialog itself; message boxes raised
    // later go to the inner handler.
    automation::OnNextModal([&](automation::Modal& modal) {
        HWND dialog = modal.Window();
        // The inner handler is in place before the tab is clicked, so a box raised while the page
        // opens is collected too. It answers each box with OK, which lets `act` carry on after a
        // refusal.
        automation::SetModalHandler([&](automation::Modal& box) {
            // Emptying a box on the way to typing a number fails the exchange
            // each time, as the class library does; those are not counted.
            if (box.Text() == u"Please enter an integer.") return box.Answer(IDOK);
            run.boxes.push_back(box.Text());
            run.captions.push_back(box.Caption());
            box.Answer(IDOK);
        });
        // The tab is switched before ColorPage looks the page up, so `act` works on the page that
        // is on screen.
        automation::Click(dialog, kColorMapTab);
        act(ColorPage(dialog));
        // The box handler is taken off before OK is clicked. `boxes` therefore holds what was
        // raised while the page opened and while `act` ran, not what storing the record might
        // raise.
        automation::SetModalHandler(nullptr);
        automation::Click(dialog, IDOK);
    });
    run.result = library.Call(parent, &record);
    DestroyWindow(parent);
    return run;
}

// Copying character by character is enough to widen the text, because std::to_string yields
// nothing but ASCII digits and perhaps a minus sign.
std::u16string Digits(int value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Types the three parts one after another, so the editor passes through mixed colours on the way.
// From red, typing 0, 200, 0 goes through black before it reaches green. The map itself changes
// when Add or Modify is clicked, not while typing.
void TypeColor(HWND page, int r, int g, int b) {
    automation::Type(automation::Find(page, kRedEdit), Digits(r));
    automation::Type(automation::Find(page, kGreenEdit), Digits(g));
    automation::Type(automation::Find(page, kBlueEdit), Digits(b));
}

// Opening the tab and pressing OK must not alter the map beyond what AsStored describes. The whole
// record is compared, so a stray write to a field of either page shows up, and the message gives
// the offset of the first difference.
TEST_F(TabTest, ColorPageOpenedAndClosedWithOkGivesTheMapBackByteForByte) {
    for (const JobRecord& original : {PatternedRecord(), MappedRecord()}) {
        JobRecord record = original;
        const PageRun run = OnColorPage(record, [](HWND) {}, *this);
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(run.boxes.empty());
        const JobRecord expected = AsStored(original);
        EXPECT_TRUE(SameBytes(record, expected)) << "first difference at " << FirstDifference(record, expected);
        // Each round opens a dialog of its own, so the window state is reset before the next
        // record is tried.
        orvale::platform::ResetWindowManager();
    }
}

TEST_F(TabTest, ColorPageShowsTheFirstEntryAndTheMap) {
    JobRecord record = MappedRecord();
    // The entry holds focus in steps of ten. Step -12 is shown as -120 in the edit box, and the
    // slider, whose middle is 50, stands at 50 - 12 = 38.
    record.ColorMap[0].Focus = -12;
    OnColorPage(record, [](HWND page) {
        EXPECT_TRUE(automation::IsChecked(automation::Find(page, kEnable)));
        EXPECT_EQ(automation::Text(page, kEnable), u"Color Mapping");
        EXPECT_EQ(automation::Items(automation::Find(page, kList)).size(), 6u);
        EXPECT_EQ(automation::Selection(automation::Find(page, kList)), 0);
        EXPECT_EQ(automation::Text(page, kRedEdit), u"255");
        EXPECT_EQ(automation::Text(page, kGreenEdit), u"0");
        EXPECT_EQ(automation::Text(page, kSpeedEdit), u"10");
        EXPECT_EQ(automation::Text(page, kPowerEdit), u"90");
        EXPECT_EQ(automation::Text(page, kFrequencyEdit), u"30");
        EXPECT_EQ(automation::Text(page, kFocusEdit), u"-120");
        EXPECT_EQ(automation::Position(automation::Find(page, kFocusSlider)), 38);
        EXPECT_EQ(PixelOf(automation::Find(page, kSwatch), POINT{5, 5}), RGB(255, 0, 0));
    }, *this);
}

// The editor holds a step to -50 through 50 for display. The largest 32-bit value therefore shows
// as 500 with the slider at 100, and -1000 shows as -500 with the slider at 0. Multiplying by ten
// before limiting would overflow.
TEST_F(TabTest, AStoredFocusStepOutsideItsRangeIsShownAtTheNearerEnd) {
    JobRecord record = MappedRecord();
    record.ColorMap[0].Focus = 0x7fffffff;  // drawn in the list without overflow, too
    record.ColorMap[1].Focus = -1000;
    OnColorPage(record, [](HWND page) {
        EXPECT_EQ(automation::Text(page, kFocusEdit), u"500");
        EXPECT_EQ(automation::Position(automation::Find(page, kFocusSlider)), 100);
        automation::ChooseItem(automation::Find(page, kList), 1);
        EXPECT_EQ(automation::Text(page, kFocusEdit), u"-500");
        EXPECT_EQ(automation::Position(automation::Find(page, kFocusSlider)), 0);
        // Rendering the parent of the page draws the whole dialog, including the list rows with
        // the extreme steps. The bitmap belongs to the caller and is released here.
        HBITMAP picture = automation::Render(GetParent(page));  // the list draws every row
        EXPECT_NE(picture, nullptr);
        DeleteObject(picture);
    }, *this);
    // The limit applies to the editor and not to the entry. Showing a row, or choosing another
    // one, must not write the limited value back; that would take Modify.
    EXPECT_EQ(record.ColorMap[0].Focus, 0x7fffffff) << "the entry itself is carried unchanged";
}

TEST_F(TabTest, ChoosingARowLoadsItIntoTheEditor) {
    JobRecord record = MappedRecord();
    OnColorPage(record, [](HWND page) {
        // Row 2 was built with speed 10 + 2 = 12 and focus step 2 - 3 = -1, which the edit box
        // shows as -10. Text, slider and swatch are all checked because each has to follow the
        // selection.
        automation::ChooseItem(automation::Find(page, kList), 2);  // blue
        EXPECT_EQ(automation::Text(page, kRedEdit), u"0");
        EXPECT_EQ(automation::Text(page, kBlueEdit), u"255");
        EXPECT_EQ(automation::Text(page, kSpeedEdit), u"12");
        EXPECT_EQ(automation::Text(page, kFocusEdit), u"-10");
        EXPECT_EQ(automation::Position(automation::Find(page, kBlueSlider)), 255);
        EXPECT_EQ(PixelOf(automation::Find(page, kSwatch), POINT{5, 5}), RGB(0, 0, 255));
    }, *this);
}

TEST_F(TabTest, AddTakesFifteenToSixteenAndRefusesTheSeventeenth) {
    JobRecord record = MappedRecord();
    record.ColorCount = 15;
    // MappedRecord fills six entries, so rows 6 to 14 are filled here to reach 15. Their red part
    // is the row number, which keeps all colours different from each other and from the two typed
    // below.
    for (int i = 6; i < 15; ++i) record.ColorMap[i] = {static_cast<BYTE>(i), 1, 1, 50, 50, {}, 25, 0, 0, 0};
    const PageRun run = OnColorPage(record, [](HWND page) {
        // The editor still holds row 0 at this point. Power and frequency are not typed, so the
        // added entry takes 90 and 30 from that row, while the colour, speed and focus are new.
        TypeColor(page, 12, 34, 56);
        automation::Type(automation::Find(page, kSpeedEdit), u"77");
        automation::Type(automation::Find(page, kFocusEdit), u"-30");
        automation::Click(automation::Find(page, kAdd));
        EXPECT_EQ(automation::Selection(automation::Find(page, kList)), 15);
        // The blue part differs by one from the colour just added, so the full map is what refuses
        // this Add and not the check for repeated colours. The list stays at 16 rows.
        TypeColor(page, 12, 34, 57);
        automation::Click(automation::Find(page, kAdd));
        EXPECT_EQ(automation::Items(automation::Find(page, kList)).size(), 16u);
    }, *this);
    EXPECT_EQ(run.boxes, (std::vector<std::u16string>{kTooMany}));
    EXPECT_EQ(run.captions, (std::vector<std::u16string>{u"Color Mapping"}));
    EXPECT_EQ(record.ColorCount, 16);
    const ColorMapEntry& added = record.ColorMap[15];
    EXPECT_EQ(added.Red, 12);
    EXPECT_EQ(added.Green, 34);
    EXPECT_EQ(added.Blue, 56);
    EXPECT_EQ(added.Speed, 77);
    EXPECT_EQ(added.Power, 90);
    EXPECT_EQ(added.Frequency, 30);
    // The -30 typed into the box is stored as step -3, a tenth of what is shown.
    EXPECT_EQ(added.Focus, -3);
    EXPECT_EQ(added.AirAssist, 0);
}

// A failed Add must leave nothing behind: no row, no higher count and no message. The second Add
// uses the same colour, so it would be refused as a repeat if the first attempt had left its entry
// in the map.
TEST_F(TabTest, AddWithoutMemoryForTheEntryLeavesTheMapAsItWas) {
    JobRecord record = MappedRecord();
    std::size_t rows = 0;
    const PageRun run = OnColorPage(record, [&](HWND page) {
        TypeColor(page, 1, 2, 3);
        // The fault is armed after the typing and directly before the click, so that the first
        // LocalAlloc to fail is the one made by Add. It is cleared before the rows are read, so
        // later allocations succeed.
        orvale::platform::FailNthLocalAlloc(1);  // the new row's entry
        automation::Click(automation::Find(page, kAdd));
        orvale::platform::ClearAllocationFaults();
        rows = automation::Items(automation::Find(page, kList)).size();
        automation::Click(automation::Find(page, kAdd));  // with memory again
    }, *this);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(rows, 6u);
    EXPECT_EQ(record.ColorCount, 7);
    EXPECT_EQ(record.ColorMap[6].Blue, 3);
}

// Each refusal has to show exactly one box and leave the stored record as if nothing had been
// clicked. The button is part of the case because Add and Modify both check the typed colour.
TEST_F(TabTest, BlackAndRepeatedColoursAreRefused) {
    struct Case {
        LONG count;
        int r, g, b;
        int button;
        std::u16string message;
    };
    const Case cases[] = {
        {0, 0, 0, 0, kAdd, kBlack},          // even with an empty map
        {6, 0, 255, 0, kAdd, kSame},         // entry 1
        {6, 0, 0, 0, kModify, kBlack},       // row 0 selected
        {6, 0, 0, 255, kModify, kSame},      // entry 2, while row 0 is selected
    };
    for (const Case& c : cases) {
        JobRecord record = MappedRecord();
        record.ColorCount = c.count;
        // The expectation is taken after the count is set, because AsStored clears the spare bytes
        // of counted entries. With a count of 0 it clears none of them.
        const JobRecord before = AsStored(record);
        const PageRun run = OnColorPage(record, [&](HWND page) {
            TypeColor(page, c.r, c.g, c.b);
            automation::Click(automation::Find(page, c.button));
        }, *this);
        EXPECT_EQ(run.boxes, (std::vector<std::u16string>{c.message}));
        EXPECT_EQ(run.captions, (std::vector<std::u16string>{u"Color Mapping"}));
        EXPECT_TRUE(SameBytes(record, before)) << "the map is unchanged; first difference at "
                                               << FirstDifference(record, before);
        orvale::platform::ResetWindowManager();
    }
}

// Modify compares the colour with the other rows and not with the selected one, or the first
// click, which changes nothing but the speed, would be refused. The second click changes the
// colour and stores 64 again from the speed box. Air assist stays 1, the value row 1 was built
// with.
TEST_F(TabTest, ModifyRewritesTheSelectedRowAndKeepsItsAirAssist) {
    JobRecord record = MappedRecord();
    const PageRun run = OnColorPage(record, [](HWND page) {
        automation::ChooseItem(automation::Find(page, kList), 1);  // green, air assist on
        automation::Type(automation::Find(page, kSpeedEdit), u"64");
        automation::Click(automation::Find(page, kModify));  // its own colour, a new speed
        TypeColor(page, 0, 200, 0);
        automation::Click(automation::Find(page, kModify));
    }, *this);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(record.ColorMap[1].Green, 200);
    EXPECT_EQ(record.ColorMap[1].Speed, 64);
    EXPECT_EQ(record.ColorMap[1].AirAssist, 1);
    EXPECT_EQ(record.ColorCount, 6);
}

TEST_F(TabTest, DeleteSelectsTheRowBeforeAndTheLastDeleteEmptiesTheMap) {
    JobRecord record = MappedRecord();
    std::vector<int> selections;
    OnColorPage(record, [&](HWND page) {
        HWND list = automation::Find(page, kList);
        automation::ChooseItem(list, 3);
        automation::Click(automation::Find(page, kDelete));
        selections.push_back(automation::Selection(list));
        // Five rows are left with row 2 selected. Two clicks bring the selection to row 0, and the
        // third deletes that row with two still below it. The list is empty after the fifth click
        // because deleting row 0 leaves a remaining row selected. With no rows the selection is
        // -1.
        for (int i = 0; i < 5; ++i) automation::Click(automation::Find(page, kDelete));
        selections.push_back(automation::Selection(list));
        EXPECT_TRUE(automation::Items(list).empty());
        automation::Click(automation::Find(page, kDelete));  // nothing selected: nothing happens
    }, *this);
    EXPECT_EQ(selections, (std::vector<int>{2, -1}));
    EXPECT_EQ(record.ColorCount, 0);
    // Storing a count of 0 does not wipe the array, so the red of the first entry is still there.
    EXPECT_EQ(record.ColorMap[0].Red, 255) << "entries beyond the count keep their bytes";
}

// The map starts as red, green, blue, yellow, magenta, cyan. Two moves up give blue, red, green,
// yellow, magenta, cyan; one move down then swaps magenta and cyan. The selection travels with the
// moved row, so repeated clicks keep moving the same entry until it reaches an end.
TEST_F(TabTest, MoveUpAndDownReorderTheMap) {
    JobRecord record = MappedRecord();
    OnColorPage(record, [](HWND page) {
        HWND list = automation::Find(page, kList);
        automation::ChooseItem(list, 2);
        automation::Click(automation::Find(page, kUp));  // blue to row 1
        EXPECT_EQ(automation::Selection(list), 1);
        automation::Click(automation::Find(page, kUp));  // blue to row 0
        automation::Click(automation::Find(page, kUp));  // first row: nothing
        EXPECT_EQ(automation::Selection(list), 0);
        automation::ChooseItem(list, 4);
        automation::Click(automation::Find(page, kDown));  // magenta to row 5
        automation::Click(automation::Find(page, kDown));  // last row: nothing
        EXPECT_EQ(automation::Selection(list), 5);
    }, *this);
    const std::vector<COLORREF> expected = {RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 255, 0),
                                            RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)};
    std::vector<COLORREF> order;
    for (int i = 0; i < record.ColorCount; ++i)
        order.push_back(RGB(record.ColorMap[i].Red, record.ColorMap[i].Green, record.ColorMap[i].Blue));
    EXPECT_EQ(order, expected);
    // Blue was built as row 2 with speed 12, so finding 12 in row 0 shows that the settings moved
    // along with the colour.
    EXPECT_EQ(record.ColorMap[0].Speed, 12) << "the whole entry moves with its colour";
}

TEST_F(TabTest, EditBoxesAreClampedAndFocusKeepsMultiplesOfTen) {
    struct Case {
        int edit;
        std::u16string typed, shown;
        int slider, position;
    };
    // Focus is cut toward zero to a multiple of ten, not rounded: 37 becomes 30 and -37 becomes
    // -30. The slider stands at 50 plus a tenth of the shown value, giving 53 and 47. Values
    // beyond 500 on either side end at slider positions 100 and 0, and speed stays within 1 to
    // 100.
    const Case cases[] = {
        {kRedEdit, u"300", u"255", kRedSlider, 255},
        {kSpeedEdit, u"0", u"1", kSpeedSlider, 1},
        {kSpeedEdit, u"150", u"100", kSpeedSlider, 100},
        {kFocusEdit, u"37", u"30", kFocusSlider, 53},
        {kFocusEdit, u"-37", u"-30", kFocusSlider, 47},
        {kFocusEdit, u"600", u"500", kFocusSlider, 100},
        {kFocusEdit, u"-900", u"-500", kFocusSlider, 0},
    };
    for (const Case& c : cases) {
        JobRecord record = MappedRecord();
        std::u16string shown;
        int position = -1;
        OnColorPage(record, [&](HWND page) {
            automation::Type(automation::Find(page, c.edit), c.typed);
            // The text is read after the edit box has lost the focus and the queued messages have
            // run, so the test sees the corrected value and not the one still being typed.
            SetFocus(automation::Find(page, kList));  // the person moves on
            automation::Pump();
            shown = automation::Text(page, c.edit);
            position = automation::Position(automation::Find(page, c.slider));
        }, *this);
        EXPECT_EQ(shown, c.shown) << std::string(c.typed.begin(), c.typed.end());
        EXPECT_EQ(position, c.position) << std::string(c.typed.begin(), c.typed.end());
        orvale::platform::ResetWindowManager();
    }
}

TEST_F(TabTest, ColourSlidersRecolourTheSwatchAndTheirEditBoxes) {
    JobRecord record = MappedRecord();
    OnColorPage(record, [](HWND page) {
        // Row 0 is pure red, so moving green to 128 has to give RGB(255, 128, 0) in the swatch.
        // The edit box must follow without being typed in.
        automation::Scroll(automation::Find(page, kGreenSlider), TB_THUMBPOSITION, 128);
        EXPECT_EQ(automation::Text(page, kGreenEdit), u"128");
        EXPECT_EQ(PixelOf(automation::Find(page, kSwatch), POINT{5, 5}), RGB(255, 128, 0));
        automation::Click(automation::Find(page, kSpeedIncrease));
        automation::Pump();
        EXPECT_EQ(automation::Text(page, kSpeedEdit), u"11");
    }, *this);
}

TEST_F(TabTest, Raster3DOrStampMakeColourMappingUnavailable) {
    // The first round sets Raster3D and the second RasterStamp, so each flag has to be enough by
    // itself.
    for (int which = 0; which < 2; ++which) {
        JobRecord record = MappedRecord();
        (which == 0 ? record.Raster3D : record.RasterStamp) = 1;
        OnColorPage(record, [](HWND page) {
            // The record asks for colour mapping, yet the box is shown unchecked, and OK then
            // stores 0. A pending firmware update behaves differently: it disables the box but
            // keeps its check mark and the stored 1.
            EXPECT_FALSE(automation::IsChecked(automation::Find(page, kEnable)));
            EXPECT_FALSE(automation::IsEnabled(automation::Find(page, kEnable)));
            for (int id : {kRedSlider, kRedEdit, kSpeedSlider, kSpeedIncrease, kFocusEdit, kAdd, kModify, kDelete, kUp,
                           kDown, kList})
                EXPECT_FALSE(automation::IsEnabled(automation::Find(page, id))) << id;
            EXPECT_TRUE(automation::IsEnabled(automation::Find(page, kSwatch)));
            // The selected first row is not highlighted in a map that cannot be edited.
            HWND list = automation::Find(page, kList);
            // LVM_GETITEMRECT reads the wanted part of the row from the `left` member before it
            // overwrites the rectangle, so LVIR_BOUNDS has to be put there first.
            RECT row{LVIR_BOUNDS, 0, 0, 0};
            SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
            // The sample lies two pixels inside the left edge at half the row's height. It must
            // show the plain row colour and not the highlight.
            EXPECT_EQ(PixelOf(list, POINT{row.left + 2, (row.top + row.bottom) / 2}), RGB(228, 235, 247));
        }, *this);
        EXPECT_EQ(record.ColorMapping, 0);
        orvale::platform::ResetWindowManager();
    }
}

TEST_F(TabTest, EnableColorMappingSwitchesTheEditor) {
    JobRecord record = MappedRecord();
    record.ColorMapping = 0;
    OnColorPage(record, [](HWND page) {
        EXPECT_FALSE(automation::IsEnabled(automation::Find(page, kAdd)));
        HWND list = automation::Find(page, kList);
        RECT row{LVIR_BOUNDS, 0, 0, 0};
        SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
        // The point is worked out once and sampled before and after the click, so a difference in
        // colour comes from the highlight and not from another place in the row.
        const POINT inRow{row.left + 2, (row.top + row.bottom) / 2};
        EXPECT_EQ(PixelOf(list, inRow), RGB(228, 235, 247));
        automation::Click(automation::Find(page, kEnable));
        EXPECT_TRUE(automation::IsEnabled(automation::Find(page, kAdd)));
        EXPECT_TRUE(automation::IsEnabled(list));
        EXPECT_EQ(PixelOf(list, inRow), GetSysColor(COLOR_HIGHLIGHT)) << "the selected row is highlighted again";
    }, *this);
    EXPECT_EQ(record.ColorMapping, 1);
}

// The update locks the controls without changing the choice: the check box stays checked while
// disabled, and OK stores ColorMapping as 1 again.
TEST_F(TabTest, APendingFirmwareUpdateDisablesTheColourMapping) {
    JobRecord record = MappedRecord();
    record.UpdateFirmware = 1;
    OnColorPage(record, [](HWND page) {
        EXPECT_TRUE(automation::IsChecked(automation::Find(page, kEnable)));
        EXPECT_FALSE(automation::IsEnabled(automation::Find(page, kEnable)));
        EXPECT_FALSE(automation::IsEnabled(automation::Find(page, kAdd)));
    }, *this);
    EXPECT_EQ(record.ColorMapping, 1);
}

TEST_F(TabTest, ARecordClaimingMoreThanSixteenEntriesIsReadNoFurtherThanTheMap) {
    for (LONG claimed : {17L, 1000L, 0x7fffffffL}) {
        JobRecord record = MappedRecord();
        record.ColorCount = claimed;
        // All 17 slots get a red of their own, 100 to 116, including the spare one after the 16
        // usable entries. A page that listed or rewrote the last slot would then be noticed.
        for (int i = 0; i < 17; ++i) record.ColorMap[i].Red = static_cast<BYTE>(100 + i);
        const JobRecord before = AsStored(record);
        std::size_t rows = 0;
        OnColorPage(record, [&](HWND page) { rows = automation::Items(automation::Find(page, kList)).size(); }, *this);
        EXPECT_EQ(rows, 16u) << claimed;
        EXPECT_EQ(record.ColorCount, 16) << claimed;
        // Just the map is compared, since the count is meant to differ: the claimed number goes in
        // and 16 comes out.
        EXPECT_EQ(std::memcmp(record.ColorMap, before.ColorMap, sizeof record.ColorMap), 0)
            << "the spare 17th slot and every entry keep their bytes";
        orvale::platform::ResetWindowManager();
    }
}

TEST_F(TabTest, ColorPageIsCaptionedByLanguage) {
    JobRecord record = MappedRecord();
    record.Language = 3;
    OnColorPage(record, [](HWND page) {
        EXPECT_EQ(automation::Text(page, kEnable), u"Farbzuweisung");
        EXPECT_EQ(automation::Text(page, kGroup), u"Farbeinstellungen:");
        EXPECT_EQ(automation::Text(page, 1055), u"Fokus:");
        // The list's header is a child window of the list, and the column captions are read from
        // it. If it is missing, the ASSERT leaves this lambda alone, so OnColorPage still goes on
        // to close the dialog.
        HWND header = GetWindow(automation::Find(page, kList), GW_CHILD);
        ASSERT_NE(header, nullptr);
        WCHAR text[64] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        // The limit counts characters, not bytes, and has to match the length of `text`.
        item.cchTextMax = 64;
        SendMessageW(header, HDM_GETITEMW, 4, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(std::u16string(text), u"Fokus");
        // The first column is expected to read "Color" in German as well, while column 4 is
        // translated.
        SendMessageW(header, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(std::u16string(text), u"Color");
    }, *this);
}

}  // namespace
