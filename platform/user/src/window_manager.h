// The window manager's own state: classes, windows and their data, shared by
// the units of platform/user. One user-interface thread is assumed, as the
// system's modal loops run on the caller's thread.
#pragma once

#include "commctrl.h"
#include "platform/user_hooks.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvale::platform {
void ResetInputState();
}

namespace orvale::user {

using orvale::platform::ResetInputState;

struct WindowClass {
    std::u16string name;  // upper-cased for lookup
    WNDPROC proc = nullptr;
    UINT style = 0;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    bool system = false;
};

// State a built-in control keeps beside its window.
struct ControlState {
    virtual ~ControlState() = default;
};

struct DialogState {
    DLGPROC proc = nullptr;
    LONG_PTR msgResult = 0;
    LONG_PTR user = 0;
    bool ended = false;
    INT_PTR result = 0;
    int defaultId = IDOK;
    HWND lastFocus = nullptr;
    HFONT font = nullptr;
    bool ownsFont = false;
    bool modal = false;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;  // child windows
    HWND owner = nullptr;   // top-level windows
    std::vector<HWND> children;  // Z order, top first (creation order)
    RECT rect{};  // window rectangle: parent's client coordinates, or screen for top level
    std::u16string text;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    std::map<std::u16string, HANDLE> props;
    HFONT font = nullptr;
    bool destroying = false;
    // Painting.
    RECT update{};
    bool erase = false;
    HDC paintDC = nullptr;  // set while a tree is painted into a bitmap
    bool paintDCBorrowed = false;
    HBITMAP backing = nullptr;  // top-level windows
    // Scroll bars of the window itself (SB_HORZ, SB_VERT).
    SCROLLINFO scroll[2]{};
    std::unique_ptr<ControlState> control;
    std::unique_ptr<DialogState> dialog;
};

Window* Find(HWND hwnd);
// Sets ERROR_INVALID_WINDOW_HANDLE when the handle is not a window.
Window* Require(HWND hwnd);
std::shared_ptr<WindowClass> FindClass(const std::u16string& name, HINSTANCE instance);
void RegisterSystemClass(LPCWSTR name, WNDPROC proc, UINT style, HBRUSH background);
void EnsureSystemClasses();
std::u16string UpperCase(std::u16string_view text);
std::u16string ClassName(const Window& window);
bool IsClass(HWND hwnd, std::u16string_view upperName);

// Geometry.
RECT NonClientInsets(DWORD style, DWORD exStyle);
RECT ClientRectOf(const Window& window);   // (0, 0, w, h)
POINT ClientOriginOnScreen(const Window& window);
HWND TopLevelOf(HWND hwnd);
bool IsVisibleChain(HWND hwnd);
HWND TopLevelAt(POINT screen);
void EnumTopLevel(const std::function<void(HWND)>& visit);
HWND DeepestAt(HWND hwnd, POINT screen);

// Messages.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT NotifyParentCommand(HWND control, WORD code);
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code);
// Runs a modal loop for `window` until `done()` is true; each idle moment is
// a turn handed to the modal hook; when the hook declines, `fallback()` acts.
void RunModalLoop(HWND window, const std::function<bool()>& done, orvale::platform::ModalTurn& turn,
                  const std::function<void()>& fallback);
// Asks the hook about a box or chooser turn; false when nobody answered.
bool AskModalHook(orvale::platform::ModalTurn& turn);
void DispatchPending();

// Painting.
void PaintPending();
HBRUSH ControlColor(HWND control, UINT message, HDC dc);
HFONT DefaultGuiFont();
HFONT FontOf(HWND hwnd);
// WM_PAINT and WM_PRINTCLIENT of a built-in control: `paint` draws the whole
// client area into the paint DC, or into the DC that WM_PRINTCLIENT hands over.
LRESULT PaintControl(HWND hwnd, UINT message, WPARAM wParam, void (*paint)(HWND, HDC));

// Input state used by the controls.
void CancelTrackingFor(HWND hwnd);
void KillTimersFor(HWND hwnd);
void ForgetInputFor(HWND hwnd);
// SC_MOVE with the left button down: the window follows the mouse until the
// button is released.
void BeginMouseMove(HWND hwnd);

// Dialogs.
}  // namespace orvale::user
namespace orvale::platform { struct DialogTemplate; }
namespace orvale::user {
const orvale::platform::DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCWSTR name);
HWND CreateDialogWindow(HINSTANCE module, const orvale::platform::DialogTemplate& dialog, HWND parent, DLGPROC proc,
                        LPARAM param, bool modal);
INT_PTR RunModalDialog(HWND hwnd, HWND parent);
DialogState* DialogOf(HWND hwnd);
HWND DialogOwningControl(HWND hwnd);

// Built-in window procedures.
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogClassProc(HWND, UINT, WPARAM, LPARAM);

template <typename T>
T* StateOf(HWND hwnd) {
    Window* window = Find(hwnd);
    return window ? dynamic_cast<T*>(window->control.get()) : nullptr;
}

// Creates the control's state on first use (WM_NCCREATE) and returns it.
template <typename T>
T* EnsureState(HWND hwnd) {
    Window* window = Find(hwnd);
    if (!window) return nullptr;
    if (!window->control) window->control = std::make_unique<T>();
    return dynamic_cast<T*>(window->control.get());
}

}  // namespace orvale::user
