// The system's window classes: the standard controls, the common controls
// and the dialog class, registered on first use.
#include "window_manager.h"

namespace orvale::user {

// Builds the set of built-in window classes once per process: a static flag turns later calls into
// no-ops, so class lookup, class registration and both InitCommonControls entry points can call it
// freely. Each row ties a class name to its window procedure, style bits and background. The
// brushes are a system colour index plus one, a form Windows accepts in place of a real brush
// handle.
void EnsureSystemClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto face = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    auto white = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    RegisterSystemClass(u"#32770", DialogClassProc, CS_DBLCLKS | CS_SAVEBITS, face);
    RegisterSystemClass(u"BUTTON", ButtonProc, CS_DBLCLKS, nullptr);
    RegisterSystemClass(u"STATIC", StaticProc, 0, nullptr);
    RegisterSystemClass(u"EDIT", EditProc, CS_DBLCLKS, white);
    RegisterSystemClass(u"LISTBOX", ListBoxProc, CS_DBLCLKS, white);
    RegisterSystemClass(u"COMBOBOX", ComboBoxProc, CS_DBLCLKS, white);
    RegisterSystemClass(u"ComboLBox", ComboListProc, CS_DBLCLKS | CS_SAVEBITS, white);
    RegisterSystemClass(u"SCROLLBAR", ScrollBarProc, CS_DBLCLKS, nullptr);
    RegisterSystemClass(TRACKBAR_CLASSW, TrackbarProc, 0, nullptr);
    RegisterSystemClass(WC_LISTVIEWW, ListViewProc, CS_DBLCLKS, white);
    RegisterSystemClass(WC_HEADERW, HeaderProc, CS_DBLCLKS, face);
    RegisterSystemClass(PROGRESS_CLASSW, ProgressProc, 0, face);
}

}  // namespace orvale::user

extern "C" {
void WINAPI InitCommonControls() { orvale::user::EnsureSystemClasses(); }
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    // The size must match exactly. The requested class flags are not read, so a valid call
    // registers the whole set.
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    orvale::user::EnsureSystemClasses();
    return TRUE;
}
}
