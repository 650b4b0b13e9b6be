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

// The driver's entry points, looked up once per document. The pointers lead into the loaded
// library, so they must not outlive the DriverModule they came from.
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
    PFN_DrvResetPDEV resetPDEV;    // optional: ResetDC without it starts the new instance afresh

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
          strokePath(Entry<PFN_DrvStrokePath>(d, INDEX_DrvStrokePath)),
          resetPDEV(Entry<PFN_DrvResetPDEV>(d, INDEX_DrvResetPDEV)) {}

    // The stroke and reset entry points are left out because the host can print without them; the
    // others are called without a null test.
    bool Complete() const {
        return enablePDEV && completePDEV && disablePDEV && enableSurface && disableSurface && startDoc && endDoc &&
               startPage && sendPage && startBanding && nextBand;
    }
};

// Every device GDI opens gets its own handle.
HDEV NewDevice() {
    // The values are mere tokens, 0x1000, then 0x1010 and so on, and point to no memory. The
    // atomic counter keeps them distinct when documents print on several threads.
    static std::atomic<std::uintptr_t> next{0x1000};
    return reinterpret_cast<HDEV>(next.fetch_add(0x10));
}

// Draws the page's items and then its strokes into the surface, which stands for the page rows
// from bandTop on. Strokes therefore lie over the items.
void RenderInto(const StrokeOffer& strokes, const PageSource& page, SURFOBJ* pso, LONG bandTop, LONG pageHeight) {
    BandTarget band;
    band.scan0 = static_cast<BYTE*>(pso->pvScan0);
    band.delta = pso->lDelta;
    band.width = pso->sizlBitmap.cx;
    band.top = bandTop;
    // The last band may reach past the end of the page. With 512 surface rows, a page of 3300 and
    // bandTop 3072, 228 rows are left to draw; a band starting at or below the page's end has none
    // and is skipped.
    band.rows = std::min(pso->sizlBitmap.cy, pageHeight - bandTop);
    band.pageHeight = pageHeight;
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
    // The caller must have added this page's entry to bandOrigins already.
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
    // Both coordinates must be -1 to end the page. The end mark is recorded too, so a page of two
    // 512-row bands leaves (0, 0), (0, 512), (-1, -1). DrvNextBand finishes each band, and
    // DrvSendPage is not called for a banded page.
    while (origin.x != -1 || origin.y != -1) {
        RenderInto(strokes, page, pso, origin.y, pageHeight);
        SetLastError(ERROR_SUCCESS);
        if (!Answered(calls.nextBand(pso, &origin), "DrvNextBand", number, outcome)) return FALSE;
        origins.push_back(origin);
    }
    return TRUE;
}


// One device instance with its surface, as GDI holds it for a DC.
struct Device {
    DHPDEV dhpdev = nullptr;
    HSURF hsurf = nullptr;
    SURFOBJ* pso = nullptr;
    GDIINFO gdiInfo{};
    DEVINFO devInfo{};
    bool banded = false;
    LONG pageHeight = 0;
    StrokeOffer strokes;
};

DHPDEV EnableInstance(const DriverCalls& calls, const std::vector<BYTE>& devMode, HDEV hdev, WCHAR* printerName,
                      HANDLE printer, Device& device) {
    // The driver gets its own copy, as GDI hands over the application's.
    std::vector<BYTE> devModeCopy(devMode);
    auto* dm = devModeCopy.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devModeCopy.data());
    return calls.enablePDEV(dm, nullptr, 0, nullptr, sizeof(GDIINFO), reinterpret_cast<ULONG*>(&device.gdiInfo),
                            sizeof(DEVINFO), &device.devInfo, hdev, printerName, printer);
}

