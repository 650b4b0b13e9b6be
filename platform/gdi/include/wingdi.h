// gdi32 of the platform layer: device contexts over bitmaps, bitmaps, brushes,
// pens, fonts, regions, text and blits, with the published prototypes.
#pragma once

#include "windows.h"

#ifndef ORV_PLATFORM_API
// The same guarded definition stands in gdi_user_drawing.h, so whichever header is read first
// supplies it.
#define ORV_PLATFORM_API __attribute__((visibility("default")))
#endif

extern "C" {

using LPINT = int*;

// ---- Structures ---------------------------------------------------------

struct RGBQUAD {
    // Blue comes first in memory, the reverse of COLORREF, whose low byte is red. Pure red is the
    // bytes 00 00 FF 00 here but the value 0x000000FF as a COLORREF.
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    // Must be filled in by the caller: CreateDIBSection refuses a value below
    // sizeof(BITMAPINFOHEADER). Larger values, as in the later header versions, are accepted.
    DWORD biSize;
    LONG biWidth;
    // The sign gives the row order: positive means the bottom row comes first in memory, negative
    // the top row. CreateDIBSection uses the absolute value as the height and refuses 0.
    LONG biHeight;
    WORD biPlanes;
    // CreateDIBSection takes 24 or 32 here and refuses the palette depths.
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
using PBITMAPINFOHEADER = BITMAPINFOHEADER*;
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Declared with one entry but stands for a table of varying length, so sizeof(BITMAPINFO)
    // covers just the first colour. CreateDIBSection reads nothing beyond bmiHeader.
    RGBQUAD bmiColors[1];
};
using PBITMAPINFO = BITMAPINFO*;
using LPBITMAPINFO = BITMAPINFO*;

#pragma pack(push, 2)
// The 2-byte packing puts bfSize at offset 2 and makes the struct 14 bytes, as it is stored in a
// .bmp file. With normal alignment bfSize would move to 4 and the size would grow to 16.
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    // The fields before it end at byte 20. A 4-byte pointer fits right there, while an 8-byte one
    // moves to 24; the asserts below check both.
    LPVOID bmBits;
};
using PBITMAP = BITMAP*;
using LPBITMAP = BITMAP*;

struct DIBSECTION {
    // First on purpose: a DIBSECTION starts with a complete BITMAP, so code that knows just BITMAP
    // can read the front of it.
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    // The red, green and blue masks, meaningful for BI_BITFIELDS bitmaps.
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    // Pointer-sized because its meaning follows lbStyle: a hatch number for BS_HATCHED, a bitmap
    // handle for BS_PATTERN.
    ULONG_PTR lbHatch;
};
using PLOGBRUSH = LOGBRUSH*;
using LPLOGBRUSH = LOGBRUSH*;

struct LOGPEN {
    UINT lopnStyle;
    // A POINT although a pen has one width: x holds it and y is ignored.
    POINT lopnWidth;
    COLORREF lopnColor;
};

#include "logfont.h"

struct TEXTMETRICW {
    // The sum of tmAscent and tmDescent. Internal leading is already inside it; external leading
    // is extra space to add between lines.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    // Pitch flags sit in the low four bits and the FF_ family in the high four, so mask before
    // comparing.
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using PTEXTMETRICW = TEXTMETRICW*;
using LPTEXTMETRICW = TEXTMETRICW*;

// These sizes do not depend on pointer width, so they need no ORV_LAYOUT pair.
static_assert(sizeof(RGBQUAD) == 4 && sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPFILEHEADER) == 14);
// Also catches a wrong character size: LOGFONTW is 28 bytes plus 32 characters, 92 with a 2-byte
// WCHAR but 156 with a 4-byte one. TEXTMETRICW holds 57 bytes, padded to 60.
static_assert(sizeof(LOGFONTW) == 92 && sizeof(TEXTMETRICW) == 60 && sizeof(LOGPEN) == 16);
// The published layouts, x86 and x64 (ORV_LAYOUT, windef.h).
static_assert(sizeof(BITMAP) == ORV_LAYOUT(24, 32) && offsetof(BITMAP, bmPlanes) == 16);
static_assert(offsetof(BITMAP, bmBits) == ORV_LAYOUT(20, 24));
// On x64 the three masks end at byte 84, so dshSection is padded to 88, dsOffset follows at 96,
// and the 100 bytes round up to 104. On x86 there are no gaps: 24 + 40 + 12 = 76, then 80 and 84.
static_assert(sizeof(DIBSECTION) == ORV_LAYOUT(84, 104) && offsetof(DIBSECTION, dsBmih) == ORV_LAYOUT(24, 32));
static_assert(offsetof(DIBSECTION, dshSection) == ORV_LAYOUT(76, 88) && offsetof(DIBSECTION, dsOffset) == ORV_LAYOUT(80, 96));
static_assert(sizeof(LOGBRUSH) == ORV_LAYOUT(12, 16) && offsetof(LOGBRUSH, lbHatch) == 8);

// ---- Constants ----------------------------------------------------------

