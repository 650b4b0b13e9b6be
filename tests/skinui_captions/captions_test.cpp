// The skinned dialog's captions: sample texts of every language, shared
// rows, lists and headings, and the English fallback for indexes outside
// the eight languages.
#include "skinui/captions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace orvale::skinui;

// Compares the caption lookups of the skinned dialog with literal texts, by language index, page
// or list, and control or item number. Two tables feed loops for control texts and list items; the
// other tests check single lookups, the number of captions per page and the fallback to language
// 0. The lookups that return views are copied into strings here before they are compared. The last
// test checks a property of the views themselves, the NUL behind their end, and so works on them
// without copying.
std::u16string S(std::u16string_view text) { return std::u16string(text); }

// The language indexes are 0 English, 1 Spanish, 2 French, 3 German, 4 Italian, 5 traditional
// Chinese, 6 simplified Chinese and 7 Japanese. The page belongs to the key, since a control
// number may have a caption on one page and none on another, as 1123 does.
struct ControlCase {
    long language;
    CaptionPage page;
    int control;
    std::u16string_view text;
};

// A few texts of every language, on every page, with their accents and
// East Asian characters as the dialog shows them.
const ControlCase kControlCases[] = {
    {0, CaptionPage::General, 1088, u"Combined"},
    {0, CaptionPage::ColorMapping, 1095, u"Color Mapping"},
    {0, CaptionPage::Advanced, 1127, u"Browse"},
    {1, CaptionPage::General, 1057, u"Caracteristicas de Grabado"},
    {1, CaptionPage::ColorMapping, 1055, u"Foco:"},
    {1, CaptionPage::Advanced, 1126, u"Actualización de Firmware"},
    {2, CaptionPage::General, 1088, u"Trame puis Vecteur"},
    {2, CaptionPage::General, 1099, u"Fréq.:"},
    {2, CaptionPage::Advanced, 1165, u"Int. Stand."},
    {3, CaptionPage::General, 1092, u"Mittelpunkt-Definition"},
    {3, CaptionPage::ColorMapping, 1095, u"Farbeinstellungen:"},
    {3, CaptionPage::Advanced, 1127, u"Suche"},
    {4, CaptionPage::General, 1058, u"Velocità:"},
    {4, CaptionPage::ColorMapping, 1040, u"Mappatura colore"},
    {4, CaptionPage::Advanced, 1149, u"Configurazioni"},
    {5, CaptionPage::General, 1070, u"遞色處理:"},
    {5, CaptionPage::Advanced, 1123, u"加載文件"},
    {5, CaptionPage::Advanced, 1140, u"載入設置"},
    {6, CaptionPage::General, 1088, u"雕刻+切割"},
    {6, CaptionPage::ColorMapping, 1055, u"调焦:"},
    {6, CaptionPage::Advanced, 1084, u"升级固件"},
    {7, CaptionPage::Advanced, 1128, u"言語"},
    {7, CaptionPage::Advanced, 1127, u"参照"},
    {7, CaptionPage::Advanced, 1140, u"適用"},
    {7, CaptionPage::General, 1070, u"イメージディザリング:"},
};

TEST(SkinCaptions, ControlTextsByLanguage) {
    for (const ControlCase& c : kControlCases) {
        // Names the failing row by language and control; the loop then goes on, so one run reports
        // every wrong text.
        SCOPED_TRACE(testing::Message() << "language " << c.language << " control " << c.control);
        EXPECT_EQ(S(ControlCaption(c.page, c.language, c.control)), S(c.text));
    }
}

