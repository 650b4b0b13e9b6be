// The General page through the real library, as a person at the screen uses
// it: load and store of every field, the piece size in both measurement
// systems, the clamps, the enabling table, the picture buttons and sliders.
#include "tab_fixture.h"

#include <cstdlib>
#include <filesystem>

using namespace tabs_test;

namespace {

// As on the other page, these are the ids of the controls in the dialog under test and must stay
// equal to them. A setting usually has a slider and an edit box, and some have spin buttons or a
// picture button beside them.
enum : int {
    kResolutionPicture = 1090, kResolutionLabel = 1106, kResolutionSlider = 1114,
    kRaster = 1086, kVector = 1087, kCombined = 1088,
    kCenterCheck = 1092, kCenterList = 1093, kCenterPicture = 1094, kLaser = 3162, kManager = 3163,
    kPieceGroup = 1101, kHorizontal = 1105, kVertical = 1012,
    kRasterSpeedSlider = 1061, kRasterSpeedEdit = 1062, kRasterSpeedIncrease = 1060, kRasterSpeedDecrease = 1059,
    kRasterPowerEdit = 1067, kRasterPowerSlider = 1065, kRasterFrequencyEdit = 1098,
    kDirectionList = 1069, kDirectionPicture = 1068, kDitherList = 1071, kDitherPicture = 1072,
    kVectorSpeedSlider = 1075, kVectorSpeedEdit = 1077, kVectorPowerEdit = 1082, kVectorFrequencyEdit = 1124,
    kVectorFrequencyIncrease = 1123,
    kSortingCheck = 1085, kSortList = 1168, kSortPicture = 1089,
};

// A record with every General page field away from its default.
JobRecord ChangedRecord() {
    // Starts from the fixture's record, so fields not named here keep its pattern. Several values
    // sit on the edge of their range, such as raster power 0, raster frequency 100 and vector
    // speed 1, to show that limits are not applied one step too early.
    JobRecord record = PatternedRecord();
    record.dmPublic.dmPrintQuality = 300;
    // Paper sizes are in tenths of a millimetre, so 2540 is 254.00 mm, or 2540 / 254 = 10.00
    // inches.
    record.dmPublic.dmPaperWidth = 2540;   // 10.00 in, 254.00 mm
    record.dmPublic.dmPaperLength = 1270;  // 5.00 in, 127.00 mm
    record.JobType = 1;
    record.CenterEngraving = 1;
    record.CenterMode = 3;
    record.SendToLaser = 0;
    record.SendToManager = 1;
    record.RasterSpeed = 17;
    record.RasterPower = 0;
    record.RasterFrequency = 100;
    record.VectorSpeed = 1;
    record.VectorPower = 99;
    record.VectorFrequency = 42;
    record.EngraveDirection = 1;
    record.DitherMode = 5;
    // The field says that sorting is off, the opposite of the check box on the page. A 1 here
    // means an unchecked box.
    record.VectorSortingOff = 1;
    record.VectorSortMode = 1;
    record.Reserved1 = 7;
    return record;
}

TEST_F(TabTest, GeneralPageOpenedAndClosedWithOkGivesTheRecordBackAsItStoresIt) {
    for (bool inches : {true, false}) {
        UseInches(inches);
        for (const JobRecord& original : {PatternedRecord(), ChangedRecord()}) {
            JobRecord record = original;
            EXPECT_EQ(RunDialog(&record, [](HWND dialog) { automation::Click(dialog, IDOK); }), 1);
            const JobRecord expected = AsGeneralStores(original);
            EXPECT_TRUE(SameBytes(record, expected))
                << (inches ? "inches" : "millimetres") << ": first difference at " << FirstDifference(record, expected);
            orvale::platform::ResetWindowManager();
        }
    }
}

TEST_F(TabTest, GeneralPageShowsEveryFieldOfTheRecord) {
    JobRecord record = ChangedRecord();
    RunDialog(&record, [](HWND dialog) {
        HWND page = GeneralPage(dialog);
        // The number is padded to four places, so 300 gets one leading blank, 75 gets two and 1200
        // none. The blanks are part of the compared text.
        EXPECT_EQ(automation::Text(page, kResolutionLabel), u" 300 DPI");
        // Higher slider positions mean lower resolutions: position 3 is 300 DPI, and position 5,
        // used further down, is 150 DPI.
        EXPECT_EQ(automation::Position(automation::Find(page, kResolutionSlider)), 3);
        EXPECT_TRUE(automation::IsChecked(automation::Find(page, kRaster)));
        EXPECT_FALSE(automation::IsChecked(automation::Find(page, kCombined)));
        EXPECT_EQ(automation::Text(page, kHorizontal), u"10.00");
        EXPECT_EQ(automation::Text(page, kVertical), u"5.00");
        EXPECT_EQ(automation::Text(page, kPieceGroup), u"Piece Size (inches)");
        EXPECT_TRUE(automation::IsChecked(automation::Find(page, kCenterCheck)));
        EXPECT_EQ(automation::Selection(automation::Find(page, kCenterList)), 3);
        EXPECT_FALSE(automation::IsChecked(automation::Find(page, kLaser)));
        EXPECT_TRUE(automation::IsChecked(automation::Find(page, kManager)));
        EXPECT_EQ(automation::Text(page, kRasterSpeedEdit), u"17");
        EXPECT_EQ(automation::Position(automation::Find(page, kRasterSpeedSlider)), 17);
        EXPECT_EQ(automation::Text(page, kRasterPowerEdit), u"0");
        EXPECT_EQ(automation::Text(page, kRasterFrequencyEdit), u"100");
        EXPECT_EQ(automation::Text(page, kVectorSpeedEdit), u"1");
        EXPECT_EQ(automation::Text(page, kVectorPowerEdit), u"99");
        EXPECT_EQ(automation::Text(page, kVectorFrequencyEdit), u"42");
        EXPECT_EQ(automation::Selection(automation::Find(page, kDirectionList)), 1);
        // Code 5 has to be translated to its item. The codes in the record are not the positions
        // in the list, as the test of the dithering list shows.
        EXPECT_EQ(automation::Text(automation::Find(page, kDitherList)), u"Jarvis");
        EXPECT_FALSE(automation::IsChecked(automation::Find(page, kSortingCheck)));
        EXPECT_EQ(automation::Selection(automation::Find(page, kSortList)), 1);
        automation::Click(dialog, IDCANCEL);
    });
}

// 500 is not one of the offered resolutions, so the page falls back to 600. Pressing OK is enough
// to replace the stored 500, even though nobody touched the slider.
TEST_F(TabTest, ResolutionsOutsideTheListShow600AndStore600) {
    JobRecord record = PatternedRecord();
    record.dmPublic.dmPrintQuality = 500;
    std::u16string label;
    RunDialog(&record, [&](HWND dialog) {
        label = automation::Text(GeneralPage(dialog), kResolutionLabel);
        automation::Click(dialog, IDOK);
    });
    EXPECT_EQ(label, u" 600 DPI");
    EXPECT_EQ(record.dmPublic.dmPrintQuality, 600);
}

TEST_F(TabTest, PieceSizesAreTypedInTheUsersUnitAndHeldToTheMachinesLimits) {
    struct Case {
        bool inches;
        std::u16string typed;
        std::u16string shown;  // the box after typing
        short stored;
    };
    // An inch is 254 tenths of a millimetre, so 8.5 inches and 215.9 mm both store 2159. The
    // limits are 10 and 12192, that is 1 mm to 48 inches. Typing 0.01 inches shows 0.04, which is
    // 1 mm rounded to two decimals. A 0 or text without a number stays in the box as typed, and
    // the lower limit is still what gets stored.
    const Case cases[] = {
        {true, u"8.5", u"8.5", 2159},       {false, u"215.9", u"215.9", 2159},
        {true, u"0.01", u"0.04", 10},       {false, u"0.5", u"1.00", 10},
        {false, u"2000", u"1219.20", 12192}, {true, u"49", u"48.00", 12192},
        {true, u"0", u"0", 10},             {false, u"abc", u"abc", 10},
    };
    for (const Case& c : cases) {
        UseInches(c.inches);
        JobRecord record = PatternedRecord();
        std::u16string shown, group;
        RunDialog(&record, [&](HWND dialog) {
            HWND page = GeneralPage(dialog);
            group = automation::Text(page, kPieceGroup);
            automation::Type(automation::Find(page, kHorizontal), c.typed);
            // The box is read before OK, so the expected text is what the user sees while still on
            // the page.
            shown = automation::Text(page, kHorizontal);
            automation::Click(dialog, IDOK);
        });
        EXPECT_EQ(group, c.inches ? u"Piece Size (inches)" : u"Piece Size (mm)");
        EXPECT_EQ(shown, c.shown) << std::string(c.typed.begin(), c.typed.end());
        EXPECT_EQ(record.dmPublic.dmPaperWidth, c.stored) << std::string(c.typed.begin(), c.typed.end());
        // 256 is DMPAPER_USER, the Windows code for a custom size. It has to go with the typed
        // width and length.
        EXPECT_EQ(record.dmPublic.dmPaperSize, 256);
        orvale::platform::ResetWindowManager();
    }
}

// The stored lengths become millimetres by a division by ten, and the last zero is kept: 2159 is
// shown as 215.90 and 2794 as 279.40.
TEST_F(TabTest, MillimetresShowTheSizeWithTwoDecimals) {
    UseInches(false);
    JobRecord record = PatternedRecord();
    RunDialog(&record, [&](HWND dialog) {
        EXPECT_EQ(automation::Text(GeneralPage(dialog), kHorizontal), u"215.90");
        EXPECT_EQ(automation::Text(GeneralPage(dialog), kVertical), u"279.40");
        automation::Click(dialog, IDCANCEL);
    });
}

TEST_F(TabTest, SettingBoxesAreHeldToTheirRangesAndMoveTheirSliders) {
    struct Case {
        int edit, slider;
        std::u16string typed, shown;
        int position;
        // The pointer to member lets each row of the table name the field it ends up in, so one
        // loop can check several fields.
        LONG JobRecord::*field;
    };
    // Speed starts at 1 but power at 0, so a typed 0 is corrected in the first row and accepted in
    // the third. The last row is within the range and must pass unchanged.
    const Case cases[] = {
        {kRasterSpeedEdit, kRasterSpeedSlider, u"0", u"1", 1, &JobRecord::RasterSpeed},
        {kRasterPowerEdit, kRasterPowerSlider, u"150", u"100", 100, &JobRecord::RasterPower},
        {kRasterPowerEdit, kRasterPowerSlider, u"0", u"0", 0, &JobRecord::RasterPower},
        {kVectorSpeedEdit, kVectorSpeedSlider, u"37", u"37", 37, &JobRecord::VectorSpeed},
    };
    for (const Case& c : cases) {
        JobRecord record = PatternedRecord();
        std::u16string shown;
        int position = -1;
        RunDialog(&record, [&](HWND dialog) {
            HWND page = GeneralPage(dialog);
            automation::Type(automation::Find(page, c.edit), c.typed);
            shown = automation::Text(page, c.edit);
            position = automation::Position(automation::Find(page, c.slider));
            automation::Click(dialog, IDOK);
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(position, c.position);
        // The slider position doubles as the expected stored value, because slider, edit box and
        // record use the same scale for these settings.
        EXPECT_EQ(record.*c.field, c.position);
        orvale::platform::ResetWindowManager();
    }
}

TEST_F(TabTest, AnEmptiedSettingBoxFailsTheExchangeAndKeepsTheStoredValue) {
    JobRecord record = PatternedRecord();
    record.RasterSpeed = 33;
    std::vector<std::u16string> boxes;
    // The same answer serves both boxes. It records the text and presses OK, since an open message
    // box would otherwise hold up the test.
    auto answer = [&](automation::Modal& box) {
        boxes.push_back(box.Text());
        box.Answer(IDOK);
    };
    RunDialog(&record, [&](HWND dialog) {
        // OnNextModal covers one modal, so it is armed again before OK. The first box comes when
        // the edit is emptied and the second when the page tries to store it. The record then
        // keeps 33, and the failed exchange does not turn the empty text into 0.
        automation::OnNextModal(answer);  // while typing
        automation::Type(automation::Find(GeneralPage(dialog), kRasterSpeedEdit), u"");
        automation::OnNextModal(answer);  // when the page stores
        automation::Click(dialog, IDOK);
    });
    EXPECT_EQ(boxes, (std::vector<std::u16string>{u"Please enter an integer.", u"Please enter an integer."}));
    EXPECT_EQ(record.RasterSpeed, 33);
}

TEST_F(TabTest, TheDitheringListStoresTheRecordsOwnCodes) {
    struct Case {
        std::u16string item;
        LONG code;
        int picture;  // the set index the picture shows
    };
    // List order and stored codes differ. Floyd Steinberg is stored as 2, although the French test
    // finds it at index 3, and Brighten is stored as 3. Storing the list index instead of the code
    // would fail here.
    const Case cases[] = {{u"Floyd Steinberg", 2, 3}, {u"Brighten", 3, 1}, {u"Standard", 1, 0}, {u"Stucki", 6, 5}};
    for (const Case& c : cases) {
        JobRecord record = PatternedRecord();
        RunDialog(&record, [&](HWND dialog) {
            ASSERT_TRUE(automation::ChooseItem(automation::Find(GeneralPage(dialog), kDitherList), c.item));
            automation::Click(dialog, IDOK);
        });
        EXPECT_EQ(record.DitherMode, c.code) << std::string(c.item.begin(), c.item.end());
        orvale::platform::ResetWindowManager();
    }
}

TEST_F(TabTest, PictureButtonsStepTheirListOrTheResolutionSlider) {
    JobRecord record = PatternedRecord();
    // Dithering and centring start on their last items, so one click has to wrap to the first:
    // code 6 goes to 1 and mode 3 to 0. The direction starts at 0 and simply moves on to 1.
    record.DitherMode = 6;  // "Stucki", the last item
    // Centring has to be on, because the centring picture is disabled together with its list when
    // it is off.
    record.CenterEngraving = 1;
    record.CenterMode = 3;  // the last centring mode
    record.EngraveDirection = 0;
    std::u16string labelAfterFirst, labelAfterSecond;
    RunDialog(&record, [&](HWND dialog) {
        HWND page = GeneralPage(dialog);
        // The first click goes up from 600 to 1200, which is the end of the scale, so the second
        // wraps round to 75. The queue is emptied after each click before the label is read.
        automation::Click(automation::Find(page, kResolutionPicture));  // 600 -> 1200
        automation::Pump();
        labelAfterFirst = automation::Text(page, kResolutionLabel);
        automation::Click(automation::Find(page, kResolutionPicture));  // 1200 -> 75
        automation::Pump();
        labelAfterSecond = automation::Text(page, kResolutionLabel);
        automation::Click(automation::Find(page, kDitherPicture));
        automation::Click(automation::Find(page, kCenterPicture));
        automation::Click(automation::Find(page, kDirectionPicture));
        EXPECT_EQ(automation::Text(automation::Find(page, kDitherList)), u"Standard");
        automation::Click(dialog, IDOK);
    });
    EXPECT_EQ(labelAfterFirst, u"1200 DPI");
    EXPECT_EQ(labelAfterSecond, u"  75 DPI");
    EXPECT_EQ(record.dmPublic.dmPrintQuality, 75);
    EXPECT_EQ(record.DitherMode, 1);
    EXPECT_EQ(record.CenterMode, 0);
    EXPECT_EQ(record.EngraveDirection, 1);
}

TEST_F(TabTest, MovingTheResolutionSliderChangesItsLabel) {
    JobRecord record = PatternedRecord();
    std::u16string label;
    RunDialog(&record, [&](HWND dialog) {
        HWND page = GeneralPage(dialog);
        // The message reports the thumb at position 5, as if the user had let go of it there. The
        // label must follow at once, and OK has to store the resolution that belongs to the
        // position.
        automation::Scroll(automation::Find(page, kResolutionSlider), TB_THUMBPOSITION, 5);
        label = automation::Text(page, kResolutionLabel);
        automation::Click(dialog, IDOK);
    });
    EXPECT_EQ(label, u" 150 DPI");
    EXPECT_EQ(record.dmPublic.dmPrintQuality, 150);
}

TEST_F(TabTest, HoldingASpinButtonRepeatsAndTheEditBoxFollows) {
    JobRecord record = PatternedRecord();
    record.RasterSpeed = 50;
    std::vector<std::u16string> seen;
    RunDialog(&record, [&](HWND dialog) {
        HWND page = GeneralPage(dialog);
        HWND increase = automation::Find(page, kRasterSpeedIncrease);
        RECT box{};
        GetClientRect(increase, &box);
        // The middle of the client area is used so that the press and the release both land inside
        // the button.
        const POINT centre{box.right / 2, box.bottom / 2};
        automation::MouseDown(increase, centre);
        // Nothing happens at 299 ms, and the first repeat comes at 300 ms, from 50 to 51.
        // Advancing 300 ms in one go still gives one step, to 52. The two advances of 50 ms give
        // one step each, to 53 and 54.
        for (DWORD step : {299u, 1u, 300u, 50u, 50u}) {
            automation::AdvanceClock(step);
            automation::Pump();
            seen.push_back(automation::Text(page, kRasterSpeedEdit));
        }
        // Letting go over the button adds a step of its own, from 54 to 55. This is also why a
        // plain click, with no time passing, moves the value by one.
        automation::MouseUp(increase, centre);
        automation::Pump();
        seen.push_back(automation::Text(page, kRasterSpeedEdit));
        automation::Click(dialog, IDOK);
    });
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"50", u"51", u"52", u"53", u"54", u"55"}));
    EXPECT_EQ(record.RasterSpeed, 55);
}

