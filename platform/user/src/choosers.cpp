// The file, colour and folder choosers and the user's special folders. Each
// chooser is a modal turn answered by automation (Cancel when nobody answers).
// The file chooser applies the checks its flags ask for (the path and the
// file must exist, the overwrite prompt) and the default extension.
#include "window_manager.h"

#include "commdlg.h"
#include "platform/paths.h"
#include "shlobj.h"
#include "winerror.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace orvale::user {

// Answers the common file, colour and folder choosers by describing each request in a ModalTurn
// and passing it to AskModalHook, then copying an accepted answer into the caller's structures. A
// refused or missing answer is asked for again, up to 100 times, and a cancel or a hook that
// returns false ends the turn. The file and colour choosers keep a per-thread error that is reset
// on entry. A chosen folder travels as an item list, built here, read back by SHGetPathFromIDListW
// and freed by the caller.
int RunMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type);

namespace {

// Returned by reference so that callers can assign to it. Since each file or colour chooser starts
// by setting it to 0, FALSE with a 0 here means a cancel rather than a failure.
DWORD& ExtendedError() {
    thread_local DWORD error = 0;
    return error;
}

// The filter is a run of null-terminated strings in pairs, closed by an empty string. "Text",
// "*.txt" and the closing null give one pair; a last description with no pattern after it is
// dropped.
std::vector<std::pair<std::u16string, std::u16string>> ParseFilters(LPCWSTR filter) {
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    if (!filter) return pairs;
    const WCHAR* p = filter;
    while (*p) {
        std::u16string description = p;
        p += description.size() + 1;
        if (!*p) break;
        std::u16string pattern = p;
        p += pattern.size() + 1;
        pairs.emplace_back(std::move(description), std::move(pattern));
    }
    return pairs;
}

// Gives "a.txt" for "C:\docs\a.txt", and an empty name for a path that ends in a separator, which
// Accept refuses.
std::u16string NameOf(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::u16string& path, bool folder) {
    const auto resolved = orvale::platform::ResolvePath(path);
    if (!resolved) return false;
    std::error_code ec;
    // The error_code forms do not throw, so a file system error counts as not existing.
    return folder ? std::filesystem::is_directory(resolved.host, ec) : std::filesystem::is_regular_file(resolved.host, ec);
}

std::u16string FolderOf(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u"\\/");
    // A bare name yields the current folder, and a single leading separator is kept, so "\a.txt"
    // gives "\" rather than an empty string.
    return slash == std::u16string::npos ? u"." : path.substr(0, slash == 0 ? 1 : slash);
}