// Mind the argument order: TabCaptionText takes the language first, while ControlCaption and
// CaptionListItem take the page or the list before it.
TEST(SkinCaptions, MainDialogAndTabsByLanguage) {
    EXPECT_EQ(S(TabCaptionText(0, TabCaption::ColorMapping)), u"Color Mapping");
    EXPECT_EQ(S(TabCaptionText(1, TabCaption::Advanced)), u"Avanzada");
    EXPECT_EQ(S(TabCaptionText(2, TabCaption::General)), u"Général");
    EXPECT_EQ(S(TabCaptionText(5, TabCaption::Advanced)), u"高級");
    EXPECT_EQ(S(TabCaptionText(6, TabCaption::Advanced)), u"高级");
    EXPECT_EQ(S(TabCaptionText(7, TabCaption::General)), u"基本");
    EXPECT_EQ(S(CancelCaption(3)), u"Abbruch");
    EXPECT_EQ(S(CancelCaption(4)), u"Cancella");
    EXPECT_EQ(S(OkCaption(5)), u"確定");
    EXPECT_EQ(S(OkCaption(6)), u"确定");
    EXPECT_EQ(S(CancelCaption(6)), u"取消");
    // Japanese keeps the English buttons.
    EXPECT_EQ(S(OkCaption(7)), u"OK");
    EXPECT_EQ(S(CancelCaption(7)), u"Cancel");
}

TEST(SkinCaptions, LanguageNamesAndFonts) {
    EXPECT_EQ(S(LanguageName(1)), u"Español");
    EXPECT_EQ(S(LanguageName(5)), u"漢語繁體");
    EXPECT_EQ(S(LanguageName(7)), u"日本語");
    // The split lies at index 5: the two Chinese languages and Japanese use East Asian fonts, the
    // five before them do not.
    for (long language = 0; language < 5; ++language) EXPECT_FALSE(UsesEastAsianFonts(language)) << language;
    for (long language = 5; language < 8; ++language) EXPECT_TRUE(UsesEastAsianFonts(language)) << language;
}

// Any index outside 0..7 reads the English table everywhere.
TEST(SkinCaptions, OutOfRangeLanguageIsEnglish) {
    // The first index past the end and the one before the start catch an error by one; the other
    // values are the limits of a 32-bit long. The lowest is written as a subtraction because
    // 0x80000000 is unsigned where long has 32 bits, and negating it would not give a negative
    // number.
    for (long language : {8L, 9L, -1L, 0x7FFFFFFFL, -0x7FFFFFFFL - 1}) {
        SCOPED_TRACE(language);
        EXPECT_EQ(CaptionLanguage(language), 0);
        EXPECT_EQ(S(LanguageName(language)), u"English");
        EXPECT_FALSE(UsesEastAsianFonts(language));
        EXPECT_EQ(S(TabCaptionText(language, TabCaption::Advanced)), u"Advanced");
        EXPECT_EQ(S(OkCaption(language)), u"OK");
        EXPECT_EQ(S(CancelCaption(language)), u"Cancel");
        EXPECT_EQ(S(ControlCaption(CaptionPage::Advanced, language, 1128)), u"Language");
        EXPECT_EQ(S(CaptionListItem(CaptionList::CenterMode, language, 2)), u"Center-Center");
        // The flag chooses the unit: false gives millimetres, true inches.
        EXPECT_EQ(PieceSizeGroupCaption(language, false), u"Piece Size (mm)");
        EXPECT_EQ(FileListHeadingText(language, 8, false), u"Vector Power");
        for (CaptionPage page : {CaptionPage::General, CaptionPage::ColorMapping, CaptionPage::Advanced}) {
            const auto english = PageCaptions(page, 0);
            const auto shown = PageCaptions(page, language);
            // Stops here if the sizes differ, as the loop uses one index for both lists.
            ASSERT_EQ(shown.size(), english.size());
            for (std::size_t i = 0; i < shown.size(); ++i) {
                EXPECT_EQ(shown[i].control, english[i].control);
                EXPECT_EQ(S(shown[i].text), S(english[i].text));
            }
        }
    }
    // The last valid index must come back unchanged, which shows that the fallback does not start
    // one too early.
    EXPECT_EQ(CaptionLanguage(7), 7);
}

