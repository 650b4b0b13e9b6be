// Automation: the queue of modal handlers behind the window manager's modal
// hook, and the actions and readings a person at the screen would make.
#include "automation.h"

#include "commdlg.h"
#include "platform/gdi_surface.h"
#include "platform/paths.h"
#include "platform/user_hooks.h"
#include "platform_test/base_control.h"
#include "platform/wstring.h"

#include <deque>
#include <filesystem>

namespace orvale::automation {
namespace {

// The queue is used from front to back and each entry serves one turn, while the standing handler
// stays in place however often it runs. The installed flag is not touched by Reset, so the
// platform hooks are set once per process.
struct State {
    std::deque<ModalHandler> queue;
    ModalHandler standing;
    std::vector<TurnRecord> turns;
    bool installed = false;
};

// Built on the first call, so code that runs during static initialisation also finds it ready. The
// callers get a reference to the one shared object, and nothing here locks it.
State& Automation() {
    static State state;
    return state;
}

// The switch has no default on purpose of coverage: each named kind has its own case, and a value
// outside them falls through to Dialog.
ModalKind KindOf(platform::ModalTurnKind kind) {
    switch (kind) {
        case platform::ModalTurnKind::Dialog: return ModalKind::Dialog;
        case platform::ModalTurnKind::PropertySheet: return ModalKind::PropertySheet;
        case platform::ModalTurnKind::MessageBox: return ModalKind::MessageBox;
        case platform::ModalTurnKind::OpenFile: return ModalKind::OpenFile;
        case platform::ModalTurnKind::SaveFile: return ModalKind::SaveFile;
        case platform::ModalTurnKind::ChooseColor: return ModalKind::ChooseColor;
        case platform::ModalTurnKind::BrowseFolder: return ModalKind::BrowseFolder;
    }
    return ModalKind::Dialog;
}

std::u16string WindowsPath(const std::u16string& path) {
    // Host paths (starting with '/') are taken as they are: the path rules
    // treat a leading separator as the host root.
    return path;
}

// Presents a platform turn to a handler. It holds only a reference, and the answering methods
// write their result into the turn's fields for whoever raised it. The object lives on the stack
// of OnTurn, so a handler must not keep the Modal& after it returns.
class TurnModal final : public Modal {
public:
    explicit TurnModal(platform::ModalTurn& turn) : turn_(turn) {}
    ModalKind Kind() const override { return KindOf(turn_.kind); }
    HWND Window() const override { return turn_.window; }
    HWND Owner() const override { return turn_.owner; }
    // For dialogs and property sheets the title is read from the window at the time of the call,
    // so a title changed while the window is open is seen. The call is qualified because the
    // member Text() hides the free function of that name.
    std::u16string Caption() const override {
        if (turn_.window && (turn_.kind == platform::ModalTurnKind::Dialog || turn_.kind == platform::ModalTurnKind::PropertySheet))
            return automation::Text(turn_.window);
        return turn_.caption;
    }
    std::u16string Text() const override { return turn_.text; }
    UINT Flags() const override { return turn_.flags; }
    std::vector<FileFilter> Filters() const override {
        std::vector<FileFilter> filters;
        for (auto& [description, pattern] : turn_.filters) filters.push_back({description, pattern});
        return filters;
    }
    DWORD FilterIndex() const override { return turn_.filterIndex; }
    std::u16string DefaultExtension() const override { return turn_.defaultExtension; }
    std::u16string InitialFolder() const override { return turn_.initialFolder; }
    COLORREF InitialColor() const override { return turn_.initialColor; }
    std::vector<COLORREF> CustomColors() const override { return turn_.customColors; }
    // Only stores the button and marks the turn as answered; no click is sent.
    void Answer(int buttonId) override {
        turn_.button = buttonId;
        turn_.answered = true;
    }
    void ChooseFile(const std::u16string& path) override {
        turn_.path = WindowsPath(path);
        turn_.answered = true;
    }
    void ChooseColor(COLORREF color) override {
        turn_.color = color;
        turn_.answered = true;
    }
    void ChooseFolder(const std::u16string& path) override {
        turn_.path = WindowsPath(path);
        turn_.answered = true;
    }
    // A box or chooser is only marked as cancelled. A dialog or property sheet also gets Escape,
    // sent to its own window whatever has the focus, so that its normal key handling takes part.
    void Cancel() override {
        turn_.cancelled = true;
        if (turn_.window && (turn_.kind == platform::ModalTurnKind::Dialog || turn_.kind == platform::ModalTurnKind::PropertySheet)) {
            PressKey(VK_ESCAPE, turn_.window);
        }
    }

private:
    platform::ModalTurn& turn_;
};

// The hook the platform calls for each modal turn. Returning false means that no handler was
// there, and such a turn is not logged. The queue entry is removed before it runs, because a click
// inside the handler can open another turn and come back here: with A and B queued, A runs while
// only B is left, so a box opened by A gets B.
bool OnTurn(platform::ModalTurn& turn) {
    State& state = Automation();
    ModalHandler handler;
    if (!state.queue.empty()) {
        handler = std::move(state.queue.front());
        state.queue.pop_front();
    } else if (state.standing) {
        // A copy, so that a handler which calls SetModalHandler or Reset does not destroy the
        // function being run.
        handler = state.standing;
    } else {
        return false;
    }
    TurnModal modal(turn);
    // Logged before the handler runs, since the handler may change the title or close the window.
    // It also puts an outer turn ahead of the turns nested in it.
    state.turns.push_back(TurnRecord{modal.Kind(), modal.Caption(), modal.Text(), modal.Flags()});
    handler(modal);
    return true;
}

// Called by OnNextModal, SetModalHandler and Reset, and by nothing else here. AdvanceClock and
// Hover do not call it, so a test that depends on the tick source must first go through one of
// those three.
void Install() {
    if (Automation().installed) return;
    Automation().installed = true;
    platform::SetModalHook(OnTurn);
    // From now on Sleep and GetTickCount follow the platform clock, so that
    // timed behaviour is seen and repeatable.
    platform::SetTickSource(&platform::ClockNow, &platform::AdvanceClock);
}

// A client rectangle starts at 0,0, so half of right and bottom is the middle: a 75 by 23 control
// gives 37,11. The result is in client coordinates and goes through ToScreen before it is
// injected.
POINT Centre(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return POINT{rect.right / 2, rect.bottom / 2};
}

POINT ToScreen(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
}

// Window class names ignore case, so both sides are folded to upper case before comparing; only
// ASCII letters are folded. If the name can't be read, n is 0 and the empty result matches none of
// the names used here.
bool IsClassName(HWND hwnd, std::u16string_view name) {
    WCHAR buffer[64];
    const int n = GetClassNameW(hwnd, buffer, 64);
    std::u16string upper(buffer, n);
    for (auto& ch : upper) if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - 32);
    std::u16string wanted(name);
    for (auto& ch : wanted) if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - 32);
    return upper == wanted;
}

}  // namespace

