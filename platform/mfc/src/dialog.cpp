// Dialogs: modal and modeless creation from the templates of the resource
// module, loaded as resources and handed to the platform's dialog manager, initialisation, OK and Cancel, and dialog
// data exchange with its failure path.
#include "afxwin.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>

// Creates dialogs from loaded templates and moves values between their controls and the program's
// variables. DoModal and Create set a window-creation hook around the platform call; WM_INITDIALOG
// then leads to OnInitDialog, which fills the controls through UpdateData(FALSE). OK runs the
// exchange the other way and closes the dialog if nothing failed. Each pass has its own
// CDataExchange, and once that is marked failed the remaining DDX and DDV functions return at
// once, so the user sees one message per attempt.
CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEW(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::CDialog(LPCTSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

namespace {

// The dialog template `name` of the resource module, loaded as a resource.
LPCDLGTEMPLATEW LoadDialogTemplate(HINSTANCE module, LPCTSTR name) {
    // Each step runs only if the one before it succeeded, so a missing template comes out as null.
    // The data belongs to the loaded module and needs no freeing.
    HRSRC info = ::FindResourceW(module, name, RT_DIALOG);
    HGLOBAL loaded = info != nullptr ? ::LoadResource(module, info) : nullptr;
    return static_cast<LPCDLGTEMPLATEW>(loaded != nullptr ? ::LockResource(loaded) : nullptr);
}

}  // namespace

INT_PTR CDialog::DoModal() {
    HWND parent = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    const HINSTANCE module = AfxGetResourceHandle();
    LPCDLGTEMPLATEW dialogTemplate = LoadDialogTemplate(module, m_lpszTemplateName);
    // The same value the platform call gives when it cannot create the dialog.
    if (dialogTemplate == nullptr) return -1;
    // The creation call carries 0 as its parameter and so no pointer to this object; the hook has
    // to be in place before it.
    AfxHookWindowCreate(this);
    const INT_PTR result = ::DialogBoxIndirectParamW(module, dialogTemplate, parent, &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    // The window is gone once the modal loop ends. Dropping the dead handle leaves the object
    // empty for another run.
    if (m_hWnd != nullptr && !::IsWindow(m_hWnd)) Detach();
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) { return Create(MAKEINTRESOURCEW(templateId), parent); }

BOOL CDialog::Create(LPCTSTR templateName, CWnd* parent) {
    m_lpszTemplateName = templateName;
    // A null parent keeps the one given to the constructor.
    if (parent != nullptr) m_pParentWnd = parent;
    HWND parentHandle = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    const HINSTANCE module = AfxGetResourceHandle();
    LPCDLGTEMPLATEW dialogTemplate = LoadDialogTemplate(module, templateName);
    if (dialogTemplate == nullptr) return FALSE;
    AfxHookWindowCreate(this);
    HWND hwnd = ::CreateDialogIndirectParamW(module, dialogTemplate, parentHandle, &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    // Success also requires that this object was attached to the new window during creation, not
    // just that a window exists.
    return hwnd != nullptr && m_hWnd == hwnd;
}

// For a modal dialog, result becomes the return value of DoModal.
void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

// There is no rollback: variables stored before a failing control keep their new values, although
// the result is FALSE.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return !exchange.Failed();
}

void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    // TRUE lets the dialog manager set the initial focus. An override that sets the focus itself
    // returns FALSE.
    return TRUE;
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_INITDIALOG) {
        const BOOL focus = OnInitDialog();
        if (result != nullptr) *result = focus;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

void CDialog::OnOK() {
    // On a failed exchange the dialog stays open, with the focus on the control Fail chose.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// Skips UpdateData, so edits in the controls never reach the variables.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The dialog manager also sends IDOK for Enter and IDCANCEL for Escape, so the keys take this path
// too. FALSE tells the caller that the command was not handled.
BOOL CDialog::OnCmdMsg(UINT id, int code) {
    if (code != BN_CLICKED) return FALSE;
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

// --- Data exchange --------------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int id) {
    // Remembered so that a later Fail, perhaps from a DDV function, knows which control to return
    // to.
    lastControl_ = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    lastWasEdit_ = false;
    return lastControl_;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    // Must follow PrepareCtrl, which clears the flag.
    lastWasEdit_ = true;
    return control;
}

void CDataExchange::Fail() {
    failed_ = true;
    // When filling controls there is no user input to correct, so the focus stays where it is.
    if (!m_bSaveAndValidate || lastControl_ == nullptr) return;
    ::SetFocus(lastControl_);
    // The range 0 to -1 selects the whole text, so typing replaces the bad entry.
    if (lastWasEdit_) ::SendMessageW(lastControl_, EM_SETSEL, 0, -1);
}

namespace {

CString TextOf(HWND control) {
    CString text;
    // The length leaves out the terminator, hence the extra place: five characters need six, and
    // ReleaseBuffer then cuts the string back to five.
    const int length = ::GetWindowTextLengthW(control);
    ::GetWindowTextW(control, text.GetBufferSetLength(length + 1), length + 1);
    text.ReleaseBuffer();
    return text;
}

bool IsSpace(WCHAR ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; }

// The whole text as a number in the form strtol/strtod take, surrounding
// blanks allowed; false when anything else is in it or it is out of range.
template <typename T, typename Parse>
bool ParseWhole(const CString& text, T& value, Parse parse) {
    std::string narrow;
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR ch = text[i];
        // Narrowing would otherwise turn foreign letters into digits: U+0131 cut to one byte is
        // 0x31, the character 1.
        if (ch > 0x7F) return false;
        narrow += static_cast<char>(ch);
    }
    std::size_t first = 0;
    while (first < narrow.size() && IsSpace(static_cast<WCHAR>(narrow[first]))) ++first;
    // Empty or blank text is no number.
    if (first == narrow.size()) return false;
    // The parse functions set errno on a range error but do not clear it, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const auto parsed = parse(narrow.c_str() + first, &end);
    if (end == narrow.c_str() + first || errno == ERANGE) return false;
    while (*end != 0 && IsSpace(static_cast<WCHAR>(*end))) ++end;
    // "12 " passes, while "12x" and "1 2" stop at a leftover character and fail.
    if (*end != 0) return false;
    // Written on success only; a failed parse leaves value alone.
    return value = static_cast<T>(parsed), true;
}

}  // namespace

// Attaches on the first pass that finds the control. Later passes see a window handle and leave it
// alone, so the control is not subclassed twice.
void AFXAPI DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (dx->Failed() || control.m_hWnd != nullptr) return;
    HWND hwnd = dx->PrepareCtrl(id);
    if (hwnd != nullptr) control.SubclassWindow(hwnd);
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, int& value) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareEditCtrl(id);
    if (control == nullptr) return;
    if (!dx->m_bSaveAndValidate) {
        CString text;
        text.Format(u"%d", value);
        ::SetWindowTextW(control, text);
        return;
    }
    long parsed = 0;
    // The explicit limits matter where long has 64 bits: 2147483648 parses there but does not fit
    // an int.
    if (!ParseWhole(TextOf(control), parsed, [](const char* s, char** e) { return std::strtol(s, e, 10); }) ||
        parsed < INT32_MIN || parsed > INT32_MAX) {
        // The message comes before Fail, because closing the box would otherwise move the focus
        // after Fail had set it.
        AfxMessageBox(u"Please enter an integer.", MB_ICONEXCLAMATION);
        dx->Fail();
        return;
    }
    value = static_cast<int>(parsed);
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, UINT& value) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareEditCtrl(id);
    if (control == nullptr) return;
    if (!dx->m_bSaveAndValidate) {
        CString text;
        text.Format(u"%u", value);
        ::SetWindowTextW(control, text);
        return;
    }
    long parsed = 0;
    // Parsing as signed lets "-1" show up as negative and be refused. Zero is accepted.
    if (!ParseWhole(TextOf(control), parsed, [](const char* s, char** e) { return std::strtol(s, e, 10); }) ||
        parsed < 0 || parsed > static_cast<long>(UINT32_MAX)) {
        AfxMessageBox(u"Please enter a positive integer.", MB_ICONEXCLAMATION);
        dx->Fail();
        return;
    }
    value = static_cast<UINT>(parsed);
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, double& value) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareEditCtrl(id);
    if (control == nullptr) return;
    if (!dx->m_bSaveAndValidate) {
        CString text;
        // Fifteen significant digits show 0.1 as 0.1, without the binary rounding error.
        text.Format(u"%.15g", value);
        ::SetWindowTextW(control, text);
        return;
    }
    double parsed = 0;
    if (!ParseWhole(TextOf(control), parsed, [](const char* s, char** e) { return std::strtod(s, e); })) {
        AfxMessageBox(u"Please enter a number.", MB_ICONEXCLAMATION);
        dx->Fail();
        return;
    }
    value = parsed;
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, CString& value) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareEditCtrl(id);
    if (control == nullptr) return;
    if (dx->m_bSaveAndValidate) value = TextOf(control);
    else ::SetWindowTextW(control, value);
}

