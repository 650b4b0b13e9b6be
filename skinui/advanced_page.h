// COrvAdvancedDialog: the Advanced page of the tab strip (resource 1032).
#pragma once

#include "skinui/page_dialog.h"

class COrvAdvancedDialog : public COrvPageDialog {
public:
    COrvAdvancedDialog();
};