// The surface of an enabled instance; FALSE (and the instance disabled)
// when the driver makes none.
bool EnableDeviceSurface(const DriverCalls& calls, Device& device, PrintOutcome& outcome) {
    device.hsurf = calls.enableSurface(device.dhpdev);
    if (device.hsurf == nullptr) {
        outcome.stoppedAt = PrintStage::EnableSurface;
        // The error is taken before DrvDisablePDEV, which may overwrite it.
        outcome.error = GetLastError();
        calls.disablePDEV(device.dhpdev);
        // Cleared so that a later DisableDevice does not disable the instance a second time.
        device.dhpdev = nullptr;
        return false;
    }
    device.pso = EngLockSurface(device.hsurf);
    // Read once the surface exists, because whether it is banded and what it hooks are asked of
    // the surface. A reset comes through here again, so both may change between pages.
    const platform::SurfaceFacts facts = platform::QuerySurface(device.hsurf);
    device.banded = facts.banding;
    device.pageHeight = static_cast<LONG>(device.gdiInfo.ulVertRes);
    device.strokes = MakeStrokeOffer(calls.strokePath, facts.hooks, device.gdiInfo, device.devInfo, device.banded);
    return true;
}

bool EnableDevice(const DriverCalls& calls, const std::vector<BYTE>& devMode, HDEV hdev, WCHAR* printerName,
                  HANDLE printer, Device& device, PrintOutcome& outcome) {
    device.dhpdev = EnableInstance(calls, devMode, hdev, printerName, printer, device);
    if (device.dhpdev == nullptr) {
        outcome.stoppedAt = PrintStage::EnablePDEV;
        outcome.error = GetLastError();
        return false;
    }
    // Binding needs the instance DrvEnablePDEV returned, so it comes after that call; if the
    // surface then fails, the binding is taken back below.
    platform::BindDevice(hdev, device.dhpdev);
    calls.completePDEV(device.dhpdev, hdev);
    if (EnableDeviceSurface(calls, device, outcome)) return true;
    platform::UnbindDevice(hdev);
    return false;
}

// Undoes the enabling in reverse: the surface is unlocked before the driver deletes it, and the
// instance goes after its surface. Parts already null are skipped.
void DisableDevice(const DriverCalls& calls, HDEV hdev, Device& device) {
    if (device.pso != nullptr) EngUnlockSurface(device.pso);
    device.pso = nullptr;
    if (device.dhpdev != nullptr) {
        calls.disableSurface(device.dhpdev);
        calls.disablePDEV(device.dhpdev);
    }
    device.dhpdev = nullptr;
    platform::UnbindDevice(hdev);
}