// A row naming two controls captions both; no control is captioned twice;
// the piece size group gets its caption with the unit, not from the rows.
TEST(SkinCaptions, PageCaptionsCoverEveryControlOnce) {
    struct PageCase {
        CaptionPage page;
        std::size_t count;
    };
    // The numbers are controls with a caption, not table rows, so a row that names two controls
    // adds two. They change whenever a page gains or loses a captioned control.
    for (const PageCase& c : {PageCase{CaptionPage::General, 20}, PageCase{CaptionPage::ColorMapping, 6},
                              PageCase{CaptionPage::Advanced, 11}}) {
        const auto captions = PageCaptions(c.page, 2);
        EXPECT_EQ(captions.size(), c.count);
        std::set<int> controls;
        for (const ControlText& caption : captions) {
            // insert reports false in second when the number is already in the set, which is how a
            // control captioned twice is found.
            EXPECT_TRUE(controls.insert(caption.control).second) << caption.control;
            EXPECT_FALSE(caption.text.empty()) << caption.control;
        }
    }
    // The German General page keeps the English word for this control while 1083 is translated.
    // The test pins the texts as the table has them.
    EXPECT_EQ(S(ControlCaption(CaptionPage::General, 3, 1078)), u"Speed:");
    EXPECT_EQ(S(ControlCaption(CaptionPage::General, 3, 1083)), u"Leistung:");
    EXPECT_EQ(S(ControlCaption(CaptionPage::General, 3, 1108)), u"Freq.:");
    // Shares its text with 1126, checked in the table above: an example of one caption for two
    // controls.
    EXPECT_EQ(S(ControlCaption(CaptionPage::Advanced, 1, 1084)), u"Actualización de Firmware");
    EXPECT_TRUE(ControlCaption(CaptionPage::General, 0, 1101).empty());
    // 1069 is captioned on neither page (a list on both), 1123 only on the Advanced page.
    EXPECT_TRUE(ControlCaption(CaptionPage::General, 0, 1069).empty());
    EXPECT_TRUE(ControlCaption(CaptionPage::General, 0, 1123).empty());
    // A number that no row names gives an empty view, here control 0.
    EXPECT_TRUE(ControlCaption(CaptionPage::General, 0, 0).empty());
}

// For the two heading lists the index is a column, for the others the position of a choice, each
// counted from 0.
struct ListCase {
    CaptionList list;
    long language;
    int index;
    std::u16string_view text;
};

const ListCase kListCases[] = {
    {CaptionList::CenterMode, 2, 0, u"Gauche-Centre"},
    {CaptionList::CenterMode, 2, 1, u"Dessus-Centre"},
    {CaptionList::CenterMode, 2, 2, u"Centre-Centre"},
    {CaptionList::CenterMode, 2, 3, u"Page-Centre"},
    {CaptionList::CenterMode, 7, 2, u"上下左右センター"},
    {CaptionList::VectorSortMode, 3, 1, u"Optimal"},
    {CaptionList::VectorSortMode, 6, 0, u"由内而外"},
    {CaptionList::EngraveDirection, 3, 0, u"von oben"},
    {CaptionList::EngraveDirection, 5, 1, u"自下而上"},
    {CaptionList::ColorMapHeading, 2, 2, u"Puissan."},
    {CaptionList::ColorMapHeading, 7, 4, u"焦点距離"},
    {CaptionList::FileListHeading, 7, 6, u"ベクター周波数"},
    {CaptionList::FileListHeading, 4, 7, u"Vettoriale Velocità"},
    {CaptionList::FileListHeading, 1, 3, u"Tamaño de la Pieza(mm)"},
};

TEST(SkinCaptions, ListItemsAndHeadings) {
    for (const ListCase& c : kListCases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << " item " << c.index);
        EXPECT_EQ(S(CaptionListItem(c.list, c.language, c.index)), S(c.text));
    }
    // The counts set the valid range of CaptionListItem, 0 to count - 1. CenterMode has 4 items,
    // so index 4 below is the first that gives an empty text.
    EXPECT_EQ(CaptionListCount(CaptionList::CenterMode), 4);
    EXPECT_EQ(CaptionListCount(CaptionList::VectorSortMode), 2);
    EXPECT_EQ(CaptionListCount(CaptionList::EngraveDirection), 2);
    EXPECT_EQ(CaptionListCount(CaptionList::ColorMapHeading), 5);
    EXPECT_EQ(CaptionListCount(CaptionList::FileListHeading), 9);
    // Unlike the other headings checked here, the first column of the color map reads the same in
    // all eight languages.
    for (long language = 0; language < kCaptionLanguageCount; ++language)
        EXPECT_EQ(S(CaptionListItem(CaptionList::ColorMapHeading, language, 0)), u"Color") << language;
    EXPECT_TRUE(CaptionListItem(CaptionList::CenterMode, 0, 4).empty());
    EXPECT_TRUE(CaptionListItem(CaptionList::FileListHeading, 0, -1).empty());
    // The 9 file list headings end at index 8, so FileListHeadingText has the same bound as the
    // plain list and also answers with an empty text.
    EXPECT_TRUE(FileListHeadingText(0, 9, false).empty());
}

