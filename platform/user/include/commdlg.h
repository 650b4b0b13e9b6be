// comdlg32 of the platform layer: the file and colour choosers. Each runs
// modally and is answered by automation; with no automation it is cancelled.
#pragma once

#include "winuser.h"

using LPOFNHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using LPCCHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// lpstrFilter is a run of label and pattern strings, each ended by a zero, with an extra zero
// closing the list. nFilterIndex counts those pairs from 1. lpstrFile is both input and output, so
// it must start as a valid string, empty if no name is proposed; nMaxFile is its capacity in
// characters, not bytes.
struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;
// Size of the form without the last three members: pvReserved starts at 76 on x86 and 136 on x64.
// When lStructSize has this value, FlagsEx is not part of the caller's structure.
#define OPENFILENAME_SIZE_VERSION_400W (offsetof(OPENFILENAMEW, pvReserved))

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_NOVALIDATE 0x00000100
// Together with OFN_EXPLORER, several chosen files come back in lpstrFile as the folder, then the
// names, separated by zeros and closed by two. Reading it as one string yields just the folder.
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLESIZING 0x00800000

// rgbResult is the choice on return and, with CC_RGBINIT, the initial colour on entry.
// lpCustColors points to 16 COLORREFs owned by the caller, which the dialog may update, so the
// array must be writable and outlive the call.
struct CHOOSECOLORW {
    DWORD lStructSize;
    HWND hwndOwner;
    // Typed HWND, unlike the HINSTANCE in OPENFILENAMEW, so passing a module handle takes a cast.
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
};
using LPCHOOSECOLORW = CHOOSECOLORW*;

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ENABLETEMPLATE 0x00000020
#define CC_ENABLETEMPLATEHANDLE 0x00000040
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

// CommDlgExtendedError codes.
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
// The buffer at lpstrFile could not hold the selection; the first WORD of it then gives the size
// needed.
#define FNERR_BUFFERTOOSMALL 0x3003
#define FNERR_INVALIDFILENAME 0x3002

// The published layouts, x86 and x64 (ORV_LAYOUT, windef.h).
static_assert(sizeof(OPENFILENAMEW) == ORV_LAYOUT(88, 152));
static_assert(offsetof(OPENFILENAMEW, hwndOwner) == ORV_LAYOUT(4, 8));
static_assert(offsetof(OPENFILENAMEW, lpstrFilter) == ORV_LAYOUT(12, 24));
static_assert(offsetof(OPENFILENAMEW, nMaxCustFilter) == ORV_LAYOUT(20, 40));
// Two DWORDs share one 8-byte slot here, 40 and 44 on x64, so lpstrFile follows at 48 without
// padding.
static_assert(offsetof(OPENFILENAMEW, nFilterIndex) == ORV_LAYOUT(24, 44));
static_assert(offsetof(OPENFILENAMEW, lpstrFile) == ORV_LAYOUT(28, 48));
static_assert(offsetof(OPENFILENAMEW, nMaxFile) == ORV_LAYOUT(32, 56));
static_assert(offsetof(OPENFILENAMEW, lpstrFileTitle) == ORV_LAYOUT(36, 64));
static_assert(offsetof(OPENFILENAMEW, nMaxFileTitle) == ORV_LAYOUT(40, 72));
static_assert(offsetof(OPENFILENAMEW, lpstrInitialDir) == ORV_LAYOUT(44, 80));
static_assert(offsetof(OPENFILENAMEW, lpstrTitle) == ORV_LAYOUT(48, 88));
static_assert(offsetof(OPENFILENAMEW, Flags) == ORV_LAYOUT(52, 96));
static_assert(offsetof(OPENFILENAMEW, nFileOffset) == ORV_LAYOUT(56, 100));
// The two WORDs fill the four bytes after Flags (100 and 102), leaving lpstrDefExt aligned at 104.
static_assert(offsetof(OPENFILENAMEW, nFileExtension) == ORV_LAYOUT(58, 102));
static_assert(offsetof(OPENFILENAMEW, lpstrDefExt) == ORV_LAYOUT(60, 104));
static_assert(offsetof(OPENFILENAMEW, lCustData) == ORV_LAYOUT(64, 112));
static_assert(offsetof(OPENFILENAMEW, lpfnHook) == ORV_LAYOUT(68, 120));
static_assert(offsetof(OPENFILENAMEW, lpTemplateName) == ORV_LAYOUT(72, 128));
static_assert(OPENFILENAME_SIZE_VERSION_400W == ORV_LAYOUT(76, 136));
static_assert(offsetof(OPENFILENAMEW, dwReserved) == ORV_LAYOUT(80, 144));
static_assert(offsetof(OPENFILENAMEW, FlagsEx) == ORV_LAYOUT(84, 148));

static_assert(sizeof(CHOOSECOLORW) == ORV_LAYOUT(36, 72));
static_assert(offsetof(CHOOSECOLORW, hInstance) == ORV_LAYOUT(8, 16));
static_assert(offsetof(CHOOSECOLORW, rgbResult) == ORV_LAYOUT(12, 24));
// On x64 rgbResult ends at 28 and four bytes of padding precede this pointer; the same happens
// after Flags, which ends at 44 before lCustData at 48.
static_assert(offsetof(CHOOSECOLORW, lpCustColors) == ORV_LAYOUT(16, 32));
static_assert(offsetof(CHOOSECOLORW, Flags) == ORV_LAYOUT(20, 40));
static_assert(offsetof(CHOOSECOLORW, lCustData) == ORV_LAYOUT(24, 48));
static_assert(offsetof(CHOOSECOLORW, lpfnHook) == ORV_LAYOUT(28, 56));
static_assert(offsetof(CHOOSECOLORW, lpTemplateName) == ORV_LAYOUT(32, 64));

extern "C" {
ORV_PLATFORM_API BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW lpofn);
ORV_PLATFORM_API BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW lpofn);
ORV_PLATFORM_API BOOL WINAPI ChooseColorW(LPCHOOSECOLORW lpcc);
// A chooser returns FALSE both for Cancel and for an error. Call this straight afterwards to tell
// them apart: zero means the user cancelled.
ORV_PLATFORM_API DWORD WINAPI CommDlgExtendedError();
}
