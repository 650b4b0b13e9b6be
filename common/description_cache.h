// The shared cache of loaded printer descriptions: one entry per data file,
// most recently used first, held by use counts, behind one lock.
#pragma once

#include <windows.h>

#include "common/description.h"

namespace orvale::common {

// Most entries kept while unused ones exist.
inline constexpr std::size_t kDescriptionCacheLimit = 16;

// Creates the lock and an empty list (library load or driver enable). A
// second call while the cache exists changes nothing.
void InitPrinterDescriptionCache();
// Frees every entry and its description and deletes the lock (library
// unload or driver disable). Descriptions still held become invalid.
void FreePrinterDescriptionCache();

// The printer's description, held until ReleasePrinterDescription, or NULL.
// With `pModelName`, at most min(cchModelName, 32) - 1 characters of the
// driver's name are copied there, NUL-terminated.
PrinterDescription* GetPrinterDescription(HANDLE hPrinter, LPWSTR pModelName, DWORD cchModelName);
// Gives up one hold (the use count never falls below 0); TRUE when the
// description belongs to the cache. The description stays loaded.
BOOL ReleasePrinterDescription(const PrinterDescription* pDescription);

// What the cache holds, for inspection by tests and tools.
std::size_t PrinterDescriptionCacheSize();
// The use count of the entry of `pDescription`, or -1 when not cached.
int PrinterDescriptionUseCount(const PrinterDescription* pDescription);

}  // namespace orvale::common