// ResetDC between pages, as GDI does it: the new instance is enabled,
// DrvResetPDEV hands it the open document, the old surface and instance are
// disabled, and the new surface is enabled. A refused reset keeps the old
// device (ResetDC fails); FALSE when the document cannot go on.
bool ResetDevice(const DriverCalls& calls, const std::vector<BYTE>& devMode, HDEV hdev, WCHAR* printerName,
                 HANDLE printer, Device& device, PrintOutcome& outcome) {
    // Built beside the running device, so that up to the driver's consent a failure leaves the old
    // one untouched.
    Device next;
    next.dhpdev = EnableInstance(calls, devMode, hdev, printerName, printer, next);
    // True here means the document goes on with the old device, not that the reset was taken;
    // outcome.resets tells the two apart.
    if (next.dhpdev == nullptr) return true;
    calls.completePDEV(next.dhpdev, hdev);
    if (calls.resetPDEV != nullptr && !calls.resetPDEV(device.dhpdev, next.dhpdev)) {
        calls.disablePDEV(next.dhpdev);
        return true;
    }
    // From here on there is no way back to the old device. Its surface and instance are released
    // only now because DrvResetPDEV needs both instances alive.
    EngUnlockSurface(device.pso);
    device.pso = nullptr;
    calls.disableSurface(device.dhpdev);
    calls.disablePDEV(device.dhpdev);
    // Brings over the new instance and its GDIINFO and DEVINFO. The surface fields are still empty
    // and are filled in by EnableDeviceSurface below.
    device = next;
    platform::BindDevice(hdev, device.dhpdev);
    ++outcome.resets;
    return EnableDeviceSurface(calls, device, outcome);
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
    // The port may hold output from earlier jobs, so its size is noted first and only what is
    // added after it is reported.
    const std::size_t portBefore = platform::PortContents(request.printer).size();

    // A missing name stays an empty vector and reaches the driver as NULL, while an empty name
    // becomes a single terminator and reaches it as an empty string.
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
        // Failures from here on do not return at once: the spooler job is already open and has to
        // be aborted and closed at the end.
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
            Device device;
            if (!EnableDevice(calls, request.devMode, hdev, printerName.data(), printer, device, outcome)) {
                cancelled = true;
            } else {
                // Describes the device the document started with; a reset between pages does not
                // update these fields.
                outcome.gdiInfo = device.gdiInfo;
                outcome.devInfo = device.devInfo;
                outcome.banded = device.banded;
                outcome.surfaceSize = device.pso->sizlBitmap;
                SetLastError(ERROR_SUCCESS);
                outcome.startDoc = Answered(
                    calls.startDoc(device.pso, documentName.empty() ? nullptr : documentName.data(), outcome.jobId),
                    "DrvStartDoc", 0, outcome);
                bool failed = !outcome.startDoc;
                for (std::size_t i = 0; i < request.pages.size() && !failed; ++i) {
                    // Only raises the abort flag for the device. The loop carries on and still
                    // hands the remaining pages to the driver. With a value of 1 the first page
                    // runs before the flag is set; an index past the last page has no effect.
                    if (request.cancelBeforePage && *request.cancelBeforePage == i) {
                        platform::SetJobAborted(hdev, true);
                        cancelled = true;
                    }
                    // Comes before the page's entries are added, so a reset that ends the document
                    // leaves no result for that page.
                    if (auto reset = request.resetBeforePage.find(i); reset != request.resetBeforePage.end()) {
                        if (!ResetDevice(calls, reset->second, hdev, printerName.data(), printer, device, outcome)) {
                            failed = true;
                            break;
                        }
                    }
                    outcome.bandOrigins.emplace_back();
                    const BOOL ok = PrintPage(calls, device.strokes, *request.pages[i], device.pso, device.banded,
                                              device.pageHeight, i + 1, outcome);
                    outcome.pageResults.push_back(ok);
                    // The first page that fails ends the loop, so pageResults may be shorter than
                    // the list of pages.
                    failed = !ok;
                }
                SetLastError(ERROR_SUCCESS);
                // Called after a failure as well, with ED_ABORTDOC, so the driver can drop what it
                // holds for the document.
                outcome.endDoc = Answered(calls.endDoc(device.pso, failed ? ED_ABORTDOC : 0), "DrvEndDoc", 0, outcome);
                // A DrvEndDoc that answers FALSE without an error sets no refusal and so does not
                // abort the job.
                cancelled = cancelled || failed || outcome.refusal.has_value();
                DisableDevice(calls, hdev, device);
                platform::SetJobAborted(hdev, false);
            }
        }
    }
    // The abort comes before EndDocPrinter, while the job is still open. By now the device is
    // disabled, so the driver no longer needs the printer handle closed below.
    if (cancelled) AbortPrinter(printer);
    EndDocPrinter(printer);
    ClosePrinter(printer);
    // Lets go of the driver, which is disabled and unloaded here if no other document holds it.
    load.driver.reset();

    const std::vector<BYTE> port = platform::PortContents(request.printer);
    // With 100 bytes before and 340 now, the last 240 are the job's. If the port has not grown,
    // portBytes stays empty.
    if (port.size() > portBefore) outcome.portBytes.assign(port.begin() + static_cast<std::ptrdiff_t>(portBefore), port.end());
    return outcome;
}

}  // namespace orvale::printhost