// Applies the chooser's checks to a proposed path; false asks the user again.
bool Accept(HWND owner, const OPENFILENAMEW& ofn, bool save, std::u16string& path) {
    const std::u16string title = ofn.lpstrTitle ? ofn.lpstrTitle : (save ? u"Save As" : u"Open");
    std::u16string name = NameOf(path);
    if (name.empty()) return false;
    // Only the name is searched for a dot, so dots in folder names don't matter. With the default
    // "txt", "report" becomes "report.txt" while "v1.2" stays as it is. This comes before the
    // checks below so that they test the final path, and the caller sees the change through the
    // reference.
    if (ofn.lpstrDefExt && *ofn.lpstrDefExt && name.find(u'.') == std::u16string::npos) {
        path += u".";
        path += ofn.lpstrDefExt;
        name = NameOf(path);
    }
    if ((ofn.Flags & OFN_PATHMUSTEXIST) && !Exists(FolderOf(path), true)) {
        RunMessageBox(owner, name + u"\nPath does not exist.\nCheck the path and try again.", title, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!save && (ofn.Flags & OFN_FILEMUSTEXIST) && !Exists(path, false)) {
        RunMessageBox(owner, name + u"\nFile not found.\nCheck the file name and try again.", title, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (save && (ofn.Flags & OFN_OVERWRITEPROMPT) && Exists(path, false)) {
        // The default button is No, and any answer but Yes goes back to the chooser.
        if (RunMessageBox(owner, name + u" already exists.\nDo you want to replace it?", u"Confirm Save As",
                          MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
            return false;
        }
    }
    return true;
}

BOOL RunFileChooser(LPOPENFILENAMEW ofn, bool save) {
    ExtendedError() = 0;
    // Two structure sizes are accepted, and the shorter one lacks the trailing fields. Only fields
    // present in both may be read or written in this function and in Accept.
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEW) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W)) {
        ExtendedError() = CDERR_STRUCTSIZE;
        return FALSE;
    }
    // The buffer is both input and output: its text is the initial file name, so it must be
    // null-terminated on entry.
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        ExtendedError() = CDERR_INITIALIZATION;
        return FALSE;
    }
    orvale::platform::ModalTurn turn;
    turn.kind = save ? orvale::platform::ModalTurnKind::SaveFile : orvale::platform::ModalTurnKind::OpenFile;
    turn.owner = ofn->hwndOwner ? TopLevelOf(ofn->hwndOwner) : nullptr;
    turn.caption = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? u"Save As" : u"Open");
    turn.text = ofn->lpstrFile;
    turn.flags = ofn->Flags;
    turn.filters = ParseFilters(ofn->lpstrFilter);
    turn.filterIndex = ofn->nFilterIndex;
    turn.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : u"";
    turn.initialFolder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : u"";
    // Remembered so that an owner that was already disabled is not enabled when the chooser ends.
    const bool ownerWasEnabled = turn.owner && IsWindowEnabled(turn.owner);
    if (ownerWasEnabled) EnableWindow(turn.owner, FALSE);
    std::u16string chosen;
    bool confirmed = false;
    // The limit stops a hook that keeps giving no answer, or one that Accept refuses, from looping
    // forever; running out ends like a cancel.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The answer fields are cleared each round so that an earlier reply is not taken for a new
        // one.
        turn.answered = turn.cancelled = false;
        turn.path.clear();
        if (!AskModalHook(turn) || turn.cancelled) break;
        if (!turn.answered) continue;
        chosen = turn.path;
        // A bare name is taken in the initial folder, as the chooser opens there.
        if (chosen.find_first_of(u"\\/") == std::u16string::npos && !turn.initialFolder.empty()) {
            // "notes" with the initial folder "C:\work" becomes "C:\work\notes", so the checks in
            // Accept look in that folder.
            chosen = turn.initialFolder + u"\\" + chosen;
        }
        if (Accept(ofn->hwndOwner, *ofn, save, chosen)) {
            confirmed = true;
            break;
        }
    }
    // The owner may have been destroyed while the turn was open.
    if (ownerWasEnabled && IsWindow(turn.owner)) EnableWindow(turn.owner, TRUE);
    if (!confirmed) return FALSE;
    // The extra one is the terminator: a path of 20 characters needs room for 21.
    if (chosen.size() + 1 > ofn->nMaxFile) {
        // The buffer's first two bytes tell the size it needs, as on Windows.
        if (ofn->nMaxFile >= 1) ofn->lpstrFile[0] = static_cast<WCHAR>(chosen.size() + 1);
        ExtendedError() = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, chosen.c_str(), (chosen.size() + 1) * sizeof(WCHAR));
    const std::u16string name = NameOf(chosen);
    // Both offsets count characters from the start of the path. "C:\docs\a.txt" has 13 characters
    // and a name of 5, so the name starts at 8 and the extension at 8 + 1 + 1 = 10. Without a dot
    // the extension offset is the path's length, which is the position of the terminator.
    ofn->nFileOffset = static_cast<WORD>(chosen.size() - name.size());
    const std::size_t dot = name.find_last_of(u'.');
    ofn->nFileExtension = dot == std::u16string::npos ? static_cast<WORD>(chosen.size())
                                                      : static_cast<WORD>(ofn->nFileOffset + dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        // A title that is too long is cut to fit and still terminated, unlike the path, which
        // fails as a whole.
        const std::size_t n = std::min<std::size_t>(ofn->nMaxFileTitle - 1, name.size());
        std::memcpy(ofn->lpstrFileTitle, name.data(), n * sizeof(WCHAR));
        ofn->lpstrFileTitle[n] = 0;
    }
    if (turn.filterIndex && !turn.filters.empty()) ofn->nFilterIndex = turn.filterIndex;
    return TRUE;
}