// Object types (GetObjectType, GetCurrentObject).
#define OBJ_PEN 1
// The numbers are fixed by the Windows interface and have gaps (4 and 9 are not named here), so do
// not renumber them.
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
// Stock number 9 is unused, so a loop over the stock objects has to allow for a gap between
// NULL_PEN and this one.
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
// Takes its colour from the DC, as set with SetDCBrushColor; DC_PEN does the same with
// SetDCPenColor.
#define DC_BRUSH 18
#define DC_PEN 19

// Brush styles.
#define BS_SOLID 0
// Paints nothing. A blit whose raster operation needs the brush returns TRUE without touching a
// pixel when this style is selected.
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
// Keeps the low four bits, which hold the style; compare the masked value with the PS_ names.
#define PS_STYLE_MASK 0x0000000F

// Background modes.
#define TRANSPARENT 1
// Both modes are nonzero, which leaves 0 free for SetBkMode to report failure.
#define OPAQUE 2

// Text alignment.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
// Contains the TA_RIGHT bit (6 = 4 | 2), as TA_BASELINE contains TA_BOTTOM (24 = 16 | 8). Mask the
// whole group first and then compare: (align & 6) == 2 means right, while align & 2 is also true
// for centred text.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define GDI_ERROR (0xFFFFFFFFL)
// The top byte is set, so it cannot be mistaken for an RGB colour; white is 0x00FFFFFF. GetPixel
// returns it for a point outside the clip.
#define CLR_INVALID 0xFFFFFFFF

// ExtTextOut options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// Binary raster operations (SetROP2).
#define R2_BLACK 1
// The code minus 1 is a truth table whose bit number is pen * 2 + destination. R2_COPYPEN is 13,
// and 12 is binary 1100: the result is 1 exactly where the pen bit is 1.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Ternary raster operations.
#define SRCCOPY 0x00CC0020UL
// Bits 16 to 23 hold a truth table whose bit number is pattern * 4 + source * 2 + destination.
// 0xEE, binary 11101110, is 0 just at bits 0 and 4, where source and destination are both 0: an OR
// of the two.
#define SRCPAINT 0x00EE0086UL
#define SRCAND 0x008800C6UL
#define SRCINVERT 0x00660046UL
#define SRCERASE 0x00440328UL
#define NOTSRCCOPY 0x00330008UL
#define NOTSRCERASE 0x001100A6UL
#define MERGECOPY 0x00C000CAUL
#define MERGEPAINT 0x00BB0226UL
// 0xF0 repeats the same bits for source 0 and 1, so no source DC is needed and PatBlt accepts it.
// PATPAINT (0xFB) does depend on the source, and PatBlt refuses it.
#define PATCOPY 0x00F00021UL
#define PATPAINT 0x00FB0A09UL
#define PATINVERT 0x005A0049UL
// This code, BLACKNESS and WHITENESS depend on neither pattern nor source, so they work even with
// a hollow brush selected.
#define DSTINVERT 0x00550009UL
#define BLACKNESS 0x00000042UL
#define WHITENESS 0x00FF0062UL

// Stretch modes.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
// Averages source pixels when a StretchBlt shrinks in at least one direction. Otherwise the blit
// takes one source pixel per destination pixel, as in the other modes.
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

// Bitmap compression and colour table use.
#define BI_RGB 0L
// The names from here to BI_BITFIELDS exist for reading headers; CreateDIBSection accepts BI_RGB
// alone.
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
// CreateDIBSection refuses this usage and takes DIB_RGB_COLORS.
#define DIB_PAL_COLORS 1

// Regions.
#define ERROR 0
// A macro with a very common name: an enumerator or constant called ERROR in code that includes
// this header is replaced by 0 and fails to compile.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
// The order of the sources matters here: the result is the first region minus the second.
#define RGN_DIFF 4
// Copies the first source; CombineRgn does not use the second.
#define RGN_COPY 5

// Font weights, character sets, precisions, qualities, pitch and families.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
// The families are shifted past the pitch bits so that both fit in one byte: FF_SWISS |
// VARIABLE_PITCH is 0x20 | 0x02 = 0x22.
#define FF_DONTCARE (0 << 4)
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)
#define FF_SCRIPT (4 << 4)
#define FF_DECORATIVE (5 << 4)
// Reads backwards: in tmPitchAndFamily this bit is set for a variable-pitch font and clear for a
// fixed-pitch one.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

// Device capabilities.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define LOGPIXELSX 88
// Used to turn points into a font height: 9 points at 96 dots per inch are 9 * 96 / 72 = 12
// pixels, passed as -12 to ask for character height.
#define LOGPIXELSY 90

// ---- Device contexts ----------------------------------------------------

