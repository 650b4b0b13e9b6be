/*
 * Hands the base its template number and keeps the base's empty load and store.
 */
#include "skinui/load_page.h"

#include "skinui/resource_ids.h"

COrvLoadDialog::COrvLoadDialog() : COrvPageDialog(orvale::skinui::kLoadPage) {}
