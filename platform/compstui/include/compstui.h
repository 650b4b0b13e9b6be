// The common property sheet UI (compstui.dll): CommonPropertySheetUIW, the
// PROPSHEETUI_INFO handed to the caller's sheet function with its
// pfnComPropSheet, and the option sheet description (COMPROPSHEETUI, OPTITEM,
// OPTTYPE, OPTPARAM, DLGPAGE). x64 layouts with the published sizes.
#pragma once

#include "commctrl.h"

// Declared ahead of its definition because POPTITEM and the callback types below need the name
// before the layout is known.
struct OPTITEM;
struct CPSUICBPARAM;
using POPTITEM = OPTITEM*;
using PCPSUICBPARAM = CPSUICBPARAM*;
using _CPSUICALLBACK = LONG(CALLBACK*)(PCPSUICBPARAM pCPSUICBParam);
using PFNCOMPROPSHEET = LONG_PTR(CALLBACK*)(HANDLE hComPropSheet, UINT Function, LPARAM lParam1, LPARAM lParam2);

// The sheet function type takes a pointer to this struct, and the struct stores a PFNCOMPROPSHEET,
// so the name comes first and the body follows the option types.
struct PROPSHEETUI_INFO;
using PPROPSHEETUI_INFO = PROPSHEETUI_INFO*;
using PFNPROPSHEETUI = LONG(CALLBACK*)(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);

// --- Option parameters, types and items ----------------------------------------------------
struct OPTPARAM {
    // Must equal sizeof(OPTPARAM), 48 on x64 and 24 on x86. ValidateOptionItems checks it in each
    // of the Count elements of an OPTTYPE, so filling in only the first element is not enough.
    WORD cbSize;
    BYTE Flags;
    BYTE Style;
    LPWSTR pData;
    ULONG_PTR IconID;
    LPARAM lParam;
    ULONG_PTR dwReserved[2];
};
using POPTPARAM = OPTPARAM*;

// Single bits that may be combined; the highest, 0x40, still fits the BYTE Flags of OPTPARAM.
#define OPTPF_HIDE 0x01
#define OPTPF_DISABLED 0x02
#define OPTPF_ICONID_AS_HICON 0x04
#define OPTPF_OVERLAY_WARNING_ICON 0x08
#define OPTPF_OVERLAY_STOP_ICON 0x10
#define OPTPF_OVERLAY_NO_ICON 0x20
#define OPTPF_USE_HDLGTEMPLATE 0x40

// Describes the control behind an OPTITEM. pOptParam points to an array of Count parameters, not
// to a single one.
struct OPTTYPE {
    WORD cbSize;
    BYTE Type;
    BYTE Flags;
    // Has to match Type where the number of states is fixed: 2 for TVOT_2STATES, 3 for
    // TVOT_3STATES. With a count of 0, validation doesn't look at pOptParam.
    WORD Count;
    WORD BegCtrlID;
    POPTPARAM pOptParam;
    WORD Style;
    // Three WORDs fill the gap up to the pointer-sized dwReserved: on x64 they cover offsets 18 to
    // 24, so no hidden padding is needed there.
    WORD wReserved[3];
    ULONG_PTR dwReserved[3];
};
using POPTTYPE = OPTTYPE*;

// The types run without gaps from 0 to 10, which lets ValidateOptionItems test only the upper
// bound, TVOT_NSTATES_EX. A type added after it would be refused until that bound is moved.
#define TVOT_2STATES 0
#define TVOT_3STATES 1
#define TVOT_UDARROW 2
#define TVOT_TRACKBAR 3
#define TVOT_SCROLLBAR 4
#define TVOT_LISTBOX 5
#define TVOT_COMBOBOX 6
#define TVOT_EDITBOX 7
#define TVOT_PUSHBUTTON 8
#define TVOT_CHKBOX 9
#define TVOT_NSTATES_EX 10

#define OPTTF_TYPE_DISABLED 0x01
#define OPTTF_NOSPACE_BEFORE_POSTFIX 0x02

