// COrvColorMapDialog: the Color Mapping page of the tab strip (resource 1029).
#pragma once

#include "skinui/page_dialog.h"

class COrvColorMapDialog : public COrvPageDialog {
public:
    COrvColorMapDialog();
};