// value carries the button state itself: 0 clear, 1 checked, 2 indeterminate for a three-state
// box.
void AFXAPI DDX_Check(CDataExchange* dx, int id, int& value) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareCtrl(id);
    if (control == nullptr) return;
    if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
    else ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// id names the first button of a group, and value is the zero-based position of the checked one.
// With three buttons, 1 means the second, and -1 means none is checked.
void AFXAPI DDX_Radio(CDataExchange* dx, int id, int& value) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareCtrl(id);
    if (control == nullptr) return;
    HWND dialog = dx->m_pDlgWnd->m_hWnd;
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (HWND button = control; button != nullptr; ++index) {
        if (dx->m_bSaveAndValidate) {
            if (::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessageW(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        // The end tests look at the following window, so the first button's own WS_GROUP does not
        // stop the walk. The next group, another parent or a control that is no radio button does.
        button = ::GetWindow(button, GW_HWNDNEXT);
        if (button == nullptr || (::GetWindowLongW(button, GWL_STYLE) & WS_GROUP) || ::GetParent(button) != dialog ||
            !(::SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            break;
    }
}

// No selection reads as -1, and writing -1 clears the selection.
void AFXAPI DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareCtrl(id);
    if (control == nullptr) return;
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessageW(control, CB_GETCURSEL, 0, 0));
    else ::SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AFXAPI DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareCtrl(id);
    if (control == nullptr) return;
    if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessageW(control, LB_GETCURSEL, 0, 0));
    else ::SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AFXAPI DDX_Slider(CDataExchange* dx, int id, int& value) {
    if (dx->Failed()) return;
    HWND control = dx->PrepareCtrl(id);
    if (control == nullptr) return;
    if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessageW(control, TBM_GETPOS, 0, 0));
    else ::SendMessageW(control, TBM_SETPOS, TRUE, value);
}

// Call it directly after the DDX function for the same control, since Fail returns to the control
// prepared last. Both limits are allowed: for 1 to 10, 10 passes and 11 fails. The variable
// already holds the refused value by then.
void AFXAPI DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum) {
    if (dx->Failed() || !dx->m_bSaveAndValidate) return;
    if (value >= minimum && value <= maximum) return;
    CString message;
    message.Format(u"Please enter an integer between %d and %d.", minimum, maximum);
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    dx->Fail();
}
