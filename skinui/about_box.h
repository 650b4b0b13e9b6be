// COrvAboutBox: the About box (resource 100): the driver's name, version
// and the build date and time of the library, on the page colour, with the
// picture "APPLOGO" its template names.
#pragma once

#include "afxwin.h"

class COrvAboutBox : public CDialog {
public:
    explicit COrvAboutBox(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;

    CBrush m_pageBrush;
};

namespace orvale::skinui {

// "Orvale WinX64 (Fiber Laser) Driver \n" (the 32-bit build: "Win32").
LPCWSTR AboutDriverName();
inline constexpr LPCWSTR kAboutVersionText = u"9.02 Production";
// The library's build date and time as "Dec 31 2014, 09:59:41".
CString BuildDateText();

}  // namespace orvale::skinui
