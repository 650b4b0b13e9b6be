// The window manager's side of automation: modal turns handed to a hook,
// injected mouse and keyboard input, the platform clock, and painting a
// window tree into a bitmap. platform/automation builds on these.
#pragma once

#include "commctrl.h"

#include <functional>
#include <string>
#include <vector>

namespace orvale::platform {

enum class ModalTurnKind { Dialog, PropertySheet, MessageBox, OpenFile, SaveFile, ChooseColor, BrowseFolder };

// What a modal turn shows, and the answer the hook gives.
struct ModalTurn {
    ModalTurnKind kind = ModalTurnKind::Dialog;
    HWND window = nullptr;  // dialog or sheet
    HWND owner = nullptr;
    std::u16string caption;
    std::u16string text;
    UINT flags = 0;
    std::vector<std::pair<std::u16string, std::u16string>> filters;
    DWORD filterIndex = 0;
    std::u16string defaultExtension;
    std::u16string initialFolder;
    COLORREF initialColor = 0;
    std::vector<COLORREF> customColors;  // the colour chooser's 16 custom colours

    // Answer (boxes and choosers): set `answered`; `cancelled` for Cancel.
    bool answered = false;
    bool cancelled = false;
    int button = 0;
    std::u16string path;
    COLORREF color = 0;
};

// Sent to a combo box, list box or list view: pick item `wParam` as the
// user would with the mouse, with the notifications that follow.
inline constexpr UINT kPickItemMessage = 0x7FF0;

// Sent to a property sheet: copies the title of page `wParam` into the
// buffer at `lParam` (128 characters, the zero included) and returns its
// length; -1 when there is no such page.
inline constexpr UINT kSheetPageTitleMessage = 0x7FF1;

// Called once per modal turn. Returns false when nobody is there to act (the
// turn then takes its default: Escape for dialogs and sheets, the default
// button for a message box, Cancel for a chooser).
using ModalHook = std::function<bool(ModalTurn&)>;
ORV_PLATFORM_API void SetModalHook(ModalHook hook);

// Input as the hardware would deliver it (screen coordinates), then the
// resulting messages are dispatched.
ORV_PLATFORM_API void InjectMouse(UINT message, POINT screen);
ORV_PLATFORM_API void InjectKey(UINT virtualKey, bool down, HWND target = nullptr);
ORV_PLATFORM_API void InjectChar(WCHAR ch, HWND target = nullptr);
// Dispatches posted messages (through the dialog manager of their dialog)
// and pending paints until none is left.
ORV_PLATFORM_API void PumpMessages();

// The platform clock in milliseconds (starts at 0); timers and hover
// notifications that fall due while it advances fire in time order.
ORV_PLATFORM_API DWORD ClockNow();
ORV_PLATFORM_API void AdvanceClock(DWORD milliseconds);

// Paints `window` and its visible descendants into a new 32-bit bitmap of the
// window's size (non-client frame included); the caller deletes it.
ORV_PLATFORM_API HBITMAP PaintWindowTree(HWND window);

}  // namespace orvale::platform
