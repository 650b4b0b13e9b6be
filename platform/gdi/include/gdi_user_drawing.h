// The drawing calls that Windows places in user32 (rectangles, edges, focus
// rectangles, formatted and tabbed text, system colours, bitmaps and icons
// from a module's resources) with their published prototypes. They only
// draw, so they live with the rest of drawing; the window manager's
// window manager's winuser.h may include this header. BeginPaint, EndPaint,
// GetDC, ReleaseDC and PAINTSTRUCT belong to the window manager, which makes
// its window DCs through platform/gdi_surface.h.
#pragma once

#include "windows.h"

#ifndef ORV_PLATFORM_API
// Guarded because wingdi.h defines the same macro. Default visibility keeps the functions exported
// even when the library is compiled with hidden symbols.
#define ORV_PLATFORM_API __attribute__((visibility("default")))
#endif

#ifndef MAKEINTRESOURCEW
// Carries a 16-bit resource number in a pointer, which must never be dereferenced. The WORD cast
// drops higher bits, so 0x10001 becomes 1.
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#endif
#ifndef IS_INTRESOURCE
// Tells a number from a real string pointer by the bits above the low 16: 32512 >> 16 is 0, so it
// counts as a number. A null pointer passes the test too.
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
#endif

extern "C" {

struct ICONINFO {
    // TRUE describes an icon, FALSE a cursor; the hotspot matters for cursors.
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
using PICONINFO = ICONINFO*;
// On x86 five 4-byte fields make 20 bytes. On x64 the first three end at 12, 4 bytes of padding
// bring hbmMask to 16, and two 8-byte handles end at 32.
static_assert(sizeof(ICONINFO) == ORV_LAYOUT(20, 32) && offsetof(ICONINFO, hbmMask) == ORV_LAYOUT(12, 16));

// System colours (the classic scheme).
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
// The 3D names are plain aliases with equal values, so a switch cannot have a case for both names
// of a pair.
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
// Index 25 is skipped. A table indexed by these values up to COLOR_MENUBAR needs 31 entries,
// although fewer colours are named.
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30

// DrawText formats.
#define DT_TOP 0x00000000
// DT_TOP and DT_LEFT are 0 and cannot be tested with &. They hold when the other alignment bits of
// their direction are clear.
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
// DT_VCENTER and DT_BOTTOM take effect together with DT_SINGLELINE.
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
// With this flag, bits 8 to 15 of the format hold the tab width in characters. Those are the same
// bits as DT_NOCLIP through DT_END_ELLIPSIS, so the two uses cannot be combined.
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
// Measures instead of drawing and writes the size back into the rectangle, which is why DrawTextW
// takes a non-const lprc.
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

// DrawEdge edges and borders.
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define BDR_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define BDR_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
// An edge joins one outer and one inner bit. Raised and sunken use the same kind twice, while
// etched (0x0002 | 0x0004 = 0x0006) and bump (0x0001 | 0x0008 = 0x0009) mix them.
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_TOPRIGHT (BF_TOP | BF_RIGHT)
#define BF_BOTTOMLEFT (BF_BOTTOM | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_DIAGONAL 0x0010
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
// Asks DrawEdge to shrink the caller's rectangle to what is left inside the edge, hence its
// non-const qrc.
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

// Icons.
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
// These are numbers in pointer form, not strings. LoadIconW takes them with a null hInstance.
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_WINLOGO MAKEINTRESOURCEW(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
// Equals DI_MASK | DI_IMAGE, so testing either bit also matches DI_NORMAL.
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

ORV_PLATFORM_API int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
ORV_PLATFORM_API int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
ORV_PLATFORM_API BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc);
ORV_PLATFORM_API BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags);
// Draws by XOR, so a second call with the same rectangle removes the first one.
ORV_PLATFORM_API BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc);
// A cchText of -1 means the text ends at its terminating null.
ORV_PLATFORM_API int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format);
// The result packs two sizes, height in the high word and width in the low word: 0x00100064 is 16
// high and 100 wide. GetTabbedTextExtentW packs its result the same way.
ORV_PLATFORM_API LONG WINAPI TabbedTextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int chCount, int nTabPositions,
                                            const INT* lpnTabStopPositions, int nTabOrigin);
ORV_PLATFORM_API DWORD WINAPI GetTabbedTextExtentW(HDC hdc, LPCWSTR lpString, int chCount, int nTabPositions,
                                                   const INT* lpnTabStopPositions);
ORV_PLATFORM_API DWORD WINAPI GetSysColor(int nIndex);
ORV_PLATFORM_API HBRUSH WINAPI GetSysColorBrush(int nIndex);
ORV_PLATFORM_API HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);
ORV_PLATFORM_API HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
ORV_PLATFORM_API BOOL WINAPI DestroyIcon(HICON hIcon);
ORV_PLATFORM_API BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo);
ORV_PLATFORM_API BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
ORV_PLATFORM_API BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                                        UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags);

}  // extern "C"
