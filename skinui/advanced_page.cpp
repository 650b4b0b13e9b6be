#include "skinui/advanced_page.h"

#include "skinui/resource_ids.h"

COrvAdvancedDialog::COrvAdvancedDialog() : COrvPageDialog(orvale::skinui::kAdvancedPage) {}
