// COLORINFO and its parts as the display and printer driver interface lays
// them out (winddi.h): a device's colours in CIE coordinates, 30 LONGs.
// Kept in its own header so that the printer description of the common
// library and the engine's winddi.h can both carry it.
#pragma once

#include "windef.h"

#ifndef ORV_COLORINFO_DEFINED
#define ORV_COLORINFO_DEFINED

// A real number with four decimals: 10000 is 1.0000.
using LDECI4 = LONG;

struct CIECHROMA {
    LDECI4 x;
    LDECI4 y;
    LDECI4 Y;
};

struct COLORINFO {
    CIECHROMA Red;
    CIECHROMA Green;
    CIECHROMA Blue;
    CIECHROMA Cyan;
    CIECHROMA Magenta;
    CIECHROMA Yellow;
    CIECHROMA AlignmentWhite;
    LDECI4 RedGamma;
    LDECI4 GreenGamma;
    LDECI4 BlueGamma;
    LDECI4 MagentaInCyanDye;
    LDECI4 YellowInCyanDye;
    LDECI4 CyanInMagentaDye;
    LDECI4 YellowInMagentaDye;
    LDECI4 CyanInYellowDye;
    LDECI4 MagentaInYellowDye;
};
using PCOLORINFO = COLORINFO*;

static_assert(sizeof(CIECHROMA) == 12);
static_assert(sizeof(COLORINFO) == 120);
static_assert(offsetof(COLORINFO, Cyan) == 36 && offsetof(COLORINFO, RedGamma) == 84);
static_assert(offsetof(COLORINFO, MagentaInYellowDye) == 116);

#endif  // ORV_COLORINFO_DEFINED
