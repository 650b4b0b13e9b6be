// Internal: the modules mapped into the process, by their HMODULE (load
// address), for the loader and the resource lookup.
#pragma once

#include "windef.h"

#include <optional>
#include <string>

namespace orvale::platform::detail {

// The file of the mapped module at `module`; the program for nullptr.
std::optional<std::string> ModulePath(HMODULE module);
// The program's HMODULE.
HMODULE ProgramModule();
// An exported symbol that belongs to `module` itself (not to a library it
// depends on), or nullptr.
void* ModuleOwnSymbol(HMODULE module, const char* name);

}  // namespace orvale::platform::detail