// A step beyond the end must neither wrap round nor change the value, so the box and the stored
// frequency both stay at 100. The picture buttons, in contrast, do wrap.
TEST_F(TabTest, ASpinButtonOnASliderAtItsMaximumLeavesIt) {
    JobRecord record = PatternedRecord();
    record.VectorFrequency = 100;
    RunDialog(&record, [&](HWND dialog) {
        HWND page = GeneralPage(dialog);
        automation::Click(automation::Find(page, kVectorFrequencyIncrease));
        automation::Pump();
        EXPECT_EQ(automation::Text(page, kVectorFrequencyEdit), u"100");
        automation::Click(dialog, IDOK);
    });
    EXPECT_EQ(record.VectorFrequency, 100);
}

// The enabling table, column by column.
TEST_F(TabTest, TheJobTypeEnablesItsControls) {
    struct Case {
        int radio;
        bool sorting;
        bool raster, vector, sortingBox, sortList;
        LONG stored;
    };
    // The stored codes are 0 for vector, 1 for raster and 2 for combined. The raster settings
    // follow raster and combined, and the vector settings follow vector and combined. The sort
    // list needs both a job with vectors and sorting switched on, so in the second and fourth rows
    // it is enabled and in the others it is not.
    const Case cases[] = {
        {kRaster, true, true, false, false, false, 1},
        {kVector, true, false, true, true, true, 0},
        {kVector, false, false, true, true, false, 0},
        {kCombined, true, true, true, true, true, 2},
        {kCombined, false, true, true, true, false, 2},
    };
    for (const Case& c : cases) {
        JobRecord record = PatternedRecord();
        record.JobType = c.radio == kCombined ? 1 : 2;  // start elsewhere, so that the click changes it
        // The record's flag is the reverse of the check box, so the column is inverted here.
        record.VectorSortingOff = c.sorting ? 0 : 1;
        RunDialog(&record, [&](HWND dialog) {
            HWND page = GeneralPage(dialog);
            automation::Click(automation::Find(page, c.radio));
            for (int id : {kRasterSpeedSlider, kRasterSpeedEdit, kRasterSpeedIncrease, kRasterSpeedDecrease,
                           kDirectionList, kDirectionPicture, kDitherList, kDitherPicture})
                EXPECT_EQ(automation::IsEnabled(automation::Find(page, id)), c.raster) << id;
            for (int id : {kVectorSpeedSlider, kVectorSpeedEdit, kVectorFrequencyEdit})
                EXPECT_EQ(automation::IsEnabled(automation::Find(page, id)), c.vector) << id;
            EXPECT_EQ(automation::IsEnabled(automation::Find(page, kSortingCheck)), c.sortingBox);
            EXPECT_EQ(automation::IsEnabled(automation::Find(page, kSortList)), c.sortList);
            EXPECT_EQ(automation::IsEnabled(automation::Find(page, kSortPicture)), c.sortList);
            // These controls apply to each of the three job types, so the click must leave them
            // enabled.
            for (int id : {kResolutionSlider, kResolutionPicture, kHorizontal, kVertical, kCenterCheck})
                EXPECT_TRUE(automation::IsEnabled(automation::Find(page, id))) << id;
            automation::Click(dialog, IDOK);
        });
        EXPECT_EQ(record.JobType, c.stored);
        orvale::platform::ResetWindowManager();
    }
}

