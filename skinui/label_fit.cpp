/*
 * Gives controls a font and, where a caption would be wider than its control, a narrower copy of
 * that font. Fit handles a set of labels and FitList the widest item of one combo box; both
 * measure the text and leave the copy to Narrowed. The fitter owns the copies, since a window does
 * not own the font set on it. Fit discards the earlier copies, so FitList has to follow it.
 */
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
    return client.Width() - 4;
}

}  // namespace

void COrvLabelFitter::Fit(CWnd& page, std::span<const int> controls, CFont* font) {
    // The common font goes onto the controls before `m_narrowed` is cleared; otherwise a control
    // could still be using a font that the clearing destroys.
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
        dc.SelectObject(old);
        if (room <= 0 || extent.cx <= room) continue;
        std::unique_ptr<CFont> made = Narrowed(dc, font, text, room);
        if (made == nullptr) continue;
        control->SetFont(made.get(), FALSE);
        m_narrowed.push_back(std::move(made));
    }
}

std::unique_ptr<CFont> COrvLabelFitter::Narrowed(CDC& dc, CFont* font, const CString& text, int room) {
    CFont* old = dc.SelectObject(font);
    const CSize extent = dc.GetTextExtent(text);
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(old);
    if (extent.cx <= 0) return nullptr;
    LOGFONTW narrowed{};
    font->GetLogFont(&narrowed);
    // Scales the average character width by room over text width, rounding down: width 8 with 60
    // pixels for a 100-pixel caption starts at 4.
    LONG width = std::max<LONG>(1, metrics.tmAveCharWidth * room / extent.cx);
    // Characters do not all narrow in proportion: measure again, a step
    // narrower each time, until the caption fits.
    std::unique_ptr<CFont> made;
    // The last candidate is returned even if it is still too wide after four tries; null from here
    // on means that not even the first font could be created.
    for (int attempt = 0; attempt < 4 && width >= 1; ++attempt, --width) {
        narrowed.lfWidth = width;
        auto candidate = std::make_unique<CFont>();
        if (!candidate->CreateFontIndirect(&narrowed)) break;
        CFont* before = dc.SelectObject(candidate.get());
        const CSize fitted = dc.GetTextExtent(text);
        dc.SelectObject(before);
        made = std::move(candidate);
        if (fitted.cx <= room) break;
    }
    return made;
}

void COrvLabelFitter::FitList(CComboBox& list, CFont* font) {
    if (list.m_hWnd == nullptr || font == nullptr) return;
    list.SetFont(font, FALSE);
    CClientDC dc(&list);
    CFont* old = dc.SelectObject(font);
    CString widest;
    int widestCx = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString item;
        list.GetLBText(i, item);
        const int cx = dc.GetTextExtent(item).cx;
        if (cx > widestCx) widestCx = cx, widest = item;
    }
    dc.SelectObject(old);
    CRect client;
    list.GetClientRect(&client);
    // The drop-down arrow takes about the width of a vertical scroll bar out of the client area.
    const int room = client.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 6;
    if (room <= 0 || widestCx <= room) return;
    if (std::unique_ptr<CFont> made = Narrowed(dc, font, widest, room)) {
        list.SetFont(made.get(), FALSE);
        m_narrowed.push_back(std::move(made));
    }
}
