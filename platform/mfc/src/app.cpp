// Module state, the application object, the DLL entry work and message boxes.
#include "afxwin.h"

#include "platform/modules.h"

namespace {

// Built on first use, so a CWinApp constructed during static initialisation in another source file
// finds it ready.
AFX_MODULE_STATE& StaticState() {
    static AFX_MODULE_STATE state;
    return state;
}

// Module-wide for the same reason as the window state in wnd.cpp: no
// thread storage in a library that is unloaded while the process goes on.
AFX_MODULE_STATE* t_current = nullptr;

}  // namespace

AFX_MODULE_STATE::AFX_MODULE_STATE() = default;

AFX_MODULE_STATE::~AFX_MODULE_STATE() { ReleaseTemporaries(); }

// Each wrapper gives up its handle before its map destroys it, because the handles were borrowed
// and must outlive the wrappers. Pointers to temporary wrappers are invalid afterwards.
void AFX_MODULE_STATE::ReleaseTemporaries() {
    for (auto& [hwnd, window] : temporaryWindows) window->m_hWnd = nullptr;
    temporaryWindows.clear();
    for (auto& [hdc, dc] : temporaryDCs) dc->Detach();
    temporaryDCs.clear();
    for (auto& [key, object] : temporaryObjects) object->Detach();
    temporaryObjects.clear();
}

AFX_MODULE_STATE* AfxGetStaticModuleState() {
    AFX_MODULE_STATE& state = StaticState();
    if (state.m_hCurrentInstanceHandle == nullptr) {
        // The state is a static object inside this module's image, so its own address identifies
        // the module, even before the entry point has supplied a handle.
        state.m_hCurrentInstanceHandle = orvale::platform::ModuleFromAddress(&state);
        state.m_hCurrentResourceHandle = state.m_hCurrentInstanceHandle;
    }
    return &state;
}

AFX_MODULE_STATE* AfxGetModuleState() { return t_current != nullptr ? t_current : AfxGetStaticModuleState(); }

// Scopes nest: each remembers the state it replaced, so they must end in reverse order of
// construction. A null state selects the static one through AfxGetModuleState.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : previous_(t_current) { t_current = state; }

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { t_current = previous_; }

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }

void AfxSetResourceHandle(HINSTANCE resources) { AfxGetModuleState()->m_hCurrentResourceHandle = resources; }

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

LPCTSTR AfxGetAppName() {
    LPCTSTR name = AfxGetModuleState()->m_lpszCurrentAppName;
    return name != nullptr ? name : u"";
}

// Registers in the static state whatever state is current; a later application object replaces an
// earlier one.
CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName) {
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    state->m_pCurrentWinApp = this;
    state->m_lpszCurrentAppName = appName;
    m_hInstance = state->m_hCurrentInstanceHandle;
}

CWinApp::~CWinApp() {
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    // An object that has been replaced must not unregister its successor.
    if (state->m_pCurrentWinApp == this) {
        state->m_pCurrentWinApp = nullptr;
        state->m_lpszCurrentAppName = nullptr;
    }
}

BOOL AfxWinDllMain(HINSTANCE instance, DWORD reason) {
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    // Keeps this module's state current until return, so InitInstance and ExitInstance look up
    // their own handles and application.
    AFX_MANAGE_STATE(state);
    CWinApp* app = state->m_pCurrentWinApp;
    if (reason == DLL_PROCESS_ATTACH) {
        state->m_hCurrentInstanceHandle = instance;
        state->m_hCurrentResourceHandle = instance;
        // A module without an application object still loads.
        if (app == nullptr) return TRUE;
        app->m_hInstance = instance;
        // On attach, a FALSE from InitInstance makes Windows fail the load.
        return app->InitInstance();
    }
    if (reason == DLL_PROCESS_DETACH) {
        // ExitInstance runs first because it may still use temporary wrappers.
        if (app != nullptr) app->ExitInstance();
        state->ReleaseTemporaries();
    }
    return TRUE;
}

int AFXAPI AfxMessageBox(LPCTSTR text, UINT type, UINT helpId) {
    (void)helpId;
    HWND owner = GetActiveWindow();
    // The active window is raised to its top-level ancestor, so the message box disables that
    // whole window while open. With no active window the box has no owner.
    if (owner != nullptr) owner = GetAncestor(owner, GA_ROOT);
    return MessageBoxW(owner, text, AfxGetAppName(), type);
}