// The enabling has to follow a click at once, with the dialog still open. Centring starts off and
// is switched on, sorting starts on and is switched off. After OK the sorting flag is 1 because it
// records that sorting is off.
TEST_F(TabTest, CenterEngravingAndVectorSortingEnableTheirListsAndPictures) {
    JobRecord record = PatternedRecord();
    record.CenterEngraving = 0;
    record.VectorSortingOff = 0;
    RunDialog(&record, [&](HWND dialog) {
        HWND page = GeneralPage(dialog);
        EXPECT_FALSE(automation::IsEnabled(automation::Find(page, kCenterList)));
        automation::Click(automation::Find(page, kCenterCheck));
        EXPECT_TRUE(automation::IsEnabled(automation::Find(page, kCenterList)));
        EXPECT_TRUE(automation::IsEnabled(automation::Find(page, kCenterPicture)));
        automation::Click(automation::Find(page, kSortingCheck));
        EXPECT_FALSE(automation::IsEnabled(automation::Find(page, kSortList)));
        EXPECT_FALSE(automation::IsEnabled(automation::Find(page, kSortPicture)));
        automation::Click(automation::Find(page, kLaser));
        automation::Click(dialog, IDOK);
    });
    EXPECT_EQ(record.CenterEngraving, 1);
    EXPECT_EQ(record.VectorSortingOff, 1);
    EXPECT_EQ(record.SendToLaser, 0);
    EXPECT_EQ(record.SendToManager, 1);
}

