// COrvLoadDialog: the Load Setting page of the tab strip (resource 1033; created
// by the tab strip but never entered in its maps, so never shown).
#pragma once

#include "skinui/page_dialog.h"

class COrvLoadDialog : public COrvPageDialog {
public:
    COrvLoadDialog();
};
