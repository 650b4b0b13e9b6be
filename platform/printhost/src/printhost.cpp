// Running one document through a printer graphics driver, in the order of
// the spooler's and GDI's calls, banding as GDI does it.
#include "platform/printhost.h"

#include <winspool.h>

#include "platform/engine_surface.h"
#include "platform/stroke_offer.h"
#include "platform_test/engine_control.h"
#include "platform_test/spooler_control.h"

#include "driver_modules.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace orvale::printhost {

namespace {

template <typename F>
F Entry(const DriverModule& driver, ULONG index) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(driver.Function(index)));
}

struct DriverCalls {
    PFN_DrvEnablePDEV enablePDEV;
    PFN_DrvCompletePDEV completePDEV;
    PFN_DrvDisablePDEV disablePDEV;
    PFN_DrvEnableSurface enableSurface;
    PFN_DrvDisableSurface disableSurface;
    PFN_DrvStartDoc startDoc;
    PFN_DrvEndDoc endDoc;
    PFN_DrvStartPage startPage;
    PFN_DrvSendPage sendPage;
    PFN_DrvStartBanding startBanding;
    PFN_DrvNextBand nextBand;
    PFN_DrvStrokePath strokePath;  // optional: used only when the surface hooks strokes

    explicit DriverCalls(const DriverModule& d)
        : enablePDEV(Entry<PFN_DrvEnablePDEV>(d, INDEX_DrvEnablePDEV)),
          completePDEV(Entry<PFN_DrvCompletePDEV>(d, INDEX_DrvCompletePDEV)),
          disablePDEV(Entry<PFN_DrvDisablePDEV>(d, INDEX_DrvDisablePDEV)),
          enableSurface(Entry<PFN_DrvEnableSurface>(d, INDEX_DrvEnableSurface)),
          disableSurface(Entry<PFN_DrvDisableSurface>(d, INDEX_DrvDisableSurface)),
          startDoc(Entry<PFN_DrvStartDoc>(d, INDEX_DrvStartDoc)),
          endDoc(Entry<PFN_DrvEndDoc>(d, INDEX_DrvEndDoc)),
          startPage(Entry<PFN_DrvStartPage>(d, INDEX_DrvStartPage)),
          sendPage(Entry<PFN_DrvSendPage>(d, INDEX_DrvSendPage)),
          startBanding(Entry<PFN_DrvStartBanding>(d, INDEX_DrvStartBanding)),
          nextBand(Entry<PFN_DrvNextBand>(d, INDEX_DrvNextBand)),
          strokePath(Entry<PFN_DrvStrokePath>(d, INDEX_DrvStrokePath)) {}

    bool Complete() const {
        return enablePDEV && completePDEV && disablePDEV && enableSurface && disableSurface && startDoc && endDoc &&
               startPage && sendPage && startBanding && nextBand;
    }
};

// Every device GDI opens gets its own handle.
HDEV NewDevice() {
    static std::atomic<std::uintptr_t> next{0x1000};
    return reinterpret_cast<HDEV>(next.fetch_add(0x10));
}

void RenderInto(const StrokeOffer& strokes, const PageSource& page, SURFOBJ* pso, LONG bandTop, LONG pageHeight) {
    BandTarget band;
    band.scan0 = static_cast<BYTE*>(pso->pvScan0);
    band.delta = pso->lDelta;
    band.width = pso->sizlBitmap.cx;
    band.top = bandTop;
    band.rows = std::min(pso->sizlBitmap.cy, pageHeight - bandTop);
    if (band.rows <= 0) return;
    page.RenderBand(band);
    // GDI offers every thin stroke to the driver in every band.
    OfferStrokes(strokes, page.PageStrokes(), pso, band);
}

// Keeps the first refusal: which call, on which page, with the last error.
BOOL Answered(BOOL result, const char* call, std::size_t page, PrintOutcome& outcome) {
    if (result || outcome.refusal) return result;
    const DWORD error = GetLastError();
    if (error != ERROR_SUCCESS) outcome.refusal = DriverRefusal{call, page, error};
    return result;
}

// One page: the whole surface at once, or band by band until the driver
// hands back (-1, -1).
BOOL PrintPage(const DriverCalls& calls, const StrokeOffer& strokes, const PageSource& page, SURFOBJ* pso,
               bool banded, LONG pageHeight, std::size_t number, PrintOutcome& outcome) {
    std::vector<POINTL>& origins = outcome.bandOrigins.back();
    SetLastError(ERROR_SUCCESS);
    if (!Answered(calls.startPage(pso), "DrvStartPage", number, outcome)) return FALSE;
    if (!banded) {
        RenderInto(strokes, page, pso, 0, pageHeight);
        SetLastError(ERROR_SUCCESS);
        return Answered(calls.sendPage(pso), "DrvSendPage", number, outcome);
    }
    POINTL origin{0, 0};
    SetLastError(ERROR_SUCCESS);
    if (!Answered(calls.startBanding(pso, &origin), "DrvStartBanding", number, outcome)) return FALSE;
    origins.push_back(origin);
    while (origin.x != -1 || origin.y != -1) {
        RenderInto(strokes, page, pso, origin.y, pageHeight);
        SetLastError(ERROR_SUCCESS);
        if (!Answered(calls.nextBand(pso, &origin), "DrvNextBand", number, outcome)) return FALSE;
        origins.push_back(origin);
    }
    return TRUE;
}


}  // namespace

