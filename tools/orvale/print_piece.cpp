// Choosing and checking the piece of every page: merged as the driver
// merges the job's DEVMODE, so that what is checked is what the driver
// will engrave.
#include "print_piece.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>

#include "common/description.h"
#include "common/merge.h"
#include "common/record.h"
#include "spooler_setup.h"

namespace orvale::tool {

using namespace orvale::common;

namespace {

constexpr DWORD kPaperBits = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
constexpr DWORD kSizeBits = DM_PAPERWIDTH | DM_PAPERLENGTH;
// A DEVMODE of any layout holds the paper fields up to here.
constexpr std::size_t kPaperFieldsEnd = offsetof(DEVMODEW, dmPaperWidth) + sizeof(SHORT);
// The most problems one refusal lists.
constexpr std::size_t kMostListed = 8;

std::string Mm(double mm) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", mm);
    return text;
}

std::string Size(double width, double length) { return Mm(width) + " x " + Mm(length) + " mm"; }

std::string Names(DWORD mask) {
    std::string names;
    for (const auto& name : RefusedFieldNames(mask)) names += (names.empty() ? "" : ", ") + name;
    return names;
}

// "by 90.4 mm in width and 95.2 mm in length"
std::string Excess(double width, double length) {
    std::string text;
    if (width > 0) text = Mm(width) + " mm in width";
    if (length > 0) text += (text.empty() ? "" : " and ") + Mm(length) + " mm in length";
    return "by " + text;
}

// The machine's bed and margins, in micrometres.
struct Bed {
    LONG width = 0, length = 0;
    LONG left = 0, top = 0, right = 0, bottom = 0;
};

struct Merged {
    JobRecord record{};
    SelectedForm form{};
    DWORD refused = 0;
};

// The run's printer with its description, merging DEVMODEs as the driver
// does for its device instance.
class Machine {
public:
    bool Ready() const { return opened_.handle() != nullptr && opened_.description() != nullptr; }

    Bed GetBed() const {
        const PrinterDescription& d = *opened_.description();
        return {d.MaxWidth, d.MaxLength, d.MarginLeft, d.MarginTop, d.MarginRight, d.MarginBottom};
    }

    Merged Merge(const std::vector<BYTE>& devMode) const {
        Merged m;
        const std::u16string device(kRunPrinterName);
        m.refused = BuildJobRecord(opened_.handle(), opened_.description(), device.c_str(),
                                   devMode.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(devMode.data()),
                                   &m.record, &m.form);
        return m;
    }

private:
    RunPrinterDescription opened_;
};

// The DEVMODE with a custom piece of `width` x `length` tenths of a
// millimetre; landscape when wider than long, when `orient` says so.
std::vector<BYTE> WithPiece(std::vector<BYTE> devMode, long width, long length, bool orient) {
    auto* dm = reinterpret_cast<DEVMODEW*>(devMode.data());
    dm->dmFields = (dm->dmFields & ~static_cast<DWORD>(DM_FORMNAME)) | DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    dm->dmPaperSize = DMPAPER_USER;
    // Beyond a 16-bit value the piece is only ever refused.
    dm->dmPaperWidth = static_cast<SHORT>(std::min<long>(width, 32767));
    dm->dmPaperLength = static_cast<SHORT>(std::min<long>(length, 32767));
    if (orient) {
        dm->dmFields |= DM_ORIENTATION;
        dm->dmOrientation = width > length ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    }
    return devMode;
}

// What the driver engraves of a piece: the form clamped to the bed, less
// the machine's margins, inside the form's imageable area (the page's
// surface), in micrometres and in dots at `dpi`.
struct Area {
    double widthMm = 0, lengthMm = 0;
    SIZEL dots{};
    bool turned = false;  // the piece fits the bed only turned, so the driver engraves less of it
};

LONG Dots(LONG um, int dpi) { return ((um / 100) * dpi + 127) / 254; }

Area EngravingArea(const Bed& bed, const SelectedForm& form, int dpi) {
    const LONG width = std::min(form.Width, bed.width), length = std::min(form.Length, bed.length);
    const LONG left = std::max(form.ImageableLeft, bed.left), top = std::max(form.ImageableTop, bed.top);
    const LONG right = std::min(form.ImageableRight, width - bed.right);
    const LONG bottom = std::min(form.ImageableBottom, length - bed.bottom);
    Area area;
    area.widthMm = std::max<LONG>(0, right - left) / 1000.0;
    area.lengthMm = std::max<LONG>(0, bottom - top) / 1000.0;
    area.dots = {Dots(std::max<LONG>(0, right - left), dpi), Dots(std::max<LONG>(0, bottom - top), dpi)};
    area.turned = form.Width > bed.width || form.Length > bed.length;
    return area;
}

// "5.2 mm beyond the right edge and 3.0 mm beyond the bottom edge"
std::string Beyond(double right, double bottom) {
    const auto amount = [](double mm) { return mm < 0.05 ? std::string("less than 0.1 mm") : Mm(mm) + " mm"; };
    std::string text;
    if (right > 0) text = amount(right) + " beyond the right edge";
    if (bottom > 0) text += (text.empty() ? "" : " and ") + amount(bottom) + " beyond the bottom edge";
    return text;
}

}  // namespace