struct OPTITEM {
    WORD cbSize;
    BYTE Level;
    // Zero-based index into COMPROPSHEETUI::pDlgPage. With cDlgPage at 2, the values 0 and 1 pass
    // and 2 gives ERR_CPSUI_INVALID_DLGPAGEIDX.
    BYTE DlgPageIdx;
    DWORD Flags;
    ULONG_PTR UserData;
    LPWSTR pName;
    // Both members start at the same offset, but on x64 Sel covers only four of the eight bytes.
    // Setting Sel doesn't produce a valid pSel, so read the member that fits the item's type.
    union {
        LONG Sel;
        LPWSTR pSel;
    };
    // Two views of one pointer; OPTIF_EXT_IS_EXTPUSH in Flags says that pExtPush is the one meant.
    union {
        void* pExtChkBox;
        void* pExtPush;
    };
    // May be null: validation then skips the type and parameter checks for this item but still
    // checks DlgPageIdx.
    POPTTYPE pOptType;
    DWORD HelpIndex;
    BYTE DMPubID;
    BYTE UserItemID;
    WORD wReserved;
    void* pOIExt;
    ULONG_PTR dwReserved[3];
};

// The bits reach 0x00010000, one past what a WORD holds, so OPTITEM::Flags has to remain a DWORD.
#define OPTIF_COLLAPSE 0x00000001L
#define OPTIF_HIDE 0x00000002L
#define OPTIF_CALLBACK 0x00000004L
#define OPTIF_CHANGED 0x00000008L
#define OPTIF_CHANGEONCE 0x00000010L
#define OPTIF_DISABLED 0x00000020L
#define OPTIF_ECB_CHECKED 0x00000040L
#define OPTIF_EXT_HIDE 0x00000080L
#define OPTIF_EXT_DISABLED 0x00000100L
#define OPTIF_SEL_AS_HICON 0x00000200L
#define OPTIF_EXT_IS_EXTPUSH 0x00000400L
#define OPTIF_NO_GROUPBOX_NAME 0x00000800L
#define OPTIF_OVERLAY_WARNING_ICON 0x00001000L
#define OPTIF_OVERLAY_STOP_ICON 0x00002000L
#define OPTIF_OVERLAY_NO_ICON 0x00004000L
#define OPTIF_INITIAL_TVITEM 0x00008000L
#define OPTIF_HAS_POIEXT 0x00010000L

// DMPUB_FIRST is the start of the range and has the same value as DMPUB_ORIENTATION, so the two
// can't be separate cases of one switch. DMPUB_USER, 100, still fits the BYTE DMPubID.
#define DMPUB_NONE 0
#define DMPUB_FIRST 1
#define DMPUB_ORIENTATION 1
#define DMPUB_SCALE 2
#define DMPUB_COPIES_COLLATE 3
#define DMPUB_DEFSOURCE 4
#define DMPUB_PRINTQUALITY 5
#define DMPUB_COLOR 6
#define DMPUB_DUPLEX 7
#define DMPUB_TTOPTION 8
#define DMPUB_FORMNAME 9
#define DMPUB_ICMMETHOD 10
#define DMPUB_ICMINTENT 11
#define DMPUB_MEDIATYPE 12
#define DMPUB_DITHERTYPE 13
#define DMPUB_USER 100

// --- Custom pages and the sheet description --------------------------------------------------
struct DLGPAGE {
    // Checked for each page while the pages are being made. A mismatch in a later element also
    // undoes the pages already made from the earlier ones.
    WORD cbSize;
    WORD Flags;
    DLGPROC DlgProc;
    LPWSTR pTabName;
    ULONG_PTR IconID;
    // DPF_USE_HDLGTEMPLATE in Flags selects hDlgTemplate; without it DlgTemplateID is looked up as
    // a resource of hInstCaller. The handle makes the union pointer-sized even when only the WORD
    // is used.
    union {
        WORD DlgTemplateID;
        HANDLE hDlgTemplate;
    };
};
using PDLGPAGE = DLGPAGE*;

#define DPF_ICONID_AS_HICON 0x0001
#define DPF_USE_HDLGTEMPLATE 0x0002

// AddOptionSheet copies this struct but not what it points to. The item array in particular must
// outlive the call that adds it, because the about callback is handed pOptItem while the sheet is
// running.
struct COMPROPSHEETUI {
    WORD cbSize;
    WORD Flags;
    // Required, like pCallerName: a null in either is refused with its own error code before any
    // page is made.
    HINSTANCE hInstCaller;
    LPWSTR pCallerName;
    // Reaches the caller's code by two routes: as the lParam of every page made from pDlgPage, and
    // as CPSUICBPARAM::UserData in the about callback.
    ULONG_PTR UserData;
    LPWSTR pHelpFile;
    _CPSUICALLBACK pfnCallBack;
    POPTITEM pOptItem;
    PDLGPAGE pDlgPage;
    // May be 0, in which case pOptItem may be null. cDlgPage has no such freedom: at least one
    // page is required.
    WORD cOptItem;
    WORD cDlgPage;
    ULONG_PTR IconID;
    LPWSTR pOptItemName;
    WORD CallerVersion;
    WORD OptItemVersion;
    ULONG_PTR dwReserved[4];
};
using PCOMPROPSHEETUI = COMPROPSHEETUI*;

