// COrvGeneralDialog: the General page of the tab strip (resource 1031).
#pragma once

#include "skinui/page_dialog.h"

class COrvGeneralDialog : public COrvPageDialog {
public:
    COrvGeneralDialog();
};
