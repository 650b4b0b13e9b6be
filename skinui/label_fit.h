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

private:
    std::vector<std::unique_ptr<CFont>> m_narrowed;
};