TEST_F(TabTest, APendingFirmwareUpdateDisablesAllButTheSendTargets) {
    JobRecord record = PatternedRecord();
    record.UpdateFirmware = 1;
    // Without centring the list and its picture would be disabled anyway. Switching it on makes
    // sure that the pending update is what disables them.
    record.CenterEngraving = 1;
    RunDialog(&record, [&](HWND dialog) {
        HWND page = GeneralPage(dialog);
        for (int id : {kResolutionSlider, kResolutionPicture, kRaster, kVector, kCombined, kHorizontal, kVertical,
                       kCenterCheck, kCenterList, kCenterPicture, kRasterSpeedSlider, kRasterSpeedEdit,
                       kRasterSpeedIncrease, kDirectionList, kDitherList, kDitherPicture, kVectorSpeedSlider,
                       kVectorSpeedEdit, kVectorFrequencyIncrease, kSortingCheck, kSortList, kSortPicture})
            EXPECT_FALSE(automation::IsEnabled(automation::Find(page, id))) << id;
        // The two send targets are the exceptions to the lock and must stay usable.
        EXPECT_TRUE(automation::IsEnabled(automation::Find(page, kLaser)));
        EXPECT_TRUE(automation::IsEnabled(automation::Find(page, kManager)));
        automation::Click(dialog, IDCANCEL);
    });
}