void OnNextModal(ModalHandler handler) {
    Install();
    Automation().queue.push_back(std::move(handler));
}

void SetModalHandler(ModalHandler handler) {
    Install();
    Automation().standing = std::move(handler);
}

// Also installs the hooks, so a test can begin with Reset alone. The platform clock is not set
// back, and references to earlier turn records end here.
void Reset() {
    Install();
    Automation().queue.clear();
    Automation().standing = nullptr;
    Automation().turns.clear();
}

std::size_t PendingHandlers() { return Automation().queue.size(); }

// This is the live log, not a snapshot: a later turn may move the records, so don't hold an
// element or iterator across actions that can open a modal.
const std::vector<TurnRecord>& Turns() { return Automation().turns; }

// All direct children are compared before any of them is searched, and the same holds at each
// level below. If the first child contains a control with id 5 and the second child itself has id
// 5, the second child is returned.
HWND Find(HWND window, int id) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == id) return child;
    }
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (HWND found = Find(child, id)) return found;
    }
    return nullptr;
}

// Unlike Find, this goes through each child's descendants before its next sibling, so a nested
// match in an earlier child wins. A hidden child can't match, but the windows below it are still
// visited.
HWND FindByText(HWND window, const std::u16string& text) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child) && Text(child) == text) return child;
        if (HWND found = FindByText(child, text)) return found;
    }
    return nullptr;
}

