/*
 * Describes two dialogs as constant data and registers them as this program's resources, so that a
 * dialog id finds its layout at run time. The item arrays feed the templates, the templates feed
 * the resource list, and the list feeds the table that a static initialiser hands over. Later
 * objects refer to earlier ones, so the order of definition matters. Module() gives callers the
 * program's instance handle and ties them to that registration.
 */
#include "mfc_fixture.h"

#include <iterator>

namespace mfc_test {
namespace {

using orvale::platform::DialogItemTemplate;
using orvale::platform::DialogTemplate;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Rows give id, class, text, style, position and size in dialog units, with an extended style
// where one is needed. The owner-draw styles make a control ask its parent to paint it, which the
// reflection tests rely on.
const DialogItemTemplate kItems[] = {
    {kNumber, u"EDIT", u"", kChild | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 60, 12, WS_EX_CLIENTEDGE},
    {kCheck, u"BUTTON", u"Check", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 24, 60, 10},
    {kOwnerButton, u"BUTTON", u"Owner", kChild | WS_TABSTOP | BS_OWNERDRAW, 7, 40, 50, 14},
    {kLabel, u"STATIC", u"Label", kChild | SS_LEFT, 7, 58, 50, 8},
    {kTrack, TRACKBAR_CLASSW, u"", kChild | WS_TABSTOP, 7, 70, 100, 18},
    {kOwnerList, u"LISTBOX", u"", kChild | WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 120, 7, 60, 40},
    {kPlainButton, u"BUTTON", u"Plain", kChild | WS_TABSTOP, 120, 50, 50, 14},
    {kOwnerStatic, u"STATIC", u"", kChild | SS_OWNERDRAW, 120, 70, 20, 16},
    {IDOK, u"BUTTON", u"OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 190, 7, 50, 14},
    {IDCANCEL, u"BUTTON", u"Cancel", kChild | WS_TABSTOP, 190, 24, 50, 14},
};
// The style has no WS_VISIBLE, so a modeless dialog made from this stays hidden until ShowWindow
// is called.
const DialogTemplate kDialogTemplate{orvale::platform::kDialogTemplateSignature,
                                     sizeof(DialogTemplate),
                                     kDialog,
                                     WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                                     0,
                                     0,
                                     0,
                                     250,
                                     100,
                                     u"Class library",
                                     8,
                                     u"MS Sans Serif",
                                     kItems,
                                     std::size(kItems)};

// Reuses kNumber: control ids need to differ only among the children of one dialog.
const DialogItemTemplate kChildItems[] = {
    {kNumber, u"EDIT", u"", kChild | WS_TABSTOP, 4, 4, 60, 12, WS_EX_CLIENTEDGE},
};
const DialogTemplate kChildTemplate{orvale::platform::kDialogTemplateSignature,
                                    sizeof(DialogTemplate),
                                    kChildDialog,
                                    WS_CHILD | DS_CONTROL,
                                    0,
                                    0,
                                    0,
                                    100,
                                    40,
                                    nullptr,
                                    8,
                                    u"MS Sans Serif",
                                    kChildItems,
                                    std::size(kChildItems)};

// kMissingDialog must stay out of this list, since a test expects its creation to fail.
const ORVALE_RESOURCE kResources[] = {
    orvale::platform::DialogResource(kDialogTemplate),
    orvale::platform::DialogResource(kChildTemplate),
};
const ORVALE_MODULE_RESOURCES kTable{sizeof(ORVALE_MODULE_RESOURCES), kResources, std::size(kResources), nullptr, 0};
// Registration happens while this constant is initialised, after kTable because it stands below
// it.
const BOOL kRegistered = OrvaleRegisterModuleResources(&kTable);

}  // namespace

// Calling a function of this source file guarantees that its static initialisation, and so the
// registration, has taken place.
HINSTANCE Module() {
    (void)kRegistered;
    return GetModuleHandleW(nullptr);
}

}  // namespace mfc_test