// A folder chooser's item list holds the folder's path after its size word.
PIDLIST_ABSOLUTE MakeItemList(const std::u16string& path) {
    // For "C:\a" this is 2 + 10 + 2 = 14 bytes. The size word holds 12, counting itself and the
    // terminated path, and the last two bytes stay zero from calloc to close the list.
    const std::size_t bytes = sizeof(USHORT) + (path.size() + 1) * sizeof(WCHAR) + sizeof(USHORT);
    auto* pidl = static_cast<BYTE*>(std::calloc(1, bytes));
    if (!pidl) return nullptr;
    const USHORT cb = static_cast<USHORT>(bytes - sizeof(USHORT));
    std::memcpy(pidl, &cb, sizeof cb);
    std::memcpy(pidl + sizeof(USHORT), path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return reinterpret_cast<PIDLIST_ABSOLUTE>(pidl);
}

// Lives on the stack of SHBrowseForFolderW while the chooser window's user data points to it, so
// the window must be destroyed before that function returns.
struct FolderDialog {
    std::u16string selection;
};

LRESULT CALLBACK FolderChooserProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == BFFM_SETSELECTIONW) {
        auto* dialog = reinterpret_cast<FolderDialog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (dialog && lParam) {
            // A nonzero wParam means lParam is a path string; zero means it is an item list, and
            // one that can't be turned into a path leaves the selection empty.
            dialog->selection = wParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
            if (!wParam) {
                WCHAR path[MAX_PATH];
                if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path)) dialog->selection = path;
            }
        }
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace
}  // namespace orvale::user

using namespace orvale::user;

extern "C" {

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) { return RunFileChooser(ofn, false); }
BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) { return RunFileChooser(ofn, true); }
DWORD WINAPI CommDlgExtendedError() { return ExtendedError(); }

BOOL WINAPI ChooseColorW(LPCHOOSECOLORW cc) {
    ExtendedError() = 0;
    if (!cc || cc->lStructSize != sizeof(CHOOSECOLORW)) {
        ExtendedError() = CDERR_STRUCTSIZE;
        return FALSE;
    }
    orvale::platform::ModalTurn turn;
    turn.kind = orvale::platform::ModalTurnKind::ChooseColor;
    turn.owner = cc->hwndOwner ? TopLevelOf(cc->hwndOwner) : nullptr;
    turn.caption = u"Color";
    turn.flags = cc->Flags;
    // rgbResult counts as input only with CC_RGBINIT; otherwise the turn starts from black.
    turn.initialColor = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0;
    // A caller that passes custom colours must supply an array of 16.
    if (cc->lpCustColors) turn.customColors.assign(cc->lpCustColors, cc->lpCustColors + 16);
    // The chooser is modal: its owner takes no input while it is open.
    const bool ownerWasEnabled = turn.owner && IsWindowEnabled(turn.owner);
    if (ownerWasEnabled) EnableWindow(turn.owner, FALSE);
    BOOL chosen = FALSE;
    for (int attempt = 0; attempt < 100; ++attempt) {
        turn.answered = turn.cancelled = false;
        if (!AskModalHook(turn) || turn.cancelled) break;
        if (!turn.answered) continue;
        // Keeps the red, green and blue bytes and clears the top one, so 0xFF0000FF is stored as
        // 0x000000FF. After a cancel rgbResult is left untouched.
        cc->rgbResult = turn.color & 0x00FFFFFF;
        chosen = TRUE;
        break;
    }
    if (ownerWasEnabled && IsWindow(turn.owner)) EnableWindow(turn.owner, TRUE);
    return chosen;
}

