// The captions of the classic pages in their five languages (English,
// Spanish, French, German, Italian): the General and Advanced pages, the
// centring list, the language list, the firmware dialog and the sheet's tab
// titles. Any other language gets the English texts.
#pragma once

#include <windows.h>
#include <winuser.h>

#include <string_view>

namespace orvale::ui {

inline constexpr int kClassicLanguageCount = 5;

// The column of a `Language` value: 0..4, English (0) for any other.
int CaptionLanguage(LONG language);

// Sets every General-page caption, empties the centring list 3184 and adds
// its four items.
void SetGeneralCaptions(HWND hPage, LONG language);
// Selects the language in list 3172 (English for any other value) and sets
// every Advanced-page caption.
void SetAdvancedCaptions(HWND hPage, LONG language);

// "Piece Size" in the language (group 3305, before its unit).
std::u16string_view PieceSizeCaption(LONG language);
// The language list's item texts, index = `Language`.
std::u16string_view LanguageName(int index);

// Sets the firmware dialog's captions (for languages 1..4 its title too).
void SetFirmwareCaptions(HWND hDialog, LONG language);

// The General page's tab name and the Advanced page's title.
std::u16string_view GeneralTabName(LONG language);
std::u16string_view AdvancedPageTitle(LONG language);

}  // namespace orvale::ui