// Bits of COMPROPSHEETUI::Flags. CPSUIF_ABOUT_CALLBACK takes effect only together with a non-null
// pfnCallBack.
#define CPSUIF_UPDATE_PERMISSION 0x0001
#define CPSUIF_ICONID_AS_HICON 0x0002
#define CPSUIF_ABOUT_CALLBACK 0x0004

// --- Callbacks of the sheet description ----------------------------------------------------------
struct CPSUICBPARAM {
    WORD cbSize;
    WORD Reason;
    HWND hDlg;
    POPTITEM pOptItem;
    WORD cOptItem;
    WORD Flags;
    POPTITEM pCurItem;
    // Mirrors the Sel and pSel union of OPTITEM, so the item's type decides which member holds the
    // earlier selection.
    union {
        LONG OldSel;
        LPWSTR pOldSel;
    };
    ULONG_PTR UserData;
    ULONG_PTR Result;
};

// Values of CPSUICBPARAM::Reason, which tells the single callback which event it is handling.
#define CPSUICB_REASON_SEL_CHANGED 0
#define CPSUICB_REASON_PUSHBUTTON 1
#define CPSUICB_REASON_ECB_CHANGED 2
#define CPSUICB_REASON_DLGPROC 3
#define CPSUICB_REASON_UNDO_CHANGES 4
#define CPSUICB_REASON_EXTPUSH 5
#define CPSUICB_REASON_APPLYNOW 6
#define CPSUICB_REASON_OPTITEM_SETFOCUS 7
#define CPSUICB_REASON_ITEMS_REVERTED 8
#define CPSUICB_REASON_ABOUT 9
#define CPSUICB_REASON_SETACTIVE 10
#define CPSUICB_REASON_KILLACTIVE 11

// Values the callback returns. The about call made by CommonPropertySheetUIW ignores what comes
// back.
#define CPSUICB_ACTION_NONE 0
#define CPSUICB_ACTION_OPTIF_CHANGED 1
#define CPSUICB_ACTION_REINIT_ITEMS 2
#define CPSUICB_ACTION_NO_APPLY_EXIT 3
#define CPSUICB_ACTION_ITEMS_APPLIED 4

// --- The sheet function's side -----------------------------------------------------------------------
struct PROPSHEETUI_INFO {
    // One object of this type serves all calls of a run. CommonPropertySheetUIW changes only
    // Reason between them, so whatever the sheet function stores in the other fields is still
    // there at the next call.
    WORD cbSize;
    WORD Version;
    WORD Flags;
    WORD Reason;
    // Opaque to the sheet function, which passes it back as the first argument of pfnComPropSheet.
    // It refers to state on the stack of CommonPropertySheetUIW and must not be used after that
    // call returns.
    HANDLE hComPropSheet;
    PFNCOMPROPSHEET pfnComPropSheet;
    LPARAM lParamInit;
    // Starts at 0 and is free for the sheet function to keep its own state from INIT to DESTROY.
    ULONG_PTR UserData;
    // Read after the DESTROY call, cut to a DWORD and given to the caller through pResult. Left
    // untouched it is 0, which reads as CPSUI_CANCEL.
    ULONG_PTR Result;
};

#define PROPSHEETUI_INFO_VERSION 0x0100
#define PSUIINFO_UNICODE 1

// The numbers don't give the call order: a full run sends 0, 1, 3 and then 2, so DESTROY comes
// last.
#define PROPSHEETUI_REASON_INIT 0
#define PROPSHEETUI_REASON_GET_INFO_HEADER 1
#define PROPSHEETUI_REASON_DESTROY 2
#define PROPSHEETUI_REASON_SET_RESULT 3
#define PROPSHEETUI_REASON_GET_ICON 4

