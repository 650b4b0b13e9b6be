// The main dialog and its tab strip through the real library: the title from
// the parent window, captions by language, the title-bar drag, the tab
// buttons switching pages, and snapshots of every language.
#include "skin_library.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace skinui_test;
namespace automation = orvale::automation;

namespace {

// These are control ids inside the main dialog. Dialog ids are counted apart from them: the last
// test passes 1030 to FailDialogCreation for the main dialog, although kGeneralTab has the same
// value.
constexpr int kTitleBar = 1123;
constexpr int kGeneralTab = 1030;
constexpr int kAdvancedTab = 1031;
constexpr int kColorMapTab = 1032;

// The three cases are an ordinary title, an empty one, for which the dialog shows its own default
// text, and one of 300 characters, of which the first 255 remain.
TEST_F(SkinTest, TheTitleBarShowsTheParentsTitleCutAt255Characters) {
    struct Case {
        std::u16string parentTitle;
        std::u16string shown;
    };
    const std::u16string longTitle(300, u'x');
    const Case cases[] = {
        {u"Document Properties", u"Document Properties"},
        {u"", u"Orvale Engraver Win32"},
        {longTitle, longTitle.substr(0, 255)},
    };
    for (const Case& c : cases) {
        JobRecord record = PatternedRecord();
        // The text is copied out inside the handler because the dialog is gone once RunDialog
        // returns.
        std::u16string shown;
        RunDialog(&record, [&](HWND dialog) {
            shown = automation::Text(dialog, kTitleBar);
            EXPECT_TRUE(automation::IsVisible(automation::Find(dialog, kTitleBar)));
            automation::Click(dialog, IDCANCEL);
        }, c.parentTitle);
        EXPECT_EQ(shown, c.shown);
        // SetUp runs once for the whole test, so the loop itself resets the window manager before
        // the next case makes its parent and dialog.
        orvale::platform::ResetWindowManager();
    }
}

TEST_F(SkinTest, TabsAndButtonsAreCaptionedByTheRecordsLanguage) {
    struct Case {
        LONG language;
        std::u16string general, colorMapping, advanced, ok, cancel;
    };
    // The languages 0 to 7 are listed with their captions, and 8 and -1 stand for values outside
    // that range on either side, which fall back to the English captions of 0. Language 7
    // translates the tabs but keeps OK and Cancel in English.
    const Case cases[] = {
        {0, u"General", u"Color Mapping", u"Advanced", u"OK", u"Cancel"},
        {1, u"General", u"Mapeo de Colores", u"Avanzada", u"OK", u"Cancelar"},
        {2, u"Général", u"Gest./Couleur", u"Avancé", u"OK", u"Annuler"},
        {3, u"Allgemein", u"Farbzuweisung", u"Erweitert", u"OK", u"Abbruch"},
        {4, u"Generale", u"Mappatura colore", u"Avanzato", u"OK", u"Cancella"},
        {5, u"通用", u"顏色匹配", u"高級", u"確定", u"取消"},
        {6, u"通用", u"颜色匹配", u"高级", u"确定", u"取消"},
        {7, u"基本", u"色の選択", u"アドバンス", u"OK", u"Cancel"},
        {8, u"General", u"Color Mapping", u"Advanced", u"OK", u"Cancel"},
        {-1, u"General", u"Color Mapping", u"Advanced", u"OK", u"Cancel"},
    };
    for (const Case& c : cases) {
        JobRecord record = PatternedRecord();
        record.Language = c.language;
        RunDialog(&record, [&](HWND dialog) {
            EXPECT_EQ(automation::Text(dialog, kGeneralTab), c.general) << c.language;
            EXPECT_EQ(automation::Text(dialog, kColorMapTab), c.colorMapping) << c.language;
            EXPECT_EQ(automation::Text(dialog, kAdvancedTab), c.advanced) << c.language;
            EXPECT_EQ(automation::Text(dialog, IDOK), c.ok) << c.language;
            EXPECT_EQ(automation::Text(dialog, IDCANCEL), c.cancel) << c.language;
            automation::Click(dialog, IDCANCEL);
        });
        orvale::platform::ResetWindowManager();
    }
}

TEST_F(SkinTest, DraggingTheTitleBarMovesTheDialogAndAPressElsewhereDoesNot) {
    JobRecord record = PatternedRecord();
    RECT before{}, afterDrag{}, afterOther{};
    RunDialog(&record, [&](HWND dialog) {
        GetWindowRect(dialog, &before);
        // The press at (200, 12) is in the title bar, and the move to (260, 42) is a shift of 60
        // across and 30 down, which the window must follow exactly.
        automation::MouseDown(dialog, POINT{200, 12});
        automation::MoveMouse(dialog, POINT{260, 42});
        // The dialog followed the mouse, which is again over the same point of it.
        automation::MouseUp(dialog, POINT{200, 12});
        GetWindowRect(dialog, &afterDrag);
        // The second press is far below the title bar. Its move of 60 across and 10 down must
        // leave the window where the first drag put it.
        automation::MouseDown(dialog, POINT{200, 460});
        automation::MoveMouse(dialog, POINT{260, 470});
        automation::MouseUp(dialog, POINT{260, 470});
        GetWindowRect(dialog, &afterOther);
        automation::Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(afterDrag.left - before.left, 60);
    EXPECT_EQ(afterDrag.top - before.top, 30);
    EXPECT_EQ(afterOther.left, afterDrag.left);
    EXPECT_EQ(afterOther.top, afterDrag.top);
}

TEST_F(SkinTest, TheTabStripShowsOnePageAtATimeAndNeverTheLoadPage) {
    JobRecord record = PatternedRecord();
    RunDialog(&record, [&](HWND dialog) {
        // The pages come in creation order, which is not the order of the tab ids: index 1 is
        // Advanced and index 2 is Color Mapping, so a click on kColorMapTab must set the third
        // flag.
        const std::vector<HWND> pages = Pages(dialog);  // General, Advanced, Color Mapping, Load
        ASSERT_EQ(pages.size(), 4u);
        auto shown = [&] {
            std::vector<bool> visible;
            for (HWND page : pages) visible.push_back(automation::IsVisible(page));
            return visible;
        };
        EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false}));
        automation::Click(dialog, kColorMapTab);
        EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, false}));
        automation::Click(dialog, kAdvancedTab);
        EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, false}));
        // A second click on the tab already shown must leave its page visible, not hide it or move
        // on to another.
        automation::Click(dialog, kAdvancedTab);
        EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, false}));
        automation::Click(dialog, kGeneralTab);
        EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false}));
        RECT strip{}, page{};
        GetWindowRect(TabStrip(dialog), &strip);
        GetWindowRect(pages[0], &page);
        // Both rectangles are in screen coordinates, so their difference is the page's offset
        // within the strip: 37 pixels down and none across.
        EXPECT_EQ(page.top - strip.top, 37);
        EXPECT_EQ(page.left, strip.left);
        automation::Click(dialog, IDCANCEL);
    });
}

