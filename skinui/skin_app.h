// The library's application object: the four fonts made at load, the
// caption and text font chosen per call by language, and the module-wide
// working record every page edits.
#pragma once

#include "afxwin.h"
#include "common/record.h"

using orvale::common::JobRecord;

class COrvaleSkinUI64App : public CWinApp {
public:
    COrvaleSkinUI64App();

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Languages 5, 6 and 7 (the Chinese and Japanese captions) take font A
    // for captions and C for texts; every other value B and D.
    void ChooseFonts(LONG language);
    CFont* CaptionFont() { return m_pCaptionFont; }
    CFont* TextFont() { return m_pTextFont; }

    CFont m_fontA;  // 17 px, weight 600, "MS Sans Serif"
    CFont m_fontB;  // 15 px, weight 600, "MS Sans Serif"
    CFont m_fontC;  // 15 px, weight 400, "Arial"
    CFont m_fontD;  // 9 px, weight 400, "MS Sans Serif"

private:
    CFont* m_pCaptionFont = &m_fontB;
    CFont* m_pTextFont = &m_fontD;
};

namespace orvale::skinui {

COrvaleSkinUI64App& SkinApp();

// The record being edited: zero-filled at load, kept between calls.
JobRecord& WorkingRecord();

// A font with the attributes all the dialog's fonts share (width 0, no
// escapement, not italic, underlined or struck out, ANSI character set,
// default precisions, antialiased, swiss family).
BOOL CreateSkinFont(CFont& font, int height, int weight, LPCTSTR face);

}  // namespace orvale::skinui
