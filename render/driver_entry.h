// The driver's DDI entry points: the three exports and the functions GDI
// reaches through the function table.
#pragma once

#include <windows.h>
#include <winddi.h>

// Declares what GDI calls. The macro gives the three exports C linkage and default visibility, so
// they can be found by their plain names; the functions after them need neither, since
// DrvEnableDriver passes their addresses in the table. DrvDisableDriver is reachable both ways.
#define ORV_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))

ORV_DRIVER_EXPORT BOOL DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);
ORV_DRIVER_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
ORV_DRIVER_EXPORT VOID DrvDisableDriver();

// The DHPDEV returned here comes back in later calls, directly or inside the surface, and
// InstanceFromHandle accepts it only while the instance's tags and size match.
DHPDEV DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                     ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName,
                     HANDLE hDriver);
VOID DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
BOOL DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
VOID DrvDisablePDEV(DHPDEV dhpdev);
HSURF DrvEnableSurface(DHPDEV dhpdev);
VOID DrvDisableSurface(DHPDEV dhpdev);
BOOL DrvStartBanding(SURFOBJ* pso, POINTL* pptl);
BOOL DrvNextBand(SURFOBJ* pso, POINTL* pptl);
BOOL DrvSendPage(SURFOBJ* pso);
BOOL DrvStartPage(SURFOBJ* pso);
BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
// Apart from a firmware update, a job whose record does not send it to the laser gets FALSE even
// when it went well, because its spooler job is cancelled.
BOOL DrvEndDoc(SURFOBJ* pso, FLONG fl);
ULONG DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix);

namespace orvale::render {

// The function table handed to GDI, in its fixed order.
inline constexpr ULONG kDriverFunctionCount = 15;
const DRVFN* DriverFunctionTable();

}  // namespace orvale::render
