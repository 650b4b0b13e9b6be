// comctl32 of the platform layer: property sheets and the common controls the
// pages use (trackbar, list view in report view, header, progress bar) with
// their messages, notifications and custom-draw stages. x64 layouts.
#pragma once

#include "winuser.h"

// --- Common notifications and custom draw ------------------------------------------
#define NM_FIRST 0U
// These codes are unsigned and count down from zero, so they wrap: NM_OUTOFMEMORY is 0xFFFFFFFF
// and NM_CUSTOMDRAW is 0xFFFFFFF4. Compare them with the unsigned code of an NMHDR. Each control
// family starts its own range further down (LVN_FIRST, PSN_FIRST, HDN_FIRST), and a new code must
// not land in a neighbour's range.
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)
#define NM_HOVER (NM_FIRST - 13)
#define NM_RELEASEDCAPTURE (NM_FIRST - 16)

// The low values are an enumeration, not bits: CDDS_PREERASE (3) equals CDDS_PREPAINT |
// CDDS_POSTPAINT, so a stage has to be compared as a whole.
#define CDDS_PREPAINT 0x00000001
#define CDDS_POSTPAINT 0x00000002
#define CDDS_PREERASE 0x00000003
#define CDDS_POSTERASE 0x00000004
// A flag added to a stage to say that it concerns one item, so CDDS_ITEMPREPAINT is 0x00010001.
#define CDDS_ITEM 0x00010000
#define CDDS_ITEMPREPAINT (CDDS_ITEM | CDDS_PREPAINT)
#define CDDS_ITEMPOSTPAINT (CDDS_ITEM | CDDS_POSTPAINT)
#define CDDS_ITEMPREERASE (CDDS_ITEM | CDDS_PREERASE)
#define CDDS_ITEMPOSTERASE (CDDS_ITEM | CDDS_POSTERASE)
// Combined with an item stage for a list view cell: CDDS_SUBITEM | CDDS_ITEMPREPAINT is
// 0x00030001. A switch that handles just CDDS_ITEMPREPAINT does not match it.
#define CDDS_SUBITEM 0x00020000

// CDRF values are the answer to a custom-draw notification. They are separate bits and may be
// joined, for example CDRF_NEWFONT | CDRF_NOTIFYSUBITEMDRAW.
#define CDRF_DODEFAULT 0x00000000
#define CDRF_NEWFONT 0x00000002
#define CDRF_SKIPDEFAULT 0x00000004
#define CDRF_DOERASE 0x00000008
#define CDRF_NOTIFYPOSTPAINT 0x00000010
#define CDRF_NOTIFYITEMDRAW 0x00000020
// Same value as CDRF_NOTIFYITEMDRAW; the stage being answered decides the meaning. Returned for
// CDDS_PREPAINT it asks for item stages, returned for CDDS_ITEMPREPAINT it asks for subitem
// stages.
#define CDRF_NOTIFYSUBITEMDRAW 0x00000020
#define CDRF_NOTIFYPOSTERASE 0x00000040
#define CDRF_SKIPPOSTPAINT 0x00000100

#define CDIS_SELECTED 0x0001
#define CDIS_GRAYED 0x0002
#define CDIS_DISABLED 0x0004
#define CDIS_CHECKED 0x0008
#define CDIS_FOCUS 0x0010
#define CDIS_DEFAULT 0x0020
#define CDIS_HOT 0x0040
#define CDIS_MARKED 0x0080
#define CDIS_INDETERMINATE 0x0100

// The NMHDR comes first, so the lParam of WM_NOTIFY can be read as an NMHDR and, once the code is
// known to be NM_CUSTOMDRAW, cast to this type. Moving hdr would break that cast.
struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};
using LPNMCUSTOMDRAW = NMCUSTOMDRAW*;

// Extends NMCUSTOMDRAW by placing it first, so the same pointer serves both types. The handler
// writes clrText and clrTextBk to recolour an item or cell; iSubItem has meaning at the subitem
// stages.
struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iSubItem;
};
using LPNMLVCUSTOMDRAW = NMLVCUSTOMDRAW*;