// Snapshots of the dialog in every language into $ORVALE_SNAPSHOT_DIR, when set.
TEST_F(SkinTest, SnapshotsOfEveryLanguage) {
    // Without the variable the pointer is null and no files are written. The test then still
    // checks that each language renders to a bitmap.
    const char* folder = std::getenv("ORVALE_SNAPSHOT_DIR");
    for (LONG language = 0; language < 8; ++language) {
        JobRecord record = PatternedRecord();
        record.Language = language;
        // It starts false, so the check after the dialog also fails when the handler never ran.
        bool rendered = false;
        RunDialog(&record, [&](HWND dialog) {
            HBITMAP picture = automation::Render(dialog);
            rendered = picture != nullptr;
            DeleteObject(picture);
            if (folder != nullptr) {
                std::filesystem::create_directories(folder);
                automation::RenderToPng(dialog, std::string(folder) + "/main-" + std::to_string(language) + ".png");
                // Hovering over OK before the second picture records the button's hot state next
                // to its normal one.
                automation::Hover(automation::Find(dialog, IDOK));
                automation::RenderToPng(dialog, std::string(folder) + "/main-" + std::to_string(language) + "-ok-hot.png");
            }
            automation::Click(dialog, IDCANCEL);
        }, u"Orvale Laser Document Properties");
        EXPECT_TRUE(rendered);
        orvale::platform::ResetWindowManager();
    }
}

}  // namespace

namespace {

// The pages are children of the strip, so without it no page can load or store. The dialog must
// still open, return 1 for OK and leave the record as it was.
TEST_F(SkinTest, WithoutItsTabStripTheDialogStillRunsAndEndsAsUsual) {
    orvale::platform::FailDialogCreation(1028);
    JobRecord record = PatternedRecord();
    // Language 1 makes the early stop visible, since its Cancel caption differs from the English
    // one that the test expects to find.
    record.Language = 1;
    const JobRecord before = record;
    // It starts true so that the test fails if the handler is never called.
    bool hadStrip = true;
    std::u16string cancelCaption;
    EXPECT_EQ(RunDialog(&record, [&](HWND dialog) {
        hadStrip = TabStrip(dialog) != nullptr;
        cancelCaption = automation::Text(dialog, IDCANCEL);
        automation::Click(dialog, IDOK);
    }), 1);
    EXPECT_FALSE(hadStrip);
    EXPECT_EQ(cancelCaption, u"Cancel") << "the initialisation stopped before the captions (Spanish: \"Cancelar\")";
    // The whole record is compared byte by byte, so a change in the patterned spare bytes shows as
    // well as one in a named field.
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

// The library is called directly and not through RunDialog, because no modal dialog opens that
// could take a handler. The result 0 sets this failure apart from the 1 that OK returns.
TEST_F(SkinTest, AMainDialogThatCannotBeCreatedReturnsZero) {
    orvale::platform::FailDialogCreation(1030);
    JobRecord record = PatternedRecord();
    const JobRecord before = record;
    SkinLibrary library;
    EXPECT_EQ(library.Call(MakeParent(u"Parent"), &record), 0);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

}  // namespace