PIDLIST_ABSOLUTE WINAPI SHBrowseForFolderW(LPBROWSEINFOW info) {
    if (!info) return nullptr;
    orvale::platform::ModalTurn turn;
    turn.kind = orvale::platform::ModalTurnKind::BrowseFolder;
    turn.owner = info->hwndOwner ? TopLevelOf(info->hwndOwner) : nullptr;
    turn.caption = info->lpszTitle ? info->lpszTitle : u"Browse For Folder";
    turn.flags = info->ulFlags;
    // The caller's callback may choose the initial selection through the
    // chooser's window, as on Windows.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = FolderChooserProc;
        wc.lpszClassName = u"OrvaleFolderChooser";
        // The flag stays false when registration fails, so the next call tries again.
        registered = RegisterClassW(&wc) != 0;
    }
    FolderDialog dialog;
    // Created without WS_VISIBLE, since its job here is to receive messages from the caller's
    // callback.
    HWND hwnd = CreateWindowExW(0, u"OrvaleFolderChooser", turn.caption.c_str(), WS_POPUP | WS_CAPTION, 0, 0, 320, 400,
                                info->hwndOwner, nullptr, nullptr, nullptr);
    if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dialog));
    // Must come after the user data is set and before the selection is read below, or a
    // BFFM_SETSELECTIONW sent from the callback would have no effect.
    if (hwnd && info->lpfn) info->lpfn(hwnd, BFFM_INITIALIZED, 0, info->lParam);
    turn.window = nullptr;
    turn.text = dialog.selection;
    turn.initialFolder = dialog.selection;
    std::u16string chosen;
    for (int attempt = 0; attempt < 100; ++attempt) {
        turn.answered = turn.cancelled = false;
        if (!AskModalHook(turn) || turn.cancelled) break;
        if (!turn.answered) continue;
        // An answer that is not an existing folder is dropped and asked for again.
        if (!Exists(turn.path, true)) continue;
        chosen = turn.path;
        break;
    }
    if (hwnd) DestroyWindow(hwnd);
    if (chosen.empty()) return nullptr;
    if (info->pszDisplayName) {
        // The display name is only the last part of the path, cut to 259 characters so that it
        // fits a MAX_PATH buffer with its terminator.
        const std::u16string name = NameOf(chosen).substr(0, MAX_PATH - 1);
        std::memcpy(info->pszDisplayName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    }
    // The caller owns the list and frees it with CoTaskMemFree or ILFree.
    return MakeItemList(chosen);
}

BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR path) {
    if (!pidl || !path) return FALSE;
    USHORT cb;
    // The size word is copied out bytewise, so the list needs no particular alignment. A size of 0
    // marks an empty list, which holds no path.
    std::memcpy(&cb, pidl, sizeof cb);
    if (cb < sizeof(WCHAR)) return FALSE;
    const auto* text = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(pidl) + sizeof(USHORT));
    std::u16string value(text);
    // The caller's buffer is taken to hold MAX_PATH characters, so 259 plus the terminator is the
    // longest path returned.
    if (value.size() >= MAX_PATH) return FALSE;
    std::memcpy(path, value.c_str(), (value.size() + 1) * sizeof(WCHAR));
    return TRUE;
}

// This and ILFree must stay paired with the calloc in MakeItemList; a null pointer is harmless.
void WINAPI CoTaskMemFree(LPVOID pv) { std::free(pv); }
void WINAPI ILFree(PIDLIST_ABSOLUTE pidl) { std::free(pidl); }

HRESULT WINAPI SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR path) {
    if (!path) return E_INVALIDARG;
    std::filesystem::path folder;
    // The mask strips flags such as CSIDL_FLAG_CREATE, leaving the folder number. Both application
    // data numbers lead to the same folder.
    switch (csidl & 0xFF) {
        case CSIDL_PERSONAL: folder = orvale::platform::DocumentsFolder(); break;
        case CSIDL_APPDATA:
        case CSIDL_LOCAL_APPDATA: folder = orvale::platform::AppDataFolder(); break;
        default: return E_INVALIDARG;
    }
    std::error_code ec;
    // Without the create flag nothing tests for the folder, so the returned path may not exist
    // yet.
    if (csidl & CSIDL_FLAG_CREATE) std::filesystem::create_directories(folder, ec);
    const std::u16string value = orvale::platform::ToWindowsPath(folder);
    if (value.size() >= MAX_PATH) return E_FAIL;
    std::memcpy(path, value.c_str(), (value.size() + 1) * sizeof(WCHAR));
    return S_OK;
}

BOOL WINAPI SHGetSpecialFolderPathW(HWND hwnd, LPWSTR path, int csidl, BOOL create) {
    // Turns the create argument into the flag and reduces the result to TRUE only for S_OK.
    return SHGetFolderPathW(hwnd, csidl | (create ? CSIDL_FLAG_CREATE : 0), nullptr, 0, path) == S_OK;
}

}  // extern "C"
