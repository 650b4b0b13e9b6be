#include "skinui/general_page.h"

#include "skinui/resource_ids.h"

COrvGeneralDialog::COrvGeneralDialog() : COrvPageDialog(orvale::skinui::kGeneralPage) {}
