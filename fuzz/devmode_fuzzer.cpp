// Any bytes as a DEVMODE an application hands the driver: a buffer of as
// many bytes as its header announces (dmSize + dmDriverExtra, at least the
// header itself), merged into a job record, converted both ways, copied
// out, and kept by the spooler as the printer's default DEVMODE. The input
// itself, exactly as long as it is, is also handed where the bytes held are
// known: its header may claim more than that, and such a DEVMODE must be
// refused there without a byte past the input being read.
#include "common/default_record.h"
#include "common/description.h"
#include "common/devmode_convert.h"
#include "common/devmode_size.h"
#include "common/merge.h"
#include "common/record.h"
#include "fuzz/fuzz_support.h"
#include "tools/recordjson/description_json.h"

#include <platform/wstring.h>
#include <platform_test/spooler_control.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace orvale::common;

using orvale::fuzz::Expect;

namespace {

struct LocalFreeDeleter {
    void operator()(void* block) const { LocalFree(block); }
};

// The shipped machine, built from its JSON source and loaded once.
const PrinterDescription& Quarne() {
    static const std::unique_ptr<PrinterDescription, LocalFreeDeleter> description = [] {
        const auto path = orvale::fuzz::ScratchFolder() / "quarne.plt";
        std::string error;
        if (!orvale::tool::BuildDescriptionFile(std::string(ORVALE_DATA_DIR) + "/machines/quarne.json", path.string(),
                                                error)) {
            orvale::fuzz::Broken("the Quarne description cannot be built");
        }
        std::unique_ptr<PrinterDescription, LocalFreeDeleter> loaded(
            LoadPrinterDescription(orvale::platform::Utf8ToUtf16(path.string()).c_str()));
        if (loaded == nullptr) orvale::fuzz::Broken("the Quarne description cannot be loaded");
        return loaded;
    }();
    return *description;
}

// A buffer of exactly the bytes the header announces, so that a read past
// them is an overrun the address checker sees.
class DevModeBuffer {
public:
    DevModeBuffer(const std::uint8_t* data, std::size_t size) {
        std::uint8_t header[kDevModeHeaderBytes] = {};
        std::memcpy(header, data, std::min(size, sizeof header));
        WORD dmSize = 0, dmDriverExtra = 0;
        std::memcpy(&dmSize, header + offsetof(DEVMODEW, dmSize), sizeof dmSize);
        std::memcpy(&dmDriverExtra, header + offsetof(DEVMODEW, dmDriverExtra), sizeof dmDriverExtra);
        size_ = std::max<std::size_t>(kDevModeHeaderBytes, std::size_t{dmSize} + dmDriverExtra);
        bytes_ = std::make_unique<BYTE[]>(size_);
        std::memcpy(bytes_.get(), data, std::min(size, size_));
    }