std::optional<PiecePlan> PlanPieces(const PrintJobRequest& r, const PrintInput& document, int dpi, std::string& error) {
    const Machine machine;
    if (!machine.Ready()) return error = "the printer's description cannot be loaded", std::nullopt;
    const Bed bed = machine.GetBed();
    std::vector<BYTE> base = r.devMode;
    if (r.piece == PieceRule::Pages && base.size() < kPaperFieldsEnd) {
        const JobRecord record = DefaultJobRecord();
        const auto* bytes = reinterpret_cast<const BYTE*>(&record);
        base.assign(bytes, bytes + sizeof record);
    }

    PiecePlan plan;
    std::vector<std::string> problems;  // each one refuses the run
    std::set<std::string> said;
    const auto warn = [&](const std::string& text) {
        if (said.insert(text).second) plan.warnings.push_back(text);
    };
    // The settings' piece is refused once, whatever the number of pages.
    const auto refuse = [&](const std::string& text) {
        if (std::find(problems.begin(), problems.end(), text) == problems.end()) problems.push_back(text);
    };
    std::vector<std::vector<BYTE>> devModes;
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        const printhost::PageSource& page = *document.pages[i];
        const int number = i < document.numbers.size() ? document.numbers[i] : static_cast<int>(i) + 1;
        const std::string name = "page " + std::to_string(number);
        std::vector<BYTE> devMode = base;
        // The piece is the page's own: its size in the messages is the
        // page's, even beyond what the record's fields can hold.
        std::optional<std::pair<double, double>> own;
        if (r.piece == PieceRule::Pages) own = page.SizeMillimetres();
        if (own) devMode = WithPiece(devMode, std::lround(own->first * 10), std::lround(own->second * 10), true);
        Merged merged = machine.Merge(devMode);
        bool clamped = false;
        bool pieceRefused = false;
        const bool sizeRefused = (merged.refused & kSizeBits) != 0 && (merged.refused & DM_FORMNAME) == 0 &&
                                 devMode.size() >= kPaperFieldsEnd;
        if (sizeRefused) {
            const auto* asked = reinterpret_cast<const DEVMODEW*>(devMode.data());
            const double width = own ? own->first : asked->dmPaperWidth / 10.0;
            const double length = own ? own->second : asked->dmPaperLength / 10.0;
            const std::string who = own ? name + ": " : "";
            const std::string refusal = who + "the machine refuses the piece of " + Size(width, length) + " (" +
                                        Names(merged.refused & kPaperBits) + ")";
            const bool tooSmall = std::lround(width * 10) < kMinPieceSize || std::lround(length * 10) < kMinPieceSize;
            pieceRefused = !r.crop;
            if (tooSmall) {
                if (!r.crop) {
                    refuse(refusal + ": it is smaller than 1 mm");
                } else {
                    // What the machine takes instead: the settings' own piece.
                    devMode = base;
                    merged = machine.Merge(devMode);
                    warn(refusal + ": it is smaller than 1 mm; the job uses the printer's own piece instead");
                }
            } else {
                const double bedWidth = bed.width / 1000.0, bedLength = bed.length / 1000.0;
                const std::string larger = refusal + ": it is larger than the bed of " + Size(bedWidth, bedLength) +
                                           " " + Excess(width - bedWidth, length - bedLength);
                if (!r.crop) {
                    refuse(larger);
                } else {
                    // Cut to the bed as the page is placed: the driver never
                    // turns the drawing.
                    const long cutWidth = std::min<long>(std::lround(width * 10), bed.width / 100);
                    const long cutLength = std::min<long>(std::lround(length * 10), bed.length / 100);
                    devMode = WithPiece(devMode, cutWidth, cutLength, false);
                    merged = machine.Merge(devMode);
                    clamped = true;
                    warn(larger + "; the piece is cut to " + Size(cutWidth / 10.0, cutLength / 10.0) +
                         " from the top left");
                }
            }
        }
        // Other refusals: the printer's own value stands, said by name.
        const DWORD others = merged.refused & ~(sizeRefused ? kPaperBits : 0);
        if (others != 0) {
            warn("the printer refused " + Names(others) + "; the job uses the printer's own value instead (a " +
                 Size(merged.record.dmPublic.dmPaperWidth / 10.0, merged.record.dmPublic.dmPaperLength / 10.0) +
                 " piece)");
        }
        const Area area = EngravingArea(bed, merged.form, dpi);
        plan.surfaces.push_back(area.dots);
        // A page whose piece is refused is not measured against another.
        if (r.piece != PieceRule::Settings && !pieceRefused) {
            const printhost::ContentReach reach = page.ReachBeyond(area.dots);
            // A pixel of rounding between the page's box and the piece is no overflow.
            const double right = reach.right > area.dots.cx + 1 ? reach.right * 25.4 / dpi - area.widthMm : 0;
            const double bottom = reach.bottom > area.dots.cy + 1 ? reach.bottom * 25.4 / dpi - area.lengthMm : 0;
            const std::string piece = Size(area.widthMm, area.lengthMm);
            const std::string turned =
                area.turned ? " (the machine takes a " + Size(merged.form.Width / 1000.0, merged.form.Length / 1000.0) +
                                  " piece only turned, and engraves " + piece + " of it from the top left)"
                            : "";
            if (right > 0 || bottom > 0) {
                if (!r.crop) {
                    refuse(name + " draws outside its piece of " + piece + turned + ": " + Beyond(right, bottom));
                } else {
                    warn(name + ": what it draws outside its piece of " + piece + turned + " is cut off (it reaches " +
                         Beyond(right, bottom) + ")");
                }
            } else if (clamped) {
                warn(name + ": nothing it draws lies outside the cut piece of " + piece + ", so nothing is cut off");
            }
        }
        devModes.push_back(std::move(devMode));
    }
    if (!problems.empty()) {
        std::string text;
        for (std::size_t i = 0; i < problems.size() && i < kMostListed; ++i) text += (i == 0 ? "" : "; ") + problems[i];
        if (problems.size() > kMostListed) text += "; and " + std::to_string(problems.size() - kMostListed) + " more";
        plan.refusal = text + "; nothing is written (--crop cuts the piece to the bed and what lies outside it off)";
    }
    plan.devMode = devModes.empty() ? r.devMode : devModes.front();
    for (std::size_t i = 1; i < devModes.size(); ++i) {
        if (devModes[i] != devModes[i - 1]) plan.resetBeforePage[i] = devModes[i];
    }
    return plan;
}

}  // namespace orvale::tool