// The record stores positions, not captions, so translating a list must keep its order. Item 2,
// "Centre-Centre", is chosen and 2 has to come back. The names of dithering methods are not
// translated, and the unit in the group caption follows the measurement system.
TEST_F(TabTest, FrenchCaptionsAndListsKeepTheStoredIndexes) {
    JobRecord record = PatternedRecord();
    record.Language = 2;
    record.CenterEngraving = 1;
    UseInches(false);
    RunDialog(&record, [&](HWND dialog) {
        HWND page = GeneralPage(dialog);
        EXPECT_EQ(automation::Items(automation::Find(page, kCenterList)),
                  (std::vector<std::u16string>{u"Gauche-Centre", u"Dessus-Centre", u"Centre-Centre", u"Page-Centre"}));
        EXPECT_EQ(automation::Text(page, kPieceGroup), u"Taille table ou matière (mm)");
        EXPECT_EQ(automation::Text(page, kCombined), u"Trame puis Vecteur");
        EXPECT_EQ(automation::Items(automation::Find(page, kDitherList)).at(3), u"Floyd Steinberg");
        automation::ChooseItem(automation::Find(page, kCenterList), 2);
        automation::Click(dialog, IDOK);
    });
    EXPECT_EQ(record.CenterMode, 2);
}

// OK rewrites such values even when nobody touches the lists. Centring mode 9 and sort mode -4
// match no item and are stored as -1, the index Windows uses for no selection. The direction ends
// up as 0 instead, and dithering code 0 comes back as 0.
TEST_F(TabTest, ListValuesOutsideTheirListsAreStoredAsTheLeavingRuleSays) {
    JobRecord record = PatternedRecord();
    record.CenterMode = 9;
    record.VectorSortMode = -4;
    record.EngraveDirection = 5;
    record.DitherMode = 0;
    RunDialog(&record, [](HWND dialog) { automation::Click(dialog, IDOK); });
    EXPECT_EQ(record.CenterMode, -1);
    EXPECT_EQ(record.VectorSortMode, -1);
    EXPECT_EQ(record.EngraveDirection, 0);
    EXPECT_EQ(record.DitherMode, 0);
}

}  // namespace