    DEVMODEW* get() { return reinterpret_cast<DEVMODEW*>(bytes_.get()); }
    std::size_t size() const { return size_; }
    std::vector<BYTE> bytes() const { return {bytes_.get(), bytes_.get() + size_}; }

private:
    std::size_t size_ = 0;
    std::unique_ptr<BYTE[]> bytes_;
};

// What a merge leaves a record: its own layout and private signature,
// and values inside their sets.
void CheckRecord(const JobRecord& record, const JobRecord& base) {
    const DEVMODEW& dm = record.dmPublic;
    Expect(dm.dmSize == base.dmPublic.dmSize && dm.dmDriverExtra == base.dmPublic.dmDriverExtra &&
               dm.dmSpecVersion == base.dmPublic.dmSpecVersion && dm.dmDriverVersion == base.dmPublic.dmDriverVersion,
           "the merge changed the record's layout");
    Expect(std::memcmp(dm.dmDeviceName, base.dmPublic.dmDeviceName, sizeof dm.dmDeviceName) == 0,
           "the merge changed the device name");
    Expect(HasDriverPrivatePart(record) == HasDriverPrivatePart(base), "the merge changed the private signature");
    Expect(record.ColorCount >= 0 && record.ColorCount <= kMaxColorCount, "a colour count outside the map");
    Expect(record.RasterPower >= kMinPower && record.RasterPower <= kMaxPower, "a raster power out of range");
    Expect(record.VectorPower >= kMinPower && record.VectorPower <= kMaxPower, "a vector power out of range");
    Expect(record.RasterSpeed >= kMinSpeed && record.RasterSpeed <= kMaxSpeed, "a raster speed out of range");
    Expect(record.VectorSpeed >= kMinSpeed && record.VectorSpeed <= kMaxSpeed, "a vector speed out of range");
    Expect(record.JobType >= kJobVector && record.JobType <= kJobCombined, "a job type out of range");
    if ((dm.dmFields & DM_COPIES) != 0) Expect(dm.dmCopies >= 1, "fewer than one copy");
}

JobRecord DefaultRecordOfPrinter() {
    JobRecord record{};
    SelectedForm selected{};
    BuildDefaultRecord(orvale::fuzz::FuzzPrinter(), const_cast<PrinterDescription*>(&Quarne()),
                       orvale::fuzz::kFuzzPrinterName, &record, &selected);
    return record;
}

void MergeIntoRecord(DevModeBuffer& incoming) {
    const JobRecord base = DefaultRecordOfPrinter();
    JobRecord record = base;
    SelectedForm selected{};
    const DWORD refused = MergeDevMode(orvale::fuzz::FuzzPrinter(), &Quarne(), incoming.get(), &record, &selected);
    Expect((refused & ~kValidatedFields) == 0, "the merge refused a field it does not validate");
    CheckRecord(record, base);
}

void ConvertBothWays(DevModeBuffer& incoming) {
    JobRecord record = DefaultJobRecord();
    const int taken = ConvertDevMode(incoming.get(), &record.dmPublic);
    Expect(taken <= static_cast<int>(sizeof record), "a conversion took more than the record holds");

    // The application's buffer as the destination: the record's bytes go
    // into the layout it announces.
    const JobRecord source = DefaultJobRecord();
    DevModeBuffer out(incoming.bytes().data(), incoming.size());
    const int given = ConvertDevMode(&source.dmPublic, out.get());
    Expect(given <= static_cast<int>(out.size()), "a conversion gave more than the buffer holds");

    // The buffer as the model of a copy-out into a buffer of its size.
    DevModeBuffer copy(incoming.bytes().data(), incoming.size());
    CopyDevModeOut(&source.dmPublic, incoming.get(), copy.get());
}

// The record built over the printer's default DEVMODE the spooler holds
// now matches the default record of the printer; the held bytes are
// dropped afterwards.
void CheckRecordOverHeldDefault() {
    JobRecord record{};
    SelectedForm selected{};
    BuildJobRecord(orvale::fuzz::FuzzPrinter(), const_cast<PrinterDescription*>(&Quarne()),
                   orvale::fuzz::kFuzzPrinterName, nullptr, &record, &selected);
    orvale::platform::SetTestPrinterDevMode(orvale::fuzz::kFuzzPrinterName, {});
    CheckRecord(record, DefaultRecordOfPrinter());
}

// The spooler keeps the bytes as the printer's default DEVMODE, which the
// next record of the printer is built over.
void MergeAsPrinterDefault(const DevModeBuffer& incoming) {
    orvale::platform::SetTestPrinterDevMode(orvale::fuzz::kFuzzPrinterName, incoming.bytes());
    CheckRecordOverHeldDefault();
}

// The input bytes exactly, whatever their header claims: checked against
// what they hold, and kept by the spooler as the printer's default DEVMODE
// (the spooler's buffer holds just them and the printer's strings).
void HandAsHeld(const std::uint8_t* data, std::size_t size) {
    const auto held = std::make_unique<BYTE[]>(std::max<std::size_t>(size, 1));
    std::memcpy(held.get(), data, size);
    const bool holds = HoldsAnnouncedDevMode(held.get(), size);
    if (size >= kDevModeHeaderBytes) {
        WORD dmSize = 0, dmDriverExtra = 0;
        std::memcpy(&dmSize, data + offsetof(DEVMODEW, dmSize), sizeof dmSize);
        std::memcpy(&dmDriverExtra, data + offsetof(DEVMODEW, dmDriverExtra), sizeof dmDriverExtra);
        Expect(holds == (size >= std::size_t{dmSize} + dmDriverExtra), "a DEVMODE's sizes misjudged against its bytes");
    } else {
        Expect(!holds, "a DEVMODE shorter than its header taken as whole");
    }
    if (holds) {
        DevModeBuffer whole(data, size);
        MergeIntoRecord(whole);
    }

    orvale::platform::SetTestPrinterDevMode(orvale::fuzz::kFuzzPrinterName, std::vector<BYTE>(data, data + size));
    CheckRecordOverHeldDefault();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DevModeBuffer incoming(data, size);
    MergeIntoRecord(incoming);
    ConvertBothWays(incoming);
    MergeAsPrinterDefault(incoming);
    HandAsHeld(data, size);
    return 0;
}