// CLR_NONE and CLR_DEFAULT have a non-zero top byte, which a plain 0x00BBGGRR colour never has, so
// they cannot collide with a real COLORREF.
#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L
#define CCM_FIRST 0x2000
// The CCM range lies well above the WM_USER messages, so this number can be shared by several
// control classes without clashing with their private ones; PBM_SETBKCOLOR is an alias of it.
#define CCM_SETBKCOLOR (CCM_FIRST + 1)

#define ODT_HEADER 100
#define ODT_TAB 101
#define ODT_LISTVIEW 102

// The caller sets dwSize to sizeof(INITCOMMONCONTROLSEX) and dwICC to a union of the ICC bits
// below.
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_PROGRESS_CLASS 0x00000020
// Covers the list view, bar, tab and progress bits above, since 0x01, 0x04, 0x08 and 0x20 all lie
// within 0xFF. ICC_STANDARD_CLASSES (0x4000) lies outside and has to be added separately.
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_STANDARD_CLASSES 0x00004000

// --- Trackbar -------------------------------------------------------------------------
#define TRACKBAR_CLASSW u"msctls_trackbar32"
#define TBS_AUTOTICKS 0x0001
#define TBS_VERT 0x0002
// TBS_HORZ, TBS_BOTTOM and TBS_RIGHT are zero, so they cannot be tested with a bitwise and; they
// hold when the opposite bit is absent. TBS_TOP and TBS_LEFT share 0x0004, and TBS_VERT tells
// which of the two is meant.
#define TBS_HORZ 0x0000
#define TBS_TOP 0x0004
#define TBS_BOTTOM 0x0000
#define TBS_LEFT 0x0004
#define TBS_RIGHT 0x0000
#define TBS_BOTH 0x0008
#define TBS_NOTICKS 0x0010
#define TBS_ENABLESELRANGE 0x0020
#define TBS_FIXEDLENGTH 0x0040
#define TBS_NOTHUMB 0x0080
#define TBS_TOOLTIPS 0x0100
#define TBS_REVERSED 0x0200
#define TBS_DOWNISLEFT 0x0400

// Messages from WM_USER up are private to a window class, and the numbers repeat between controls:
// TBM_GETRANGEMIN and PBM_SETRANGE are both WM_USER + 1. Sent to the wrong kind of window, a
// message is taken for another one.
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_GETTIC (WM_USER + 3)
#define TBM_SETTIC (WM_USER + 4)
#define TBM_SETPOS (WM_USER + 5)
// Packs both limits into lParam, minimum in the low word and maximum in the high word, so they are
// limited to 16 bits. TBM_SETRANGEMIN and TBM_SETRANGEMAX carry one full value each.
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_CLEARTICS (WM_USER + 9)
#define TBM_GETNUMTICS (WM_USER + 16)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
#define TBM_GETTHUMBRECT (WM_USER + 25)
#define TBM_GETCHANNELRECT (WM_USER + 26)
#define TBM_SETTHUMBLENGTH (WM_USER + 27)
#define TBM_GETTHUMBLENGTH (WM_USER + 28)

// The trackbar reports movement through WM_HSCROLL or WM_VSCROLL, with one of these codes in the
// low word of wParam. The high word holds a position just for TB_THUMBPOSITION and TB_THUMBTRACK;
// for the others ask with TBM_GETPOS.
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// Part numbers found in dwItemSpec when a trackbar sends NM_CUSTOMDRAW. TBCD_CHANNEL (3) equals
// TBCD_TICS | TBCD_THUMB, so compare for equality instead of testing bits.
#define TBCD_TICS 0x0001
#define TBCD_THUMB 0x0002
#define TBCD_CHANNEL 0x0003

// --- Progress bar -----------------------------------------------------------------------
#define PROGRESS_CLASSW u"msctls_progress32"
#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
// Takes the limits as two full integers in wParam and lParam, where PBM_SETRANGE packs them as
// 16-bit words into lParam. A range such as 0 to 100000 needs this form.
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9)
#define PBM_SETBKCOLOR CCM_SETBKCOLOR