struct PROPSHEETUI_INFO_HEADER {
    WORD cbSize;
    WORD Flags;
    LPWSTR pTitle;
    HWND hWndParent;
    HINSTANCE hInst;
    // PSUIHDRF_USEHICON says the value is an icon handle rather than an identifier.
    union {
        HICON hIcon;
        ULONG_PTR IconID;
    };
};
using PPROPSHEETUI_INFO_HEADER = PROPSHEETUI_INFO_HEADER*;

// Bits the sheet function sets in its header. CommonPropertySheetUIW translates PSUIHDRF_PROPTITLE
// and PSUIHDRF_NOAPPLYNOW into the matching PSH_ flags of the property sheet.
#define PSUIHDRF_OBSOLETE 0x0001
#define PSUIHDRF_NOAPPLYNOW 0x0002
#define PSUIHDRF_PROPTITLE 0x0004
#define PSUIHDRF_USEHICON 0x0008
#define PSUIHDRF_DEFTITLE 0x0010
#define PSUIHDRF_EXACT_PTITLE 0x0020

struct SETRESULT_INFO {
    WORD cbSize;
    WORD wReserved;
    // Names the sheet the result belongs to: the handle of the first option sheet, or the
    // session's own handle when pages were added singly.
    HANDLE hSetResult;
    LRESULT Result;
};
using PSETRESULT_INFO = SETRESULT_INFO*;

// pfnComPropSheet functions.
#define CPSFUNC_ADD_HPROPSHEETPAGE 0
// ANSI and Unicode variants have separate codes, so the choice is made in the call and not by a
// build setting. ComPropSheet returns 0 for a code it has no case for.
#define CPSFUNC_ADD_PROPSHEETPAGEW 1
#define CPSFUNC_ADD_PCOMPROPSHEETUIA 2
#define CPSFUNC_ADD_PCOMPROPSHEETUIW 3
#define CPSFUNC_ADD_PFNPROPSHEETUIA 4
#define CPSFUNC_ADD_PFNPROPSHEETUIW 5
#define CPSFUNC_DELETE_HCOMPROPSHEET 6
#define CPSFUNC_SET_HSTARTPAGE 7
#define CPSFUNC_GET_PAGECOUNT 8
#define CPSFUNC_SET_RESULT 9
#define CPSFUNC_GET_HPSUIPAGES 10

// Results of CommonPropertySheetUIW.
#define CPSUI_CANCEL 0
// Also the return value of a sheet that ran and was cancelled. The user's choice is in *pResult,
// so a caller has to look at both.
#define CPSUI_OK 1
#define CPSUI_RESTARTWINDOWS 2
#define CPSUI_REBOOTSYSTEM 3
// Errors are negative, which keeps them apart from the CPSUI_ results and from the positive
// handles that AddOptionSheet returns.
#define ERR_CPSUI_GETLASTERROR (-1)
#define ERR_CPSUI_ALLOCMEM_FAILED (-2)
#define ERR_CPSUI_INVALID_PDATA (-3)
#define ERR_CPSUI_INVALID_LPARAM (-4)
#define ERR_CPSUI_NULL_HINST (-5)
#define ERR_CPSUI_NULL_CALLERNAME (-6)
#define ERR_CPSUI_NULL_OPTITEMNAME (-7)
#define ERR_CPSUI_NO_PROPSHEETPAGE (-8)
#define ERR_CPSUI_INVALID_DLGPAGEIDX (-16)
#define ERR_CPSUI_INVALID_TVOT_TYPE (-30)
#define ERR_CPSUI_INVALID_DLGPAGE_CBSIZE (-33)
#define ERR_CPSUI_INVALID_OPTITEM_CBSIZE (-41)
#define ERR_CPSUI_INVALID_OPTTYPE_CBSIZE (-42)
#define ERR_CPSUI_INVALID_OPTPARAM_CBSIZE (-43)
#define ERR_CPSUI_INVALID_OPTTYPE_COUNT (-44)

// The published layouts, x86 and x64 (ORV_LAYOUT, windef.h).
static_assert(sizeof(OPTPARAM) == ORV_LAYOUT(24, 48));
// These checks stop the build when a member moves, since callers built separately rely on the same
// offsets. On x64 the first three members end at 4 and four bytes of padding bring pData to 8.
static_assert(offsetof(OPTPARAM, Flags) == 2 && offsetof(OPTPARAM, Style) == 3);
static_assert(offsetof(OPTPARAM, pData) == ORV_LAYOUT(4, 8));
static_assert(offsetof(OPTPARAM, IconID) == ORV_LAYOUT(8, 16));
static_assert(offsetof(OPTPARAM, lParam) == ORV_LAYOUT(12, 24));
static_assert(offsetof(OPTPARAM, dwReserved) == ORV_LAYOUT(16, 32));

