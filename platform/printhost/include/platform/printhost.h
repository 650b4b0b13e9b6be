// The print host: runs a document through a printer graphics driver the way
// the spooler and GDI do (driver enable, device instance from the printer
// and the document's DEVMODE, surface, document, pages and bands), and
// reports what reached the printer's port and what the driver answered.
#pragma once

#include <winddi.h>

#include "platform/page_source.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvale::printhost {

struct PrintRequest {
    std::u16string driverLibrary = u"OrvaleRender64.dll";
    std::u16string printer;                    // a spooler printer
    std::optional<std::u16string> documentName;  // none: the driver gets NULL
    std::vector<BYTE> devMode;                 // the document's DEVMODE; empty: none
    std::vector<std::shared_ptr<const PageSource>> pages;
    // The job is cancelled (as by the user) before this page starts (0-based).
    std::optional<std::size_t> cancelBeforePage;
    // ResetDC before these pages (0-based) with the DEVMODE given, as an
    // application does between pages to change the orientation.
    std::map<std::size_t, std::vector<BYTE>> resetBeforePage;
};

// Where the run stopped when it could not go on.
enum class PrintStage { Done, OpenPrinter, LoadDriver, EnableDriver, EnablePDEV, EnableSurface };

// A document, page or band call that answered FALSE, with the last error
// the driver left.
struct DriverRefusal {
    std::string call;  // "DrvStartDoc", "DrvStartPage", "DrvStartBanding", "DrvNextBand", "DrvSendPage", "DrvEndDoc"
    std::size_t page = 0;  // 1-based; 0 for the document calls
    DWORD error = 0;
};

struct PrintOutcome {
    PrintStage stoppedAt = PrintStage::Done;
    DWORD error = 0;  // the last error where it stopped
    DWORD jobId = 0;
    GDIINFO gdiInfo{};
    DEVINFO devInfo{};
    bool banded = false;
    SIZEL surfaceSize{};
    BOOL startDoc = FALSE;
    std::vector<BOOL> pageResults;             // StartPage, bands and SendPage together, per page
    std::vector<std::vector<POINTL>> bandOrigins;  // per page, each origin the driver handed back
    BOOL endDoc = FALSE;
    // The first call that refused, when one did with an error set (DrvEndDoc
    // answers FALSE without an error for a job that goes only to the print
    // queue).
    std::optional<DriverRefusal> refusal;
    std::vector<BYTE> portBytes;               // what reached the printer's port for this job
    unsigned resets = 0;                       // ResetDC calls the driver took
};

// Prints a document through the driver library and returns what happened.
// The library stays loaded (and enabled) while any document uses it.
ORV_PLATFORM_API PrintOutcome PrintDocument(const PrintRequest& request);

}  // namespace orvale::printhost