// Filled by PBM_GETRANGE when its lParam points here. The message's own result carries one limit,
// so this is the way to get both at once.
struct PBRANGE {
    int iLow;
    int iHigh;
};
using PPBRANGE = PBRANGE*;

// --- Header -----------------------------------------------------------------------------
#define WC_HEADERW u"SysHeader32"
#define HDS_HORZ 0x0000
#define HDS_BUTTONS 0x0002
#define HDS_HIDDEN 0x0008
#define HDS_FULLDRAG 0x0080

#define HDI_WIDTH 0x0001
// Shares the bit of HDI_WIDTH because both refer to the one member cxy.
#define HDI_HEIGHT HDI_WIDTH
#define HDI_TEXT 0x0002
#define HDI_FORMAT 0x0004
#define HDI_LPARAM 0x0008
#define HDI_BITMAP 0x0010
#define HDI_IMAGE 0x0020
#define HDI_ORDER 0x0080

#define HDF_LEFT 0x0000
#define HDF_RIGHT 0x0001
#define HDF_CENTER 0x0002
// Alignment is a two-bit field, not a set of flags. Mask fmt with this before comparing, and clear
// these bits before setting another alignment, or HDF_RIGHT and HDF_CENTER would merge into 3.
#define HDF_JUSTIFYMASK 0x0003
#define HDF_STRING 0x4000
#define HDF_OWNERDRAW 0x8000

// The HDI bits in mask say which members are meant; the rest are ignored on a set and left alone
// on a get. To read text, the caller supplies pszText and puts its capacity in characters in
// cchTextMax.
struct HDITEMW {
    UINT mask;
    int cxy;
    LPWSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
    UINT type;
    void* pvFilter;
    UINT state;
};
using LPHDITEMW = HDITEMW*;

// Exchange for HDM_LAYOUT: prc is the area the parent offers, and pwpos receives the place the
// header should take. Both pointers belong to the caller, who then applies the position and uses
// the reduced rectangle.
struct HDLAYOUT {
    RECT* prc;
    WINDOWPOS* pwpos;
};
using LPHDLAYOUT = HDLAYOUT*;

#define HDM_FIRST 0x1200
#define HDM_GETITEMCOUNT (HDM_FIRST + 0)
#define HDM_DELETEITEM (HDM_FIRST + 2)
#define HDM_LAYOUT (HDM_FIRST + 5)
#define HDM_GETITEMRECT (HDM_FIRST + 7)
#define HDM_INSERTITEMW (HDM_FIRST + 10)
#define HDM_GETITEMW (HDM_FIRST + 11)
#define HDM_SETITEMW (HDM_FIRST + 12)
#define HDM_ORDERTOINDEX (HDM_FIRST + 15)

// Unsigned wraparound gives 0xFFFFFED4, that is -300, and HDN_ITEMCHANGINGW is -320. The W codes
// go with NMHEADERW and its wide HDITEMW.
#define HDN_FIRST (0U - 300U)
#define HDN_ITEMCHANGINGW (HDN_FIRST - 20)
#define HDN_ITEMCHANGEDW (HDN_FIRST - 21)
#define HDN_ITEMCLICKW (HDN_FIRST - 22)
#define HDN_BEGINTRACKW (HDN_FIRST - 26)
#define HDN_ENDTRACKW (HDN_FIRST - 27)
#define HDN_TRACKW (HDN_FIRST - 28)

// pitem may be null for notifications that carry no item data, so check it, and then its mask,
// before reading a member.
struct NMHEADERW {
    NMHDR hdr;
    int iItem;
    int iButton;
    HDITEMW* pitem;
};
using LPNMHEADERW = NMHEADERW*;

// --- List view -----------------------------------------------------------------------------
#define WC_LISTVIEWW u"SysListView32"
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
// The view is a number in the low two bits: LVS_LIST (3) is LVS_REPORT | LVS_SMALLICON. Test for
// report view with (style & LVS_TYPEMASK) == LVS_REPORT, since a plain bit test would accept list
// view too.
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_NOLABELWRAP 0x0080
#define LVS_AUTOARRANGE 0x0100
#define LVS_EDITLABELS 0x0200
#define LVS_OWNERDRAWFIXED 0x0400
#define LVS_ALIGNLEFT 0x0800
#define LVS_OWNERDATA 0x1000
#define LVS_NOSCROLL 0x2000
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000