TEST(SkinCaptions, PieceSizeCaptionsCarryTheUnit) {
    // The group caption spells the unit as a word, while the column heading further down uses the
    // inch sign for the same flag.
    EXPECT_EQ(PieceSizeGroupCaption(0, true), u"Piece Size (inches)");
    EXPECT_EQ(PieceSizeGroupCaption(3, false), u"Materialgrösse (mm)");
    EXPECT_EQ(PieceSizeGroupCaption(2, true), u"Taille table ou matière (inches)");
    EXPECT_EQ(FileListHeadingText(0, 3, true), u"Piece Size(\")");
    EXPECT_EQ(FileListHeadingText(7, 3, true), u"材料サイズ(\")");
    EXPECT_EQ(FileListHeadingText(7, 3, false), u"材料サイズ(mm)");
    // Only the piece size column changes with the unit.
    EXPECT_EQ(FileListHeadingText(0, 2, true), u"Resolution");
}

TEST(SkinCaptions, JobTypeWordsFollowTheFilesLanguage) {
    EXPECT_EQ(S(FileJobTypeWord(2, 0)), u"Découpe");
    EXPECT_EQ(S(FileJobTypeWord(2, 1)), u"Gravure");
    EXPECT_EQ(S(FileJobTypeWord(2, 2)), u"Gravure-découpe");
    // Job type 0 is the vector word, 1 the raster word, and any other number the combined one: 7
    // and -1 here give the same kind of word as 2.
    EXPECT_EQ(S(FileJobTypeWord(1, 7)), u"Combinado");
    EXPECT_EQ(S(FileJobTypeWord(3, -1)), u"Kombiniert");
    // Languages 5 to 7 and any other use the English words.
    EXPECT_EQ(S(FileJobTypeWord(5, 0)), u"Vector");
    EXPECT_EQ(S(FileJobTypeWord(7, 1)), u"Raster");
    // An unknown language takes the English words, and the type is still looked up as usual, so 2
    // gives Combined.
    EXPECT_EQ(S(FileJobTypeWord(-3, 2)), u"Combined");
}

// Every view ends on a NUL, so the dialog can pass data() to Win32 calls.
TEST(SkinCaptions, TextsAreNulTerminated) {
    // Looks one element past the end of the view, where the terminator of the underlying text has
    // to be; size() does not count it. A default view has a null pointer and fails the first
    // condition before anything is read.
    auto terminated = [](std::u16string_view text) {
        return text.data() != nullptr && text.data()[text.size()] == u'\0';
    };
    // The eight valid languages are enough, because any other index reads the English texts.
    for (long language = 0; language < kCaptionLanguageCount; ++language) {
        SCOPED_TRACE(language);
        for (CaptionPage page : {CaptionPage::General, CaptionPage::ColorMapping, CaptionPage::Advanced})
            for (const ControlText& caption : PageCaptions(page, language)) EXPECT_TRUE(terminated(caption.text));
        for (CaptionList list : {CaptionList::CenterMode, CaptionList::VectorSortMode, CaptionList::EngraveDirection,
                                 CaptionList::ColorMapHeading, CaptionList::FileListHeading})
            for (int i = 0; i < CaptionListCount(list); ++i)
                EXPECT_TRUE(terminated(CaptionListItem(list, language, i)));
        EXPECT_TRUE(terminated(LanguageName(language)));
        EXPECT_TRUE(terminated(OkCaption(language)));
        EXPECT_TRUE(terminated(CancelCaption(language)));
        EXPECT_TRUE(terminated(TabCaptionText(language, TabCaption::ColorMapping)));
        // Type 2 stands in for the words of types 0 and 1, which are not checked for their
        // terminator here.
        EXPECT_TRUE(terminated(FileJobTypeWord(language, 2)));
    }
}

}  // namespace