PrintOutcome PrintDocument(const PrintRequest& request) {
    PrintOutcome outcome;
    std::vector<WCHAR> printerName(request.printer.begin(), request.printer.end());
    printerName.push_back(0);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(printerName.data(), &printer, nullptr)) {
        outcome.stoppedAt = PrintStage::OpenPrinter;
        outcome.error = GetLastError();
        return outcome;
    }
    const std::size_t portBefore = platform::PortContents(request.printer).size();

    std::vector<WCHAR> documentName;
    if (request.documentName) {
        documentName.assign(request.documentName->begin(), request.documentName->end());
        documentName.push_back(0);
    }
    WCHAR datatype[] = u"RAW";
    DOC_INFO_1W docInfo{documentName.empty() ? nullptr : documentName.data(), nullptr, datatype};
    outcome.jobId = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&docInfo));

    bool cancelled = false;
    DriverLoad load = AcquireDriver(request.driverLibrary);
    if (!load.driver) {
        outcome.stoppedAt = load.loaded ? PrintStage::EnableDriver : PrintStage::LoadDriver;
        outcome.error = load.error;
        cancelled = true;
    }
    if (load.driver) {
        const DriverCalls calls(*load.driver);
        if (!calls.Complete()) {
            outcome.stoppedAt = PrintStage::EnableDriver;
            outcome.error = ERROR_PROC_NOT_FOUND;
            cancelled = true;
        } else {
            const HDEV hdev = NewDevice();
            // The driver gets its own copy, as GDI hands over the application's.
            std::vector<BYTE> devModeCopy(request.devMode);
            auto* devMode = devModeCopy.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devModeCopy.data());
            DHPDEV dhpdev = calls.enablePDEV(devMode, nullptr, 0, nullptr, sizeof(GDIINFO),
                                             reinterpret_cast<ULONG*>(&outcome.gdiInfo), sizeof(DEVINFO),
                                             &outcome.devInfo, hdev, printerName.data(), printer);
            if (dhpdev == nullptr) {
                outcome.stoppedAt = PrintStage::EnablePDEV;
                outcome.error = GetLastError();
                cancelled = true;
            } else {
                platform::BindDevice(hdev, dhpdev);
                calls.completePDEV(dhpdev, hdev);
                HSURF hsurf = calls.enableSurface(dhpdev);
                if (hsurf == nullptr) {
                    outcome.stoppedAt = PrintStage::EnableSurface;
                    outcome.error = GetLastError();
                    cancelled = true;
                } else {
                    SURFOBJ* pso = EngLockSurface(hsurf);
                    const platform::SurfaceFacts facts = platform::QuerySurface(hsurf);
                    outcome.banded = facts.banding;
                    outcome.surfaceSize = pso->sizlBitmap;
                    const LONG pageHeight = static_cast<LONG>(outcome.gdiInfo.ulVertRes);
                    const StrokeOffer strokes = MakeStrokeOffer(calls.strokePath, facts.hooks, outcome.gdiInfo,
                                                                outcome.devInfo, outcome.banded);
                    SetLastError(ERROR_SUCCESS);
                    outcome.startDoc = Answered(
                        calls.startDoc(pso, documentName.empty() ? nullptr : documentName.data(), outcome.jobId),
                        "DrvStartDoc", 0, outcome);
                    bool failed = !outcome.startDoc;
                    for (std::size_t i = 0; i < request.pages.size() && !failed; ++i) {
                        if (request.cancelBeforePage && *request.cancelBeforePage == i) {
                            platform::SetJobAborted(hdev, true);
                            cancelled = true;
                        }
                        outcome.bandOrigins.emplace_back();
                        const BOOL ok = PrintPage(calls, strokes, *request.pages[i], pso, outcome.banded,
                                                  pageHeight, i + 1, outcome);
                        outcome.pageResults.push_back(ok);
                        failed = !ok;
                    }
                    SetLastError(ERROR_SUCCESS);
                    outcome.endDoc = Answered(calls.endDoc(pso, failed ? ED_ABORTDOC : 0), "DrvEndDoc", 0, outcome);
                    cancelled = cancelled || failed || outcome.refusal.has_value();
                    EngUnlockSurface(pso);
                    calls.disableSurface(dhpdev);
                }
                calls.disablePDEV(dhpdev);
                platform::UnbindDevice(hdev);
                platform::SetJobAborted(hdev, false);
            }
        }
    }
    if (cancelled) AbortPrinter(printer);
    EndDocPrinter(printer);
    ClosePrinter(printer);
    load.driver.reset();

    const std::vector<BYTE> port = platform::PortContents(request.printer);
    if (port.size() > portBefore) outcome.portBytes.assign(port.begin() + static_cast<std::ptrdiff_t>(portBefore), port.end());
    return outcome;
}

}  // namespace orvale::printhost
