// The skinned settings dialog's captions in its eight languages: the tab
// and button captions of the main dialog, the labels and list items of the
// three pages, the list headings and the job type words of the settings
// file list. Every text is fixed; a language index outside 0..7 reads the
// English table. The views returned point into static, NUL-terminated
// texts, so their data() can be handed to the Win32 calls as LPCWSTR.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvale::skinui {

// The language index is the record's `Language` field (0 English, 1 Spanish,
// 2 French, 3 German, 4 Italian, 5 traditional Chinese, 6 simplified
// Chinese, 7 Japanese).
inline constexpr int kCaptionLanguageCount = 8;

// The table a language index reads: the index itself for 0..7, English (0)
// for any other value.
int CaptionLanguage(long language);

// The languages whose captions need the East Asian fonts (traditional and
// simplified Chinese, Japanese); any other index uses the Western fonts.
bool UsesEastAsianFonts(long language);

// The name of the language in the Advanced tab's language list ("English",
// "Español" ... "日本語"); an index outside 0..7 gives "English".
std::u16string_view LanguageName(long language);

// Main dialog and tab strip captions.
enum class TabCaption { General, ColorMapping, Advanced };
std::u16string_view TabCaptionText(long language, TabCaption tab);
std::u16string_view OkCaption(long language);
std::u16string_view CancelCaption(long language);

// The pages whose controls are captioned by language. Control numbers are
// only unique within a page (1069 is a list on two pages, 1123 a button on
// the Advanced page and the main dialog's title bar).
enum class CaptionPage { General, ColorMapping, Advanced };

struct ControlText {
    int control;
    std::u16string_view text;
};

// Every control caption a page sets when it captions itself, in table
// order; a text shared by two controls appears once for each of them. The
// list items, list headings and the piece size group caption come from the
// functions below.
std::vector<ControlText> PageCaptions(CaptionPage page, long language);

// The caption of one control of a page, or an empty text when the page does
// not caption that control by language.
std::u16string_view ControlCaption(CaptionPage page, long language, int control);

// Lists a page refills when it captions itself; an item's index is the
// setting value it stands for.
enum class CaptionList {
    CenterMode,        // General tab list 1093 ("Left-Center" ...), 4 items
    VectorSortMode,    // General tab list 1168 ("Inside-Out", "Optimize")
    EngraveDirection,  // General tab list 1069 ("Top-Down", "Bottom-Up")
    ColorMapHeading,   // Color Mapping list columns 0..4; column 0 is "Color" in every language
    FileListHeading,   // Advanced tab settings file list columns 0..8, millimetre form
};
int CaptionListCount(CaptionList list);
// Empty when `index` is outside the list.
std::u16string_view CaptionListItem(CaptionList list, long language, int index);

// The piece size group caption of the General tab: "Piece Size" followed by
// " (inches)" or " (mm)".
std::u16string PieceSizeGroupCaption(long language, bool inches);

// A column heading of the Advanced tab's settings file list; in inch mode
// column 3 ends with (") instead of (mm). Empty outside 0..8.
std::u16string FileListHeadingText(long language, int column, bool inches);

// The job type word the settings file list shows for a file, by the
// language stored in that file: job type 0 is the vector word, 1 the raster
// word and any other the combined word; languages outside 0..4 use English.
std::u16string_view FileJobTypeWord(long fileLanguage, long jobType);

}  // namespace orvale::skinui
