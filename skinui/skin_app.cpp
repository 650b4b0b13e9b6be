// The application object, its fonts, the working record and the library's
// entry point.
#include "skinui/skin_app.h"

#include "skinui/captions.h"

#include "commctrl.h"

#include <cstring>

namespace {

COrvaleSkinUI64App theApp;

// A plain byte array has no alignment of its own, and WorkingRecord views it as a JobRecord, hence
// the alignas. Static storage lets the record outlive each dialog.
alignas(JobRecord) BYTE g_workingRecord[orvale::common::kJobRecordSize] = {};

}  // namespace

namespace orvale::skinui {

COrvaleSkinUI64App& SkinApp() { return theApp; }

JobRecord& WorkingRecord() { return *reinterpret_cast<JobRecord*>(g_workingRecord); }

BOOL CreateSkinFont(CFont& font, int height, int weight, LPCTSTR face) {
    // A positive height asks for the height of the whole character cell, so the letters come out
    // smaller than a negative height of the same size would give.
    return font.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

}  // namespace orvale::skinui

COrvaleSkinUI64App::COrvaleSkinUI64App() : CWinApp(u"OrvaleSkinUI") {}

BOOL COrvaleSkinUI64App::InitInstance() {
    using orvale::skinui::CreateSkinFont;
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    // The common control classes must be registered before a dialog template that names them is
    // created.
    InitCommonControlsEx(&controls);
    CreateSkinFont(m_fontA, 17, 600, u"MS Sans Serif");
    CreateSkinFont(m_fontB, 15, 600, u"MS Sans Serif");
    CreateSkinFont(m_fontC, 15, 400, u"Arial");
    CreateSkinFont(m_fontD, 9, 400, u"MS Sans Serif");
    // Selects a pair of fonts before a caller has supplied a language.
    ChooseFonts(0);
    return TRUE;
}

int COrvaleSkinUI64App::ExitInstance() {
    // The chosen caption and text pointers refer to these members, so they have no usable font
    // after this.
    m_fontA.DeleteObject();
    m_fontB.DeleteObject();
    m_fontC.DeleteObject();
    m_fontD.DeleteObject();
    return CWinApp::ExitInstance();
}

void COrvaleSkinUI64App::ChooseFonts(LONG language) {
    const bool cjk = orvale::skinui::UsesEastAsianFonts(language);
    m_pCaptionFont = cjk ? &m_fontA : &m_fontB;
    m_pTextFont = cjk ? &m_fontC : &m_fontD;
}

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // Only the process attach clears the record. Thread notifications reach this entry point too
    // and must leave the user's edits alone.
    if (reason == DLL_PROCESS_ATTACH) std::memset(g_workingRecord, 0, sizeof g_workingRecord);
    return AfxWinDllMain(instance, reason);
}
