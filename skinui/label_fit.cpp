#include "skinui/label_fit.h"

#include <algorithm>

namespace {

// The room a caption has: a check box or radio button gives part of its
// width to the box.
int CaptionRoom(CWnd& control, const CRect& client) {
    WCHAR name[16] = {};
    ::GetClassNameW(control.m_hWnd, name, 16);
    const UINT type = control.GetStyle() & BS_TYPEMASK;
    const bool button = CString(name).CompareNoCase(u"Button") == 0;
    if (button && type == BS_GROUPBOX) return client.Width() - 16;
    if (button) return client.Width() - 18;
    return client.Width() - 2;
}

}  // namespace

void COrvLabelFitter::Fit(CWnd& page, std::span<const int> controls, CFont* font) {
    for (int id : controls)
        if (CWnd* control = page.GetDlgItem(id)) control->SetFont(font, FALSE);
    m_narrowed.clear();
    if (font == nullptr) return;
    for (int id : controls) {
        CWnd* control = page.GetDlgItem(id);
        if (control == nullptr) continue;
        CString text;
        control->GetWindowText(text);
        if (text.IsEmpty()) continue;
        CRect client;
        control->GetClientRect(&client);
        const int room = CaptionRoom(*control, client);
        CClientDC dc(control);
        CFont* old = dc.SelectObject(font);
        const CSize extent = dc.GetTextExtent(text);
        TEXTMETRICW metrics{};
        dc.GetTextMetrics(&metrics);
        dc.SelectObject(old);
        if (room <= 0 || extent.cx <= room) continue;
        LOGFONTW narrowed{};
        font->GetLogFont(&narrowed);
        narrowed.lfWidth = std::max<LONG>(1, metrics.tmAveCharWidth * room / extent.cx);
        auto made = std::make_unique<CFont>();
        if (!made->CreateFontIndirect(&narrowed)) continue;
        control->SetFont(made.get(), FALSE);
        m_narrowed.push_back(std::move(made));
    }
}
