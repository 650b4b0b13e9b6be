#include "skinui/color_page.h"

#include "skinui/resource_ids.h"

COrvColorMapDialog::COrvColorMapDialog() : COrvPageDialog(orvale::skinui::kColorMapPage) {}
