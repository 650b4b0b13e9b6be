// Automation for tests and tools: acts as a person at the screen would.
// Each modal turn (a dialog or property sheet waiting for input, a message
// box, a file, colour or folder chooser) is handed to the next queued handler,
// or to the standing handler when the queue is empty; a handler finds
// controls, clicks, types, picks, scrolls, presses keys, moves the mouse and
// advances the clock, reads back what the window shows, answers boxes and
// choosers, and renders windows to PNG. With no handler a dialog is left with
// Escape, a message box answers its default button and a chooser cancels.
#pragma once

#include "commctrl.h"

#include <functional>
#include <string>
#include <vector>

namespace orvale::automation {

enum class ModalKind { Dialog, PropertySheet, MessageBox, OpenFile, SaveFile, ChooseColor, BrowseFolder };

struct FileFilter {
    std::u16string description;
    std::u16string pattern;
};

// One modal turn: what it shows and how to answer it.
class Modal {
public:
    virtual ~Modal() = default;
    virtual ModalKind Kind() const = 0;
    // The dialog or property sheet window; also the owner for boxes and
    // choosers is Owner(). Null for boxes and choosers.
    virtual HWND Window() const = 0;
    virtual HWND Owner() const = 0;
    // Window title, box caption or chooser title.
    virtual std::u16string Caption() const = 0;
    // Message box text; for choosers the file name or folder offered.
    virtual std::u16string Text() const = 0;
    // MB_*, OFN_*, CC_* or BIF_* flags as the caller gave them.
    virtual UINT Flags() const = 0;
    // File choosers: the filter pairs, the 1-based filter index, the default
    // extension and the initial folder.
    virtual std::vector<FileFilter> Filters() const = 0;
    virtual DWORD FilterIndex() const = 0;
    virtual std::u16string DefaultExtension() const = 0;
    virtual std::u16string InitialFolder() const = 0;
    // Colour chooser: the colour it opens with and its 16 custom colours.
    virtual COLORREF InitialColor() const = 0;
    virtual std::vector<COLORREF> CustomColors() const = 0;

    // Message box: press the button with this id (IDOK, IDYES, ...).
    virtual void Answer(int buttonId) = 0;
    // Choosers: confirm with a path (a Windows or host path), a colour or a
    // folder; or cancel.
    virtual void ChooseFile(const std::u16string& path) = 0;
    virtual void ChooseColor(COLORREF color) = 0;
    virtual void ChooseFolder(const std::u16string& path) = 0;
    virtual void Cancel() = 0;
};

using ModalHandler = std::function<void(Modal&)>;

// Queues a handler for the next modal turn (turns nest: a box opened by a
// handler's click takes the next handler).
ORV_PLATFORM_API void OnNextModal(ModalHandler handler);
// The handler for turns when the queue is empty; an empty function clears it.
ORV_PLATFORM_API void SetModalHandler(ModalHandler handler);
// Clears the queue and the standing handler, and the turn log.
ORV_PLATFORM_API void Reset();
// Handlers still queued.
ORV_PLATFORM_API std::size_t PendingHandlers();

// Every turn seen since Reset: kind, caption and text (for checks on what
// the user was shown).
struct TurnRecord {
    ModalKind kind;
    std::u16string caption;
    std::u16string text;
    UINT flags;
};
ORV_PLATFORM_API const std::vector<TurnRecord>& Turns();

// --- Controls ---------------------------------------------------------------------
// The control with this id among the window's descendants (depth first), or null.
ORV_PLATFORM_API HWND Find(HWND window, int id);
// The visible child window whose text is `text`, or null.
ORV_PLATFORM_API HWND FindByText(HWND window, const std::u16string& text);
// The current page of a property sheet.
ORV_PLATFORM_API HWND CurrentPage(HWND sheet);

// Mouse: press and release the left button at the control's centre.
ORV_PLATFORM_API void Click(HWND control);
ORV_PLATFORM_API void Click(HWND window, int id);
// Checks or unchecks a check box or radio button by clicking it when needed.
ORV_PLATFORM_API void Check(HWND control, bool checked);
// Chooses an item as a user would: a combo box's or list box's item by index
// or text, a list view's row by index. Notifies as the control does.
ORV_PLATFORM_API void ChooseItem(HWND control, int index);
ORV_PLATFORM_API bool ChooseItem(HWND control, const std::u16string& text);
// Replaces the edit's (or a drop-down combo's edit's) text by typing it.
ORV_PLATFORM_API void Type(HWND edit, const std::u16string& text);
// Scroll bar or trackbar: one scroll request (SB_LINELEFT, SB_PAGERIGHT,
// SB_THUMBPOSITION with `position`, ...) as the control sends it, then the
// end of the scroll; SB_THUMBPOSITION comes after the SB_THUMBTRACK of the
// drag that led there. A list view takes the request on its own horizontal bar.
ORV_PLATFORM_API void Scroll(HWND control, int request, int position = 0);
// Key press and release on the focused window (or `window` when given).
ORV_PLATFORM_API void PressKey(UINT virtualKey, HWND window = nullptr);
// Mouse at a point of the window's client area.
ORV_PLATFORM_API void MoveMouse(HWND window, POINT client);
ORV_PLATFORM_API void MouseDown(HWND window, POINT client);
ORV_PLATFORM_API void MouseUp(HWND window, POINT client);
// Moves the mouse onto the window's centre and rests there long enough for
// a hover request to fire.
ORV_PLATFORM_API void Hover(HWND window);
// Advances the platform clock; due timers and hover notifications fire.
ORV_PLATFORM_API void AdvanceClock(DWORD milliseconds);
// Runs posted messages until the queue is empty.
ORV_PLATFORM_API void Pump();

// --- Reading ------------------------------------------------------------------------
ORV_PLATFORM_API std::u16string Text(HWND window);
ORV_PLATFORM_API std::u16string Text(HWND window, int id);
ORV_PLATFORM_API bool IsChecked(HWND control);
// Selected index of a combo box, list box or list view (-1 for none).
ORV_PLATFORM_API int Selection(HWND control);
// Item texts of a combo box or list box (empty for owner-drawn items
// without strings); list view: column 0.
ORV_PLATFORM_API std::vector<std::u16string> Items(HWND control);
ORV_PLATFORM_API bool IsEnabled(HWND window);
ORV_PLATFORM_API bool IsVisible(HWND window);
// Position of a scroll bar, trackbar or progress bar.
ORV_PLATFORM_API int Position(HWND control);

// --- Pictures -------------------------------------------------------------------------
// Paints the window with its visible children into a bitmap of its size and
// writes it as PNG; false when the window or the file fails.
ORV_PLATFORM_API bool RenderToPng(HWND window, const std::string& utf8Path);
// Paints the window with its children and returns the bitmap (caller deletes it).
ORV_PLATFORM_API HBITMAP Render(HWND window);

}  // namespace orvale::automation