// Extended list view styles are not window styles: they travel through
// LVM_SETEXTENDEDLISTVIEWSTYLE, whose wParam is a mask of the bits to change, with zero meaning
// all of them.
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_FULLROWSELECT 0x00000020

#define LVIF_TEXT 0x00000001
#define LVIF_IMAGE 0x00000002
#define LVIF_PARAM 0x00000004
#define LVIF_STATE 0x00000008
#define LVIF_INDENT 0x00000010

#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_CUT 0x0004
#define LVIS_DROPHILITED 0x0008
// Bits 12 to 15 hold a one-based state image index, so image 2 is stored as 0x2000 and zero means
// no state image.
#define LVIS_STATEIMAGEMASK 0xF000

#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002

#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003

// For LVM_GETITEMRECT the chosen LVIR code is passed in the left member of the RECT, which the
// answer then overwrites. It must be set again before each call.
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008
// Evaluates to 0x000E, so one test of flags against it tells a hit on an item from LVHT_NOWHERE
// (0x0001).
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)

// mask selects the members in use, while stateMask selects the bits of state. Deselecting an item
// therefore takes state 0 with stateMask LVIS_SELECTED; the focus bit then stays as it was.
// iSubItem 0 is the item itself, and columns beyond it count from 1.
struct LVITEMW {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
    int iGroupId;
    UINT cColumns;
    UINT* puColumns;
    int* piColFmt;
    int iGroup;
};
using LPLVITEMW = LVITEMW*;

struct LVCOLUMNW {
    UINT mask;
    int fmt;
    int cx;
    LPWSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
    int cxMin;
    int cxDefault;
    int cxIdeal;
};
using LPLVCOLUMNW = LVCOLUMNW*;

// A change is a selection change when uChanged has LVIF_STATE and LVIS_SELECTED differs between
// uOldState and uNewState. iItem is -1 when the change applies to all items.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;

// The caller fills pt in client coordinates; the control writes flags and iItem, with -1 for no
// item. iSubItem is filled by LVM_SUBITEMHITTEST.
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
    int iGroup;
};
using LPLVHITTESTINFO = LVHITTESTINFO*;

#define LVM_FIRST 0x1000
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
// The search begins after the item in wParam, so start with -1 to include item 0, and feed each
// result back in until -1 returns.
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_UPDATE (LVM_FIRST + 42)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETSUBITEMRECT (LVM_FIRST + 56)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_GETSELECTIONMARK (LVM_FIRST + 66)
#define LVM_SETSELECTIONMARK (LVM_FIRST + 67)
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
#define LVM_GETCOLUMNW (LVM_FIRST + 95)
#define LVM_SETCOLUMNW (LVM_FIRST + 96)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVM_GETITEMTEXTW (LVM_FIRST + 115)
#define LVM_SETITEMTEXTW (LVM_FIRST + 116)

// Wraps to 0xFFFFFF9C (-100), which makes LVN_ITEMCHANGED 0xFFFFFF9B.
#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_KEYDOWN (LVN_FIRST - 55)

// --- Property sheets ---------------------------------------------------------------------
struct _PSP;
using HPROPSHEETPAGE = _PSP*;
// Declared ahead of its definition because the callback type below takes a pointer to it, while
// the structure itself holds such a callback.
struct PROPSHEETPAGEW;
using LPFNPSPCALLBACKW = UINT(CALLBACK*)(HWND hwnd, UINT uMsg, PROPSHEETPAGEW* ppsp);
using PFNPROPSHEETCALLBACK = int(CALLBACK*)(HWND hwndDlg, UINT uMsg, LPARAM lParam);

#define PSP_DEFAULT 0x00000000
// Several PSP flags select a union member or switch on a field: this one selects pResource over
// pszTemplate, PSP_USEHICON and PSP_USEICONID choose between hIcon and pszIcon, and
// PSP_USECALLBACK and PSP_USEREFPARENT enable pfnCallback and pcRefParent.
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USEHICON 0x00000002
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008
#define PSP_RTLREADING 0x00000010
#define PSP_HASHELP 0x00000020
#define PSP_USEREFPARENT 0x00000040
#define PSP_USECALLBACK 0x00000080
#define PSP_PREMATURE 0x00000400

