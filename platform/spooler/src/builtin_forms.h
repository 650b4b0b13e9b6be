// The spooler's built-in form database: the standard Windows paper sizes in
// their standard order, so that position i holds paper number i + 1.
#pragma once

#include "windef.h"

#include <span>

namespace orvale::platform::spooler {

struct BuiltinForm {
    const char16_t* name;
    LONG width;   // micrometres
    LONG length;  // micrometres
};

std::span<const BuiltinForm> BuiltinForms();

}  // namespace orvale::platform::spooler