namespace {

// Every caption of both pages fits its control in every language (a caption
// wider than its control would be cut), and snapshots of both tabs go into
// $ORVALE_SNAPSHOT_DIR when it is set.
TEST_F(TabTest, EveryCaptionOfBothPagesFitsInEveryLanguage) {
    // getenv returns null when the variable is not set. The captions are measured in that case
    // too, and just the pictures are left out.
    const char* folder = std::getenv("ORVALE_SNAPSHOT_DIR");
    for (LONG language = 0; language < 8; ++language) {
        JobRecord record = PatternedRecord();
        record.Language = language;
        // With colour mapping on, the editor on the second tab appears enabled in its snapshot.
        record.ColorMapping = 1;
        RunDialog(&record, [&](HWND dialog) {
            // The order matters: the dialog opens on the General tab, and the click to the other
            // tab is made when its turn comes.
            for (int tab : {0, 1}) {
                if (tab == 1) automation::Click(dialog, kColorMapTab);
                HWND page = tab == 0 ? GeneralPage(dialog) : ColorPage(dialog);
                HDC dc = CreateCompatibleDC(nullptr);
                // Walks the direct children of the page from one sibling to the next, so a control
                // added to a page later is measured without a list of ids to extend.
                for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
                    WCHAR name[32] = {};
                    GetClassNameW(child, name, 32);
                    const std::u16string kind(name);
                    const DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
                    // The string comparison is case sensitive, while the class name may be
                    // reported in either spelling, so both are accepted.
                    const bool label = kind == u"Static" || kind == u"STATIC";
                    // The button type shares the style word with other flags and has to be masked
                    // out before it is compared. Owner-drawn buttons are left out because they
                    // paint themselves, so their window text says nothing about the space they
                    // need.
                    const bool button = (kind == u"Button" || kind == u"BUTTON") && (style & BS_TYPEMASK) != BS_OWNERDRAW;
                    const std::u16string text = automation::Text(child);
                    if ((!label && !button) || text.empty()) continue;
                    // The width depends on the font, so the control's own font is selected into
                    // the DC. The previous object goes back after measuring, so the control's font
                    // is no longer in use when the DC is deleted.
                    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
                    SIZE extent{};
                    // The call measures the text as a single line. A caption meant to wrap inside
                    // its control would be reported as too wide.
                    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
                    SelectObject(dc, old);
                    RECT client{};
                    GetClientRect(child, &client);
                    // Buttons give up 16 pixels for the part that is not text, such as the mark of
                    // a check box or radio button. A button 100 pixels wide therefore has room for
                    // a caption of 84.
                    const int room = client.right - (button ? 16 : 0);
                    EXPECT_LE(extent.cx, room) << "language " << language << ", control " << GetDlgCtrlID(child);
                }
                DeleteDC(dc);
                if (folder != nullptr) {
                    // Creating a folder that already exists is not an error, so this can run again
                    // for each tab and language.
                    std::filesystem::create_directories(folder);
                    // The file name combines tab and language, for example general-3.png and
                    // colormap-3.png, so the pictures of one run do not overwrite each other.
                    automation::RenderToPng(dialog, std::string(folder) + (tab == 0 ? "/general-" : "/colormap-") +
                                                        std::to_string(language) + ".png");
                }
            }
            automation::Click(dialog, IDCANCEL);
        });
        orvale::platform::ResetWindowManager();
    }
}

}  // namespace