#define PSPCB_ADDREF 0
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

// The page description as the system hands it over: the members through
// hActCtx on x64 (96 bytes), through pszHeaderSubTitle on x86 (48 bytes).
// Earlier, shorter sizes are accepted by dwSize.
struct PROPSHEETPAGEW {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCWSTR pszTemplate;
        const void* pResource;
    };
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKW pfnCallback;
    UINT* pcRefParent;
    LPCWSTR pszHeaderTitle;
    LPCWSTR pszHeaderSubTitle;
#if UINTPTR_MAX > 0xFFFFFFFFu
    HANDLE hActCtx;  // the 32-bit layout has no activation context: it ends with the subtitle
#endif
};
using LPPROPSHEETPAGEW = PROPSHEETPAGEW*;
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;
// Size of the shortest form, ending right after pcRefParent: 36 + 4 = 40 bytes on x86 and 64 + 8 =
// 72 on x64. With this dwSize the header titles and hActCtx are not present and must not be read.
#define PROPSHEETPAGEW_V1_SIZE (offsetof(PROPSHEETPAGEW, pcRefParent) + sizeof(UINT*))

#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_USEICONID 0x00000004
// Selects ppsp, an array of page descriptions, in the header's union; without it the union holds
// phpage, an array of page handles. PSH_USEPSTARTPAGE likewise selects pStartPage over nStartPage.
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400
#define PSH_NOCONTEXTHELP 0x02000000

#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2

struct PROPSHEETHEADERW {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszCaption;
    UINT nPages;
    union {
        UINT nStartPage;
        LPCWSTR pStartPage;
    };
    union {
        LPCPROPSHEETPAGEW ppsp;
        HPROPSHEETPAGE* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
    union {
        HBITMAP hbmWatermark;
        LPCWSTR pszbmWatermark;
    };
    HPALETTE hplWatermark;
    union {
        HBITMAP hbmHeader;
        LPCWSTR pszbmHeader;
    };
};
using LPPROPSHEETHEADERW = PROPSHEETHEADERW*;
using LPCPROPSHEETHEADERW = const PROPSHEETHEADERW*;
// The form that ends after pfnCallback, 40 bytes on x86 and 72 on x64; the watermark and header
// bitmap members lie beyond it.
#define PROPSHEETHEADERW_V1_SIZE (offsetof(PROPSHEETHEADERW, pfnCallback) + sizeof(PFNPROPSHEETCALLBACK))

// For PSN_APPLY a non-zero lParam means the sheet is closing through OK, while zero means Apply.
struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
};
using LPPSHNOTIFY = PSHNOTIFY*;

#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)

// A page answers PSN_APPLY through DWLP_MSGRESULT, the dialog procedure itself returning TRUE.
// Either invalid value stops the apply.
#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_ADDPAGE (WM_USER + 103)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_RESTARTWINDOWS (WM_USER + 105)
#define PSM_REBOOTSYSTEM (WM_USER + 106)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_SETTITLEW (WM_USER + 120)

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

#define ID_APPLY_NOW 0x3021
#define ID_PSRESTARTWINDOWS 0x2
// Evaluates to 3 and so contains the restart bit. Check for this value first, because a bit test
// for ID_PSRESTARTWINDOWS matches both results.
#define ID_PSREBOOTSYSTEM (ID_PSRESTARTWINDOWS | 0x1)

