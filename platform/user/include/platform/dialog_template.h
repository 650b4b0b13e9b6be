// Dialog templates as data: the form in which a module keeps its dialogs
// (id, size, style, font and each control's id, class, text, style and
// rectangle in dialog units). A module lists each template as an RT_DIALOG
// resource whose data is the DialogTemplate itself (see DialogResource), so
// CreateDialogParamW, DialogBoxParamW and property-sheet pages find it by
// module handle and id.
#pragma once

#include "winuser.h"

#include <cstddef>
#include <span>

namespace orvale::platform {

// One control. `style` is the control's whole style (WS_CHILD is always
// added; give WS_VISIBLE, WS_TABSTOP and WS_GROUP as the control needs them).
// `windowClass` is a class name: u"BUTTON", u"STATIC", u"EDIT", u"COMBOBOX",
// u"LISTBOX", u"SCROLLBAR" or a common control's (TRACKBAR_CLASSW,
// WC_LISTVIEWW, WC_HEADERW, PROGRESS_CLASSW), or a class the module
// registered. `imageId` names the icon (SS_ICON) or bitmap (SS_BITMAP) resource
// of the template's module that a picture static shows by number; 0 for none.
// A picture static may instead name its resource by string in `text`, as a
// Windows template does.
struct DialogItemTemplate {
    int id;
    LPCWSTR windowClass;
    LPCWSTR text;
    DWORD style;
    short x;
    short y;
    short cx;
    short cy;
    DWORD exStyle = 0;
    WORD imageId = 0;
};

inline constexpr DWORD kDialogTemplateSignature = 0x4C56524F;  // "ORVL"

// A dialog. Size and position in dialog units; `pointSize` and `faceName`
// are the dialog font (DS_SETFONT is implied when faceName is set); the
// dialog units come from its metrics (8-point "MS Sans Serif": base units
// 6 x 13 pixels).
struct DialogTemplate {
    DWORD signature = kDialogTemplateSignature;
    DWORD structSize = sizeof(DialogTemplate);
    WORD id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    LPCWSTR caption = nullptr;
    WORD pointSize = 8;
    LPCWSTR faceName = u"MS Sans Serif";
    const DialogItemTemplate* items = nullptr;
    std::size_t itemCount = 0;
};

// The resource table entry for a template (RT_DIALOG, named by its id).
constexpr ORVALE_RESOURCE DialogResource(const DialogTemplate& dialog) {
    return ORVALE_RESOURCE{5, nullptr, dialog.id, nullptr, &dialog, static_cast<DWORD>(sizeof(DialogTemplate))};
}

// Whether resource data holds a DialogTemplate.
inline bool IsDialogTemplate(const void* data, std::size_t size) {
    if (data == nullptr || size < sizeof(DialogTemplate)) return false;
    const auto* dialog = static_cast<const DialogTemplate*>(data);
    return dialog->signature == kDialogTemplateSignature && dialog->structSize == sizeof(DialogTemplate);
}

// Creates a modeless dialog or runs a modal one from a template given
// directly (tests and tools; the system goes through the Win32 calls).
// `module` is the instance the dialog reports and whose resources its picture
// statics use.
ORV_PLATFORM_API HWND CreateDialogFromTemplate(HINSTANCE module, const DialogTemplate& dialog, HWND parent,
                                               DLGPROC proc, LPARAM param);
ORV_PLATFORM_API INT_PTR RunDialogFromTemplate(HINSTANCE module, const DialogTemplate& dialog, HWND parent,
                                               DLGPROC proc, LPARAM param);

}  // namespace orvale::platform