static_assert(sizeof(OPTTYPE) == ORV_LAYOUT(32, 48));
static_assert(offsetof(OPTTYPE, Type) == 2 && offsetof(OPTTYPE, Count) == 4 && offsetof(OPTTYPE, BegCtrlID) == 6);
static_assert(offsetof(OPTTYPE, pOptParam) == 8);
static_assert(offsetof(OPTTYPE, Style) == ORV_LAYOUT(12, 16));
static_assert(offsetof(OPTTYPE, wReserved) == ORV_LAYOUT(14, 18));
static_assert(offsetof(OPTTYPE, dwReserved) == ORV_LAYOUT(20, 24));

// On x64 dwReserved starts at 64 and adds 3 * 8 bytes, giving 88; on x86 it is 40 + 3 * 4 = 52.
static_assert(sizeof(OPTITEM) == ORV_LAYOUT(52, 88));
static_assert(offsetof(OPTITEM, Level) == 2 && offsetof(OPTITEM, DlgPageIdx) == 3 && offsetof(OPTITEM, Flags) == 4);
static_assert(offsetof(OPTITEM, UserData) == 8);
static_assert(offsetof(OPTITEM, pName) == ORV_LAYOUT(12, 16));
static_assert(offsetof(OPTITEM, Sel) == ORV_LAYOUT(16, 24) && offsetof(OPTITEM, pSel) == ORV_LAYOUT(16, 24));
static_assert(offsetof(OPTITEM, pExtChkBox) == ORV_LAYOUT(20, 32));
static_assert(offsetof(OPTITEM, pOptType) == ORV_LAYOUT(24, 40));
static_assert(offsetof(OPTITEM, HelpIndex) == ORV_LAYOUT(28, 48));
static_assert(offsetof(OPTITEM, DMPubID) == ORV_LAYOUT(32, 52) && offsetof(OPTITEM, UserItemID) == ORV_LAYOUT(33, 53));
static_assert(offsetof(OPTITEM, wReserved) == ORV_LAYOUT(34, 54));
static_assert(offsetof(OPTITEM, pOIExt) == ORV_LAYOUT(36, 56));
static_assert(offsetof(OPTITEM, dwReserved) == ORV_LAYOUT(40, 64));

static_assert(sizeof(DLGPAGE) == ORV_LAYOUT(20, 40));
static_assert(offsetof(DLGPAGE, Flags) == 2);
static_assert(offsetof(DLGPAGE, DlgProc) == ORV_LAYOUT(4, 8));
static_assert(offsetof(DLGPAGE, pTabName) == ORV_LAYOUT(8, 16));
static_assert(offsetof(DLGPAGE, IconID) == ORV_LAYOUT(12, 24));
static_assert(offsetof(DLGPAGE, DlgTemplateID) == ORV_LAYOUT(16, 32) && offsetof(DLGPAGE, hDlgTemplate) == ORV_LAYOUT(16, 32));

// On x64 the two version WORDs end at 92, padding brings dwReserved to 96, and 4 * 8 more bytes
// give 128.
static_assert(sizeof(COMPROPSHEETUI) == ORV_LAYOUT(64, 128));
static_assert(offsetof(COMPROPSHEETUI, Flags) == 2);
static_assert(offsetof(COMPROPSHEETUI, hInstCaller) == ORV_LAYOUT(4, 8));
static_assert(offsetof(COMPROPSHEETUI, pCallerName) == ORV_LAYOUT(8, 16));
static_assert(offsetof(COMPROPSHEETUI, UserData) == ORV_LAYOUT(12, 24));
static_assert(offsetof(COMPROPSHEETUI, pHelpFile) == ORV_LAYOUT(16, 32));
static_assert(offsetof(COMPROPSHEETUI, pfnCallBack) == ORV_LAYOUT(20, 40));
static_assert(offsetof(COMPROPSHEETUI, pOptItem) == ORV_LAYOUT(24, 48));
static_assert(offsetof(COMPROPSHEETUI, pDlgPage) == ORV_LAYOUT(28, 56));
static_assert(offsetof(COMPROPSHEETUI, cOptItem) == ORV_LAYOUT(32, 64) && offsetof(COMPROPSHEETUI, cDlgPage) == ORV_LAYOUT(34, 66));
static_assert(offsetof(COMPROPSHEETUI, IconID) == ORV_LAYOUT(36, 72));
static_assert(offsetof(COMPROPSHEETUI, pOptItemName) == ORV_LAYOUT(40, 80));
static_assert(offsetof(COMPROPSHEETUI, CallerVersion) == ORV_LAYOUT(44, 88));
static_assert(offsetof(COMPROPSHEETUI, OptItemVersion) == ORV_LAYOUT(46, 90));
static_assert(offsetof(COMPROPSHEETUI, dwReserved) == ORV_LAYOUT(48, 96));