// The published layouts, x86 and x64 (ORV_LAYOUT, windef.h).
static_assert(sizeof(NMCUSTOMDRAW) == ORV_LAYOUT(48, 80));
static_assert(offsetof(NMCUSTOMDRAW, dwDrawStage) == ORV_LAYOUT(12, 24) && offsetof(NMCUSTOMDRAW, hdc) == ORV_LAYOUT(16, 32));
static_assert(offsetof(NMCUSTOMDRAW, rc) == ORV_LAYOUT(20, 40) && offsetof(NMCUSTOMDRAW, dwItemSpec) == ORV_LAYOUT(36, 56));
static_assert(offsetof(NMCUSTOMDRAW, uItemState) == ORV_LAYOUT(40, 64));
static_assert(offsetof(NMCUSTOMDRAW, lItemlParam) == ORV_LAYOUT(44, 72));
static_assert(sizeof(NMLVCUSTOMDRAW) == ORV_LAYOUT(60, 96));
// On x64 iSubItem ends at 92 and the structure is padded to 96, because the embedded NMCUSTOMDRAW
// needs 8-byte alignment.
static_assert(offsetof(NMLVCUSTOMDRAW, clrText) == ORV_LAYOUT(48, 80) && offsetof(NMLVCUSTOMDRAW, iSubItem) == ORV_LAYOUT(56, 88));

static_assert(sizeof(NMLISTVIEW) == ORV_LAYOUT(44, 64));
static_assert(offsetof(NMLISTVIEW, iItem) == ORV_LAYOUT(12, 24) && offsetof(NMLISTVIEW, uChanged) == ORV_LAYOUT(28, 40));
// POINT aligns to 4 bytes, so on x64 ptAction follows uChanged directly at 44 and ends at 52; four
// bytes of padding then bring lParam to 56.
static_assert(offsetof(NMLISTVIEW, ptAction) == ORV_LAYOUT(32, 44) && offsetof(NMLISTVIEW, lParam) == ORV_LAYOUT(40, 56));

static_assert(sizeof(LVITEMW) == ORV_LAYOUT(60, 88));
static_assert(offsetof(LVITEMW, pszText) == ORV_LAYOUT(20, 24) && offsetof(LVITEMW, cchTextMax) == ORV_LAYOUT(24, 32));
static_assert(offsetof(LVITEMW, lParam) == ORV_LAYOUT(32, 40) && offsetof(LVITEMW, iIndent) == ORV_LAYOUT(36, 48));
static_assert(offsetof(LVITEMW, puColumns) == ORV_LAYOUT(48, 64) && offsetof(LVITEMW, iGroup) == ORV_LAYOUT(56, 80));

static_assert(sizeof(LVCOLUMNW) == ORV_LAYOUT(44, 56));
static_assert(offsetof(LVCOLUMNW, pszText) == ORV_LAYOUT(12, 16) && offsetof(LVCOLUMNW, cchTextMax) == ORV_LAYOUT(16, 24));
static_assert(offsetof(LVCOLUMNW, cxIdeal) == ORV_LAYOUT(40, 48));

static_assert(sizeof(HDITEMW) == ORV_LAYOUT(48, 72));
static_assert(offsetof(HDITEMW, pszText) == 8 && offsetof(HDITEMW, hbm) == ORV_LAYOUT(12, 16));
static_assert(offsetof(HDITEMW, fmt) == ORV_LAYOUT(20, 28) && offsetof(HDITEMW, lParam) == ORV_LAYOUT(24, 32));
static_assert(offsetof(HDITEMW, iOrder) == ORV_LAYOUT(32, 44) && offsetof(HDITEMW, pvFilter) == ORV_LAYOUT(40, 56));
static_assert(offsetof(HDITEMW, state) == ORV_LAYOUT(44, 64));
static_assert(sizeof(HDLAYOUT) == ORV_LAYOUT(8, 16));
static_assert(sizeof(NMHEADERW) == ORV_LAYOUT(24, 40));
static_assert(offsetof(NMHEADERW, iItem) == ORV_LAYOUT(12, 24) && offsetof(NMHEADERW, pitem) == ORV_LAYOUT(20, 32));