HWND CurrentPage(HWND sheet) { return PropSheet_GetCurrentPageHwnd(sheet); }

// The press may run code that destroys the control, so the handle is tested again before the
// release.
void Click(HWND control) {
    if (!IsWindow(control)) return;
    const POINT centre = Centre(control);
    MouseDown(control, centre);
    if (IsWindow(control)) MouseUp(control, centre);
}

// When the id is not found, Find gives null and the other overload returns at once, so nothing is
// clicked and nothing is reported.
void Click(HWND window, int id) { Click(Find(window, id)); }

// Only BST_CHECKED counts as checked, so a box in the indeterminate state is left alone when
// unchecked is asked for.
void Check(HWND control, bool checked) {
    if (!IsWindow(control)) return;
    if (IsChecked(control) != checked) Click(control);
}

// The control makes the selection itself on this message. The pump then lets messages posted in
// response run before the caller looks at the result.
void ChooseItem(HWND control, int index) {
    SendMessageW(control, platform::kPickItemMessage, static_cast<WPARAM>(index), 0);
    Pump();
}

// The match is exact, including case, and the first of several equal texts is taken. Position i in
// Items is the control's own item index, which is why it can be passed on. Without a match nothing
// is sent.
bool ChooseItem(HWND control, const std::u16string& text) {
    const std::vector<std::u16string> items = Items(control);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) {
            ChooseItem(control, static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void Type(HWND edit, const std::u16string& text) {
    if (!IsWindow(edit)) return;
    SetFocus(edit);
    // Select everything, delete it, then type each character.
    if (IsClassName(edit, u"EDIT")) {
        // The range 0 to -1 selects the whole text, so a single Delete removes it.
        SendMessageW(edit, EM_SETSEL, 0, -1);
        platform::InjectKey(VK_DELETE, true, edit);
        platform::InjectKey(VK_DELETE, false, edit);
    } else {
        // A combo box comes here because its class is not EDIT. It gets one backspace (0x08) for
        // each character, counted before the first is sent: "abc" takes three.
        const int n = GetWindowTextLengthW(edit);
        for (int i = 0; i < n; ++i) platform::InjectChar(0x08, edit);
    }
    for (char16_t ch : text) platform::InjectChar(ch, edit);
    Pump();
}

// Plays the control's part towards its parent, in three ways: a trackbar is moved first and then
// reported, a list view gets the request itself, and a scroll bar only reports. Without a parent
// nothing happens.
void Scroll(HWND control, int request, int position) {
    HWND parent = GetParent(control);
    if (!parent) return;
    // The two classes use different style bits for vertical, so the class has to be known before
    // the style is tested.
    const bool vertical = IsClassName(control, u"msctls_trackbar32") ? (GetWindowLongW(control, GWL_STYLE) & TBS_VERT) != 0
                                                                    : (GetWindowLongW(control, GWL_STYLE) & SBS_VERT) != 0;
    if (IsClassName(control, u"msctls_trackbar32")) {
        // A trackbar moves its thumb itself, then tells its parent.
        const int pos = static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
        const int line = static_cast<int>(SendMessageW(control, TBM_GETLINESIZE, 0, 0));
        const int page = static_cast<int>(SendMessageW(control, TBM_GETPAGESIZE, 0, 0));
        // Starts at the present position, so a request without a case leaves the thumb where it is
        // and is still reported. From 40 with a page size of 10, TB_PAGEDOWN asks for 50.
        int to = pos;
        switch (request) {
            case TB_LINEUP: to = pos - line; break;
            case TB_LINEDOWN: to = pos + line; break;
            case TB_PAGEUP: to = pos - page; break;
            case TB_PAGEDOWN: to = pos + page; break;
            case TB_THUMBPOSITION:
            case TB_THUMBTRACK: to = position; break;
            case TB_TOP: to = static_cast<int>(SendMessageW(control, TBM_GETRANGEMIN, 0, 0)); break;
            case TB_BOTTOM: to = static_cast<int>(SendMessageW(control, TBM_GETRANGEMAX, 0, 0)); break;
            default: break;
        }
        // The trackbar keeps the position within its range, so it is read back before it is
        // reported: asking for 120 in a range of 0 to 100 reports 100.
        SendMessageW(control, TBM_SETPOS, TRUE, to);
        const int now = static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
        const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
        // Only the two thumb codes carry the position in the high word; for the others a parent
        // asks the trackbar with TBM_GETPOS.
        const WPARAM wParam = (request == TB_THUMBPOSITION || request == TB_THUMBTRACK) ? MAKEWPARAM(request, now) : request;
        SendMessageW(parent, message, wParam, reinterpret_cast<LPARAM>(control));
        if (IsWindow(control)) SendMessageW(parent, message, TB_ENDTRACK, reinterpret_cast<LPARAM>(control));
        Pump();
        return;
    }
    // The lParam is 0 because the bar belongs to the window and is not a control of its own.
    if (IsClassName(control, u"SysListView32")) {
        // A list view's own horizontal bar: the request goes to the list.
        SendMessageW(control, WM_HSCROLL, MAKEWPARAM(request, position), 0);
        if (IsWindow(control)) SendMessageW(control, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
        Pump();
        return;
    }
    // Nothing here moves the thumb of a scroll bar control: by Windows convention the parent does
    // that when it handles the message.
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    // For position 30 the parent sees SB_THUMBTRACK 30, SB_THUMBPOSITION 30 and then SB_ENDSCROLL,
    // so code that follows the drag runs as well as code that waits for its end.
    if (request == SB_THUMBPOSITION) {
        // The thumb let go there: it was dragged there first.
        SendMessageW(parent, message, MAKEWPARAM(SB_THUMBTRACK, position), reinterpret_cast<LPARAM>(control));
        SendMessageW(parent, message, MAKEWPARAM(SB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(control));
    } else if (request == SB_THUMBTRACK) {
        // The thumb on its way, still held.
        SendMessageW(parent, message, MAKEWPARAM(SB_THUMBTRACK, position), reinterpret_cast<LPARAM>(control));
    } else {
        // Line, page and end requests carry no position, so the argument is dropped.
        SendMessageW(parent, message, MAKEWPARAM(request, 0), reinterpret_cast<LPARAM>(control));
    }
    if (IsWindow(control)) SendMessageW(parent, message, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(control));
    Pump();
}

// Does not pump, unlike Type, so a caller that relies on posted messages calls Pump afterwards.
void PressKey(UINT virtualKey, HWND window) {
    platform::InjectKey(virtualKey, true, window);
    platform::InjectKey(virtualKey, false, window);
}

void MoveMouse(HWND window, POINT client) { platform::InjectMouse(WM_MOUSEMOVE, ToScreen(window, client)); }
// Moves the pointer to the point first, so that the window sees the mouse arrive before the button
// goes down.
void MouseDown(HWND window, POINT client) {
    const POINT screen = ToScreen(window, client);
    platform::InjectMouse(WM_MOUSEMOVE, screen);
    platform::InjectMouse(WM_LBUTTONDOWN, screen);
}
void MouseUp(HWND window, POINT client) { platform::InjectMouse(WM_LBUTTONUP, ToScreen(window, client)); }

void Hover(HWND window) {
    MoveMouse(window, Centre(window));
    AdvanceClock(500);
}

void AdvanceClock(DWORD milliseconds) { platform::AdvanceClock(milliseconds); }

void Pump() { platform::PumpMessages(); }

// The buffer has one more character than the length, for the terminator that GetWindowTextW writes
// and counts in its limit. The text is then cut to what was really copied.
std::u16string Text(HWND window) {
    const int n = GetWindowTextLengthW(window);
    std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
    const int got = GetWindowTextW(window, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(got));
    return text;
}

std::u16string Text(HWND window, int id) { return Text(Find(window, id)); }

bool IsChecked(HWND control) { return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// For a list view the search starts after row -1, that is at the first row, and gives the lowest
// selected one. All three controls answer -1 when nothing is selected, the same value as for any
// other class.
int Selection(HWND control) {
    if (IsClassName(control, u"ComboBox")) return static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
    if (IsClassName(control, u"ListBox")) return static_cast<int>(SendMessageW(control, LB_GETCURSEL, 0, 0));
    if (IsClassName(control, u"SysListView32"))
        return static_cast<int>(SendMessageW(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return -1;
}

std::vector<std::u16string> Items(HWND control) {
    std::vector<std::u16string> items;
    const bool combo = IsClassName(control, u"ComboBox");
    if (combo || IsClassName(control, u"ListBox")) {
        const int count = static_cast<int>(SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
        // Owner-drawn items without strings carry data, no text.
        const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
        const bool textless = combo ? (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !(style & CBS_HASSTRINGS)
                                    : (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) && !(style & LBS_HASSTRINGS);
        if (textless) {
            // One empty string per item keeps the size equal to the item count. An error count of
            // -1 becomes 0.
            items.assign(static_cast<std::size_t>(std::max(count, 0)), std::u16string());
            return items;
        }
        for (int i = 0; i < count; ++i) {
            const auto n = SendMessageW(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0);
            // The length leaves out the terminator, so spare room is added: a text of 5 gets 9
            // characters. An error is negative and is taken as 0, which gives an empty string and
            // keeps the later indexes in step.
            std::u16string text(static_cast<std::size_t>(std::max<LRESULT>(n, 0)) + 4, u'\0');
            const auto got = SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
            items.push_back(text);
        }
    } else if (IsClassName(control, u"SysListView32")) {
        const int count = static_cast<int>(SendMessageW(control, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            WCHAR buffer[260];
            // Zeroed, so iSubItem is 0 and column 0 is read; the row goes in wParam. The 260
            // characters include the terminator, so a longer text is cut at 259.
            LVITEMW item{};
            item.pszText = buffer;
            item.cchTextMax = 260;
            const auto got = SendMessageW(control, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
            items.emplace_back(buffer, static_cast<std::size_t>(got));
        }
    }
    return items;
}

bool IsEnabled(HWND window) { return IsWindowEnabled(window) != FALSE; }
bool IsVisible(HWND window) { return IsWindowVisible(window) != FALSE; }

// Any other class is read as a scroll bar control.
int Position(HWND control) {
    if (IsClassName(control, u"msctls_trackbar32")) return static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
    if (IsClassName(control, u"msctls_progress32")) return static_cast<int>(SendMessageW(control, PBM_GETPOS, 0, 0));
    return GetScrollPos(control, SB_CTL);
}

HBITMAP Render(HWND window) { return platform::PaintWindowTree(window); }

// The bitmap belongs to this function and is deleted whether or not the write succeeds.
bool RenderToPng(HWND window, const std::string& utf8Path) {
    HBITMAP bitmap = Render(window);
    if (!bitmap) return false;
    const bool written = platform::WriteBitmapPng(bitmap, utf8Path);
    DeleteObject(bitmap);
    return written;
}

}  // namespace orvale::automation
