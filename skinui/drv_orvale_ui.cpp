// DrvOrvaleUI: the library's one export. Edits a copy of the caller's job
// settings record in the main dialog and copies it back only on OK.
#include "common/record.h"
#include "skinui/main_dialog.h"
#include "skinui/skin_app.h"

#include <cstring>

using namespace orvale::skinui;
using orvale::common::kJobRecordSize;

extern "C" __attribute__((visibility("default"))) LONG WINAPI DrvOrvaleUI(HWND hWnd, JobRecord* pRecord) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // A parent that is not a window cannot be wrapped: the call is refused
    // before anything is shown or copied.
    CWnd* parent = CWnd::FromHandle(hWnd);
    if (parent == nullptr) return 0;
    if (pRecord != nullptr) std::memcpy(&WorkingRecord(), pRecord, kJobRecordSize);
    SkinApp().ChooseFonts(WorkingRecord().Language);
    INT_PTR result = 0;
    {
        COrvUIMainDialog dialog(parent);
        result = dialog.DoModal();
    }
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    if (result != IDOK) return 0;
    if (pRecord != nullptr) std::memcpy(pRecord, &WorkingRecord(), kJobRecordSize);
    return 1;
}
