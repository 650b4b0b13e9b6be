// A job run by hand through the driver's entry points, as the spooler and
// GDI make the calls, so that a test can put an escape between any two of
// them: a device instance on a spooler printer, its surface, and the
// document calls.
#pragma once

#include <windows.h>
#include <winddi.h>
#include <winspool.h>

#include "render/device_instance.h"
#include "render/driver_entry.h"
#include "platform/engine_surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvale::render;

namespace orvale::test {

class DriverJob {
public:
    DriverJob(std::u16string printer, const JobRecord& record) : printerName_(printer.begin(), printer.end()) {
        printerName_.push_back(0);
        DRVENABLEDATA ded{};
        enabled_ = DrvEnableDriver(0x20000, sizeof ded, &ded) != FALSE;
        if (!OpenPrinterW(printerName_.data(), &printer_, nullptr)) return;
        WCHAR datatype[] = u"RAW";
        WCHAR document[] = u"Test";
        DOC_INFO_1W info{document, nullptr, datatype};
        StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info));
        devMode_.assign(reinterpret_cast<const BYTE*>(&record), reinterpret_cast<const BYTE*>(&record) + sizeof record);
        GDIINFO gdi{};
        DEVINFO devInfo{};
        dhpdev_ = DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(devMode_.data()), nullptr, 0, nullptr, sizeof gdi,
                                reinterpret_cast<ULONG*>(&gdi), sizeof devInfo, &devInfo, hdev_,
                                printerName_.data(), printer_);
        if (dhpdev_ == nullptr) return;
        platform::BindDevice(hdev_, dhpdev_);
        DrvCompletePDEV(dhpdev_, hdev_);
        hsurf_ = DrvEnableSurface(dhpdev_);
        if (hsurf_ != nullptr) pso_ = EngLockSurface(hsurf_);
    }

    ~DriverJob() {
        if (pso_ != nullptr) EngUnlockSurface(pso_);
        if (hsurf_ != nullptr) DrvDisableSurface(dhpdev_);
        if (dhpdev_ != nullptr) {
            DrvDisablePDEV(dhpdev_);
            platform::UnbindDevice(hdev_);
        }
        if (printer_ != nullptr) {
            EndDocPrinter(printer_);
            ClosePrinter(printer_);
        }
        if (enabled_) DrvDisableDriver();
    }

    DriverJob(const DriverJob&) = delete;
    DriverJob& operator=(const DriverJob&) = delete;

    bool Ready() const { return pso_ != nullptr; }
    SURFOBJ* Surface() const { return pso_; }
    DeviceInstance& Instance() const { return *reinterpret_cast<DeviceInstance*>(dhpdev_); }

    // One blank unbanded page.
    bool PrintBlankPage() const { return DrvStartPage(pso_) && DrvSendPage(pso_); }

    ULONG Escape(ULONG escape, const std::vector<BYTE>& in, ULONG cjOut = 0, void* out = nullptr) const {
        return DrvEscape(pso_, escape, static_cast<ULONG>(in.size()),
                         in.empty() ? nullptr : const_cast<BYTE*>(in.data()), cjOut, out);
    }

    // Ends the spooler's job, which delivers its bytes to the port.
    void EndSpoolerJob() {
        EndDocPrinter(printer_);
        ClosePrinter(printer_);
        printer_ = nullptr;
    }

private:
    std::vector<WCHAR> printerName_;
    std::vector<BYTE> devMode_;
    bool enabled_ = false;
    HANDLE printer_ = nullptr;
    HDEV hdev_ = reinterpret_cast<HDEV>(0x7150);
    DHPDEV dhpdev_ = nullptr;
    HSURF hsurf_ = nullptr;
    SURFOBJ* pso_ = nullptr;
};

inline std::vector<BYTE> DwordBytes(DWORD value) {
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)};
}

// A pass-through block: the announced count (16-bit little-endian), then
// the bytes.
inline std::vector<BYTE> PassThroughBlock(WORD announced, const std::string& bytes) {
    std::vector<BYTE> block{static_cast<BYTE>(announced), static_cast<BYTE>(announced >> 8)};
    block.insert(block.end(), bytes.begin(), bytes.end());
    return block;
}

}  // namespace orvale::test