static_assert(sizeof(PROPSHEETPAGEW) == ORV_LAYOUT(48, 96));
// Two DWORDs precede hInstance, which puts it at 8 in both layouts; the offsets diverge from the
// next member on.
static_assert(offsetof(PROPSHEETPAGEW, hInstance) == 8);
static_assert(offsetof(PROPSHEETPAGEW, pszTemplate) == ORV_LAYOUT(12, 16));
static_assert(offsetof(PROPSHEETPAGEW, hIcon) == ORV_LAYOUT(16, 24));
static_assert(offsetof(PROPSHEETPAGEW, pszTitle) == ORV_LAYOUT(20, 32));
static_assert(offsetof(PROPSHEETPAGEW, pfnDlgProc) == ORV_LAYOUT(24, 40));
static_assert(offsetof(PROPSHEETPAGEW, lParam) == ORV_LAYOUT(28, 48));
static_assert(offsetof(PROPSHEETPAGEW, pfnCallback) == ORV_LAYOUT(32, 56));
static_assert(offsetof(PROPSHEETPAGEW, pcRefParent) == ORV_LAYOUT(36, 64));
static_assert(offsetof(PROPSHEETPAGEW, pszHeaderTitle) == ORV_LAYOUT(40, 72));
static_assert(offsetof(PROPSHEETPAGEW, pszHeaderSubTitle) == ORV_LAYOUT(44, 80));
static_assert(PROPSHEETPAGEW_V1_SIZE == ORV_LAYOUT(40, 72));

static_assert(sizeof(PROPSHEETHEADERW) == ORV_LAYOUT(52, 96));
static_assert(offsetof(PROPSHEETHEADERW, hwndParent) == 8 && offsetof(PROPSHEETHEADERW, hInstance) == ORV_LAYOUT(12, 16));
static_assert(offsetof(PROPSHEETHEADERW, pszCaption) == ORV_LAYOUT(20, 32) && offsetof(PROPSHEETHEADERW, nPages) == ORV_LAYOUT(24, 40));
// The start page union holds a pointer, so on x64 it aligns to 8: nPages ends at 44 and the union
// begins at 48.
static_assert(offsetof(PROPSHEETHEADERW, nStartPage) == ORV_LAYOUT(28, 48) && offsetof(PROPSHEETHEADERW, ppsp) == ORV_LAYOUT(32, 56));
static_assert(offsetof(PROPSHEETHEADERW, pfnCallback) == ORV_LAYOUT(36, 64));
static_assert(offsetof(PROPSHEETHEADERW, hbmHeader) == ORV_LAYOUT(48, 88));
static_assert(PROPSHEETHEADERW_V1_SIZE == ORV_LAYOUT(40, 72));

static_assert(sizeof(PSHNOTIFY) == ORV_LAYOUT(16, 32) && offsetof(PSHNOTIFY, lParam) == ORV_LAYOUT(12, 24));

extern "C" {

ORV_PLATFORM_API void WINAPI InitCommonControls();
ORV_PLATFORM_API BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
ORV_PLATFORM_API BOOL WINAPI _TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);

ORV_PLATFORM_API HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW constPropSheetPagePointer);
// Meant for pages that were created but never given to a sheet; a sheet destroys the pages it took
// over.
ORV_PLATFORM_API BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE hPSPage);
// INT_PTR because the result may be a window handle, as it is for a PSH_MODELESS sheet; storing it
// in an int would cut it on x64.
ORV_PLATFORM_API INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW lppsph);

}  // extern "C"

#define PropSheet_Changed(hDlg, hwnd) SendMessageW(hDlg, PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0)
#define PropSheet_UnChanged(hDlg, hwnd) SendMessageW(hDlg, PSM_UNCHANGED, reinterpret_cast<WPARAM>(hwnd), 0)
// Posts where the neighbouring macros send, so it returns before the button is handled. A page can
// thus press a button from its own handler without the sheet acting beneath it.
#define PropSheet_PressButton(hDlg, iButton) PostMessageW(hDlg, PSM_PRESSBUTTON, static_cast<WPARAM>(iButton), 0)
// The index goes into wParam and the page handle into lParam, the reverse of the macro's argument
// order. Pass nullptr as hpage to select by index.
#define PropSheet_SetCurSel(hDlg, hpage, index) \
    SendMessageW(hDlg, PSM_SETCURSEL, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(hpage))
#define PropSheet_GetCurrentPageHwnd(hDlg) reinterpret_cast<HWND>(SendMessageW(hDlg, PSM_GETCURRENTPAGEHWND, 0, 0))