static_assert(sizeof(CPSUICBPARAM) == ORV_LAYOUT(32, 64));
static_assert(offsetof(CPSUICBPARAM, Reason) == 2);
static_assert(offsetof(CPSUICBPARAM, hDlg) == ORV_LAYOUT(4, 8));
static_assert(offsetof(CPSUICBPARAM, pOptItem) == ORV_LAYOUT(8, 16));
static_assert(offsetof(CPSUICBPARAM, cOptItem) == ORV_LAYOUT(12, 24) && offsetof(CPSUICBPARAM, Flags) == ORV_LAYOUT(14, 26));
static_assert(offsetof(CPSUICBPARAM, pCurItem) == ORV_LAYOUT(16, 32));
// OldSel is a LONG, yet UserData follows eight bytes later on x64 because the union is as wide as
// pOldSel.
static_assert(offsetof(CPSUICBPARAM, OldSel) == ORV_LAYOUT(20, 40));
static_assert(offsetof(CPSUICBPARAM, UserData) == ORV_LAYOUT(24, 48));
static_assert(offsetof(CPSUICBPARAM, Result) == ORV_LAYOUT(28, 56));

// Four WORDs fill the first eight bytes exactly, which puts hComPropSheet at 8 on both platforms.
static_assert(sizeof(PROPSHEETUI_INFO) == ORV_LAYOUT(28, 48));
static_assert(offsetof(PROPSHEETUI_INFO, Version) == 2 && offsetof(PROPSHEETUI_INFO, Flags) == 4);
static_assert(offsetof(PROPSHEETUI_INFO, Reason) == 6 && offsetof(PROPSHEETUI_INFO, hComPropSheet) == 8);
static_assert(offsetof(PROPSHEETUI_INFO, pfnComPropSheet) == ORV_LAYOUT(12, 16));
static_assert(offsetof(PROPSHEETUI_INFO, lParamInit) == ORV_LAYOUT(16, 24));
static_assert(offsetof(PROPSHEETUI_INFO, UserData) == ORV_LAYOUT(20, 32));
static_assert(offsetof(PROPSHEETUI_INFO, Result) == ORV_LAYOUT(24, 40));

static_assert(sizeof(PROPSHEETUI_INFO_HEADER) == ORV_LAYOUT(20, 40));
static_assert(offsetof(PROPSHEETUI_INFO_HEADER, Flags) == 2);
static_assert(offsetof(PROPSHEETUI_INFO_HEADER, pTitle) == ORV_LAYOUT(4, 8));
static_assert(offsetof(PROPSHEETUI_INFO_HEADER, hWndParent) == ORV_LAYOUT(8, 16));
static_assert(offsetof(PROPSHEETUI_INFO_HEADER, hInst) == ORV_LAYOUT(12, 24));
static_assert(offsetof(PROPSHEETUI_INFO_HEADER, IconID) == ORV_LAYOUT(16, 32));

// The two WORDs end at 4. An x86 handle follows directly, while x64 pads to 8, hence 12 and 24
// bytes in total.
static_assert(sizeof(SETRESULT_INFO) == ORV_LAYOUT(12, 24));
static_assert(offsetof(SETRESULT_INFO, hSetResult) == ORV_LAYOUT(4, 8));
static_assert(offsetof(SETRESULT_INFO, Result) == ORV_LAYOUT(8, 16));

extern "C" {
// pResult may be null. A negative return is one of the ERR_CPSUI_ codes.
ORV_PLATFORM_API LONG WINAPI CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam,
                                                    LPDWORD pResult);
}
