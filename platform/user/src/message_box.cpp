// Message boxes: modal turns answered by automation; with nobody to answer,
// the text goes to standard error and the default button is the answer.
#include "window_manager.h"

#include "platform/wstring.h"
#include "winerror.h"

#include <cstdio>
#include <vector>

namespace orvale::user {
namespace {

// Lists the button ids in the order in which the default-button index counts them. A type that has
// no case of its own gets a lone OK, so the list is never empty and RunMessageBox can index entry
// 0 unchecked.
std::vector<int> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
        default: return {IDOK};
    }
}

}  // namespace

int RunMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) {
    const std::vector<int> buttons = ButtonsOf(type);
    // The default-button bits sit in the second byte, so the shift turns them into an index. For
    // MB_YESNO, MB_DEFBUTTON2 (0x100) gives 1, which is IDNO; MB_DEFBUTTON3 gives 2, past the end,
    // and falls back to 0, IDYES.
    std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    if (defaultIndex >= buttons.size()) defaultIndex = 0;
    orvale::platform::ModalTurn turn;
    turn.kind = orvale::platform::ModalTurnKind::MessageBox;
    turn.owner = owner ? TopLevelOf(owner) : nullptr;
    turn.caption = caption;
    turn.text = text;
    turn.flags = type;
    turn.button = buttons[defaultIndex];
    // Remembered so that an owner that was already disabled, for example by an outer modal box, is
    // not enabled when this one closes.
    const bool ownerWasEnabled = turn.owner && IsWindowEnabled(turn.owner);
    if (ownerWasEnabled) EnableWindow(turn.owner, FALSE);
    // An answer that is not one of the box's buttons is asked again.
    int answer = 0;
    // Zero means no valid answer yet. A hook that returns true without answering or cancelling
    // also uses up an attempt, so an undecided hook ends at the default button after 100 rounds.
    for (int attempt = 0; attempt < 100 && answer == 0; ++attempt) {
        turn.answered = false;
        turn.cancelled = false;
        if (!AskModalHook(turn)) break;
        if (!turn.answered && !turn.cancelled) continue;
        int pressed = turn.cancelled ? IDCANCEL : turn.button;
        // Closing a box without Cancel answers OK when OK is its only button.
        if (turn.cancelled && buttons.size() == 1) pressed = buttons[0];
        // Cancelling an MB_YESNO box gives IDCANCEL, which is not in the list, so the answer stays
        // 0 and the hook is asked again.
        for (int b : buttons) {
            if (b == pressed) answer = pressed;
        }
    }
    if (answer == 0) {
        std::fprintf(stderr, "%s: %s\n", orvale::platform::Utf16ToUtf8(caption).c_str(), orvale::platform::Utf16ToUtf8(text).c_str());
        answer = buttons[defaultIndex];
    }
    // The hook can run code that destroys the owner, so the handle is checked again before use.
    if (ownerWasEnabled && IsWindow(turn.owner)) EnableWindow(turn.owner, TRUE);
    return answer;
}

}  // namespace orvale::user

extern "C" {

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Only a null caption becomes "Error"; an empty one stays empty.
    return orvale::user::RunMessageBox(owner, text ? text : u"", caption ? caption : u"Error", type);
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    auto widen = [](LPCSTR s) -> std::u16string {
        if (!s) return {};
        // Length -1 makes the count include the terminator. "Yes" gives 4, and the last unit is
        // popped to leave 3.
        const int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
        std::u16string wide(n > 0 ? n : 0, u'\0');
        if (n > 0) MultiByteToWideChar(CP_ACP, 0, s, -1, wide.data(), n);
        if (!wide.empty()) wide.pop_back();
        return wide;
    };
    const std::u16string wideText = widen(text);
    const std::u16string wideCaption = widen(caption);
    // Null pointers are passed on as null so that the defaults in MessageBoxW still apply.
    return MessageBoxW(owner, text ? wideText.c_str() : nullptr, caption ? wideCaption.c_str() : nullptr, type);
}

}  // extern "C"
