/*
 * Fills the About box's three texts when the dialog opens and paints the box and its labels in
 * kPageColor. The constructor makes the brush once and OnCtlColor hands out the same one on each
 * request, so it must live as long as the dialog does.
 */
#include "skinui/about_box.h"

#include "skinui/resource_ids.h"
#include "skinui/skin_colors.h"

using namespace orvale::skinui;

namespace orvale::skinui {

LPCWSTR AboutDriverName() {
#ifdef ORVALE_FLAVOUR_32
    return u"Orvale Win32 (Fiber Laser) Driver \n";
#else
    return u"Orvale WinX64 (Fiber Laser) Driver \n";
#endif
}

// Both macros are fixed when this source file is compiled, so rebuilding other files leaves the
// text as it was. They are plain ASCII, so widening char by char is enough.
CString BuildDateText() {
    const char* date = __DATE__;
    const char* time = __TIME__;
    const CString dateText(std::u16string(date, date + std::char_traits<char>::length(date)));
    const CString timeText(std::u16string(time, time + std::char_traits<char>::length(time)));
    CString text;
    text.Format(u"%s, %s", dateText.GetString(), timeText.GetString());
    return text;
}

}  // namespace orvale::skinui

COrvAboutBox::COrvAboutBox(CWnd* parent) : CDialog(kAboutDialog, parent) { m_pageBrush.CreateSolidBrush(kPageColor); }

BOOL COrvAboutBox::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kAboutDriverName, AboutDriverName());
    SetDlgItemText(kAboutVersion, kAboutVersionText);
    SetDlgItemText(kAboutBuildDate, BuildDateText());
    return TRUE;
}

BOOL COrvAboutBox::OnEraseBkgnd(CDC* dc) {
    CRect area;
    dc->GetClipBox(&area);
    dc->FillSolidRect(&area, kPageColor);
    return TRUE;
}

HBRUSH COrvAboutBox::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_DLG) {
        dc->SetBkColor(kPageColor);
        return m_pageBrush;
    }
    return CDialog::OnCtlColor(dc, control, ctlColor);
}
