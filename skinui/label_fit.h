// Labels that keep their whole caption: a static text, check box or radio
// button whose caption is wider than the control is given a narrowed copy
// of its font (the same height, narrower characters) instead of being cut.
#pragma once

#include "afxwin.h"

#include <memory>
#include <span>
#include <vector>

class COrvLabelFitter {
public:
    // Gives each control `font`, then a narrowed copy where its caption
    // does not fit on one line. Fonts made by an earlier call are released.
    void Fit(CWnd& page, std::span<const int> controls, CFont* font);
    // The same for a drop-down list: its widest item must fit beside the
    // arrow. The narrowed font is kept with those of the last Fit.
    void FitList(CComboBox& list, CFont* font);

private:
    // A copy of `font` narrow enough for `width` pixels of text measured as
    // `extent` in `dc`; null when none could be made.
    static std::unique_ptr<CFont> Narrowed(CDC& dc, CFont* font, const CString& text, int room);

    std::vector<std::unique_ptr<CFont>> m_narrowed;
};
