// The captions of the dialog's frame by language index: the three tab
// buttons and OK / Cancel. Any index outside 0..7 takes the English ones.
#pragma once

#include "windef.h"

namespace orvale::skinui {

struct TabCaptions {
    LPCWSTR general;
    LPCWSTR colorMapping;
    LPCWSTR advanced;
};

struct ButtonCaptions {
    LPCWSTR ok;
    LPCWSTR cancel;
};

TabCaptions TabCaptionsFor(LONG language);
ButtonCaptions ButtonCaptionsFor(LONG language);

}  // namespace orvale::skinui
