// shell32 of the platform layer: the folder chooser and the user's special
// folders (documents, application data).
#pragma once

#include "winuser.h"

#ifndef S_OK
// The guard tests S_OK alone, so these four codes are defined or skipped as a group. Failure is
// the top bit: E_FAIL is negative as an HRESULT, while S_FALSE is 1 and still passes a "not
// negative" test.
#define S_OK (static_cast<HRESULT>(0))
#define S_FALSE (static_cast<HRESULT>(1))
#define E_FAIL (static_cast<HRESULT>(0x80004005L))
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057L))
#endif

// One variable-length link of an item list. cb counts its own two bytes plus the abID bytes that
// follow, so adding cb to the address reaches the next link; a link whose cb is 0 ends the list.
struct SHITEMID {
    USHORT cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

using BFFCALLBACK = int(CALLBACK*)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

// Field order is binary layout. On x64 ulFlags ends at 36 and four bytes of padding put lpfn at
// 40; iImage ends at 60 and the size rounds up to 64.
struct BROWSEINFOW {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPWSTR pszDisplayName;
    LPCWSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
using LPBROWSEINFOW = BROWSEINFOW*;

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_EDITBOX 0x00000010
#define BIF_VALIDATE 0x00000020
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_NONEWFOLDERBUTTON 0x00000200
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)

#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
// Sent to the chooser's window, unlike codes 1 and 2, which arrive in the callback.
#define BFFM_SETSELECTIONW (WM_USER + 103)

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
// Combined by OR into a csidl argument: CSIDL_APPDATA with it is 0x801a.
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// The published layout, x86 and x64 (ORV_LAYOUT, windef.h).
static_assert(sizeof(BROWSEINFOW) == ORV_LAYOUT(32, 64));
static_assert(offsetof(BROWSEINFOW, pidlRoot) == ORV_LAYOUT(4, 8));
static_assert(offsetof(BROWSEINFOW, pszDisplayName) == ORV_LAYOUT(8, 16));
static_assert(offsetof(BROWSEINFOW, lpszTitle) == ORV_LAYOUT(12, 24));
static_assert(offsetof(BROWSEINFOW, ulFlags) == ORV_LAYOUT(16, 32));
static_assert(offsetof(BROWSEINFOW, lpfn) == ORV_LAYOUT(20, 40));
static_assert(offsetof(BROWSEINFOW, lParam) == ORV_LAYOUT(24, 48));
static_assert(offsetof(BROWSEINFOW, iImage) == ORV_LAYOUT(28, 56));

extern "C" {
ORV_PLATFORM_API PIDLIST_ABSOLUTE WINAPI SHBrowseForFolderW(LPBROWSEINFOW lpbi);
// No buffer length is passed, so pszPath must have room for MAX_PATH characters.
ORV_PLATFORM_API BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath);
ORV_PLATFORM_API HRESULT WINAPI SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);
ORV_PLATFORM_API BOOL WINAPI SHGetSpecialFolderPathW(HWND hwnd, LPWSTR pszPath, int csidl, BOOL fCreate);
// Frees an item list the folder chooser returned.
ORV_PLATFORM_API void WINAPI CoTaskMemFree(LPVOID pv);
ORV_PLATFORM_API void WINAPI ILFree(PIDLIST_ABSOLUTE pidl);
}