ORV_PLATFORM_API HDC WINAPI CreateCompatibleDC(HDC hdc);
ORV_PLATFORM_API BOOL WINAPI DeleteDC(HDC hdc);
ORV_PLATFORM_API int WINAPI SaveDC(HDC hdc);
// A negative nSavedDC counts back from the latest SaveDC, so -1 undoes the last one; a positive
// value is what SaveDC returned.
ORV_PLATFORM_API BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
ORV_PLATFORM_API int WINAPI GetDeviceCaps(HDC hdc, int index);
// Returns the object that was selected before. Keep it and select it back before deleting the new
// one.
ORV_PLATFORM_API HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
ORV_PLATFORM_API HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
ORV_PLATFORM_API BOOL WINAPI DeleteObject(HGDIOBJ ho);
ORV_PLATFORM_API int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv);
ORV_PLATFORM_API DWORD WINAPI GetObjectType(HGDIOBJ h);
ORV_PLATFORM_API HGDIOBJ WINAPI GetStockObject(int i);

ORV_PLATFORM_API COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
ORV_PLATFORM_API COLORREF WINAPI GetTextColor(HDC hdc);
ORV_PLATFORM_API COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
ORV_PLATFORM_API COLORREF WINAPI GetBkColor(HDC hdc);
ORV_PLATFORM_API int WINAPI SetBkMode(HDC hdc, int mode);
ORV_PLATFORM_API int WINAPI GetBkMode(HDC hdc);
ORV_PLATFORM_API UINT WINAPI SetTextAlign(HDC hdc, UINT align);
ORV_PLATFORM_API UINT WINAPI GetTextAlign(HDC hdc);
ORV_PLATFORM_API int WINAPI SetROP2(HDC hdc, int rop2);
ORV_PLATFORM_API int WINAPI GetROP2(HDC hdc);
ORV_PLATFORM_API int WINAPI SetStretchBltMode(HDC hdc, int mode);
ORV_PLATFORM_API int WINAPI GetStretchBltMode(HDC hdc);
ORV_PLATFORM_API COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color);
ORV_PLATFORM_API COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color);
ORV_PLATFORM_API BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
ORV_PLATFORM_API BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
ORV_PLATFORM_API BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
ORV_PLATFORM_API BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
ORV_PLATFORM_API BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
ORV_PLATFORM_API BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint);

// ---- Bitmaps ------------------------------------------------------------

ORV_PLATFORM_API HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
// Accepts one plane at 24 or 32 bits per pixel and fails with ERROR_INVALID_PARAMETER for the
// rest, monochrome included.
ORV_PLATFORM_API HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                                             const void* lpBits);
// The address stored in ppvBits points into the bitmap's own storage, so it must not be freed and
// is not to be used after the bitmap is deleted.
ORV_PLATFORM_API HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                                 HANDLE hSection, DWORD offset);
ORV_PLATFORM_API COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
ORV_PLATFORM_API COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
ORV_PLATFORM_API BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
ORV_PLATFORM_API BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// Extents may be negative. The image is mirrored in a direction when the signs of the destination
// and source extents differ there.
ORV_PLATFORM_API BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                                        int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);

// ---- Brushes and pens ---------------------------------------------------

ORV_PLATFORM_API HBRUSH WINAPI CreateSolidBrush(COLORREF color);
ORV_PLATFORM_API HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm);
ORV_PLATFORM_API HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush);
ORV_PLATFORM_API HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);

// ---- Drawing ------------------------------------------------------------

ORV_PLATFORM_API BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
// The end point itself is not drawn, so joined segments do not paint their shared pixel twice.
ORV_PLATFORM_API BOOL WINAPI LineTo(HDC hdc, int x, int y);
ORV_PLATFORM_API BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt);
ORV_PLATFORM_API BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
ORV_PLATFORM_API BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
ORV_PLATFORM_API BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);

// ---- Regions and clipping -----------------------------------------------

ORV_PLATFORM_API HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2);
ORV_PLATFORM_API HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect);
ORV_PLATFORM_API BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
// hrgnDst must be an existing region, which is overwritten; it may be the same as one of the
// sources.
ORV_PLATFORM_API int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
ORV_PLATFORM_API int WINAPI OffsetRgn(HRGN hrgn, int x, int y);
ORV_PLATFORM_API int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc);
ORV_PLATFORM_API BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y);
ORV_PLATFORM_API BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
// A null hrgn removes the clip region.
ORV_PLATFORM_API int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
ORV_PLATFORM_API int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
ORV_PLATFORM_API int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
ORV_PLATFORM_API int WINAPI GetClipBox(HDC hdc, LPRECT lprect);

// ---- Fonts and text -----------------------------------------------------

ORV_PLATFORM_API HFONT WINAPI CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                                          DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                                          DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                                          DWORD iPitchAndFamily, LPCWSTR pszFaceName);
// The sign of lfHeight matters: positive asks for the cell height, negative for the character
// height without internal leading.
ORV_PLATFORM_API HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf);
ORV_PLATFORM_API BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm);
ORV_PLATFORM_API int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName);
ORV_PLATFORM_API BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
ORV_PLATFORM_API BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent,
                                                   LPINT lpnFit, LPINT lpnDx, LPSIZE lpSize);
ORV_PLATFORM_API BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
// lpDx, when given, holds the advance for each character in place of the font's own widths.
ORV_PLATFORM_API BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString,
                                         UINT c, const INT* lpDx);

}  // extern "C"

#include "gdi_user_drawing.h"
