// Any bytes as a printer description file: the loader either refuses them
// with a fault or gives a corrected block whose parts lie inside it, which
// the form walk, the default record and the JSON view can then read.
#include "common/default_record.h"
#include "common/description.h"
#include "common/forms.h"
#include "fuzz/fuzz_support.h"
#include "tools/recordjson/description_json.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace orvale::common;

using orvale::fuzz::Expect;

namespace {

// The description block and the form list are both released with LocalFree, so a unique_ptr that
// owns either one needs this deleter in place of delete.
struct LocalFreeDeleter {
    void operator()(void* block) const { LocalFree(block); }
};

// A kept part lies wholly inside the block's variable data.
void CheckPart(const PrinterDescription& d, const DescriptionPart& part, const char* what) {
    // A part with a null pData is absent: its Count and EntrySize are not looked at.
    if (part.pData == nullptr) return;
    const auto* block = reinterpret_cast<const BYTE*>(&d);
    const std::size_t begin = static_cast<std::size_t>(part.pData - block);
    // A part that is present must hold at least one entry of at least one byte, so the bounds
    // below describe a real range.
    Expect(part.Count != 0 && part.EntrySize != 0, what);
    Expect(begin >= kDescriptionHeaderSize, what);
    // Count is widened to size_t before the multiplication, so the product is not formed in the
    // field's own type. The end may equal the block's size: a part that fills the block to its
    // last byte passes.
    Expect(begin + std::size_t{part.Count} * part.EntrySize <= PrinterDescriptionSize(d), what);
}

void CheckForms(const PrinterDescription& d) {
    for (std::size_t i = 0; d.FormPart.pData != nullptr && i < d.FormPart.Count; ++i) {
        const DescriptionFormEntry form = GetDescriptionForm(d, i);
        Expect(form.Name[sizeof form.Name - 1] == '\0', "a kept form name is not terminated");
        // Form sizes are in thousandths of a millimetre, so 1000 is 1 mm. A width of 0 fails here,
        // while a length of 0 is accepted on the next line.
        Expect(form.Width >= 1000, "a kept form is narrower than 1 mm");
        Expect(form.Length == 0 || form.Length >= 1000, "a kept form is shorter than 1 mm");
    }
    // Pens and PenPart.Count are separate figures that may differ, so the smaller one bounds the
    // walk and no entry past the part is asked for.
    for (std::size_t i = 0; d.PenPart.pData != nullptr && i < std::min<std::size_t>(d.Pens, d.PenPart.Count); ++i) {
        Expect(GetDescriptionPen(d, i) <= 10, "a pen entry above 10 was kept");
    }
}

// A corrected block is left as it is by a second correction.
void CheckCorrectionIsStable(const PrinterDescription& d) {
    std::vector<BYTE> copy(PrinterDescriptionSize(d));
    PrinterDescription* again = CopyPrinterDescription(d, copy.data());
    CorrectPrinterDescription(again);
    // The reference is a second copy, not `d` itself: both buffers then come from the same copy
    // routine, and the correction is the only step that can set them apart.
    std::vector<BYTE> expected(PrinterDescriptionSize(d));
    CopyPrinterDescription(d, expected.data());
    // Three pieces are compared: the leading header bytes up to kDescriptionCopiedHeaderBytes, the
    // form and pen counts through the corrected block, and the VariableSize bytes that follow the
    // header.
    Expect(std::memcmp(copy.data(), expected.data(), kDescriptionCopiedHeaderBytes) == 0 &&
               again->FormPart.Count == d.FormPart.Count && again->PenPart.Count == d.PenPart.Count &&
               std::memcmp(copy.data() + kDescriptionHeaderSize, expected.data() + kDescriptionHeaderSize,
                           d.VariableSize) == 0,
           "correcting a corrected description changed it");
}

// Callback of the second walk in WalkForms. A position equal to cForms still passes, and a null
// form is accepted; the name is checked only when a form is given.
void CountForm(FormEnumContext* context, const FORM_INFO_1W* form, DWORD position) {
    Expect(position <= context->cForms, "the form walk went past the spooler's list");
    if (form != nullptr) Expect(form->pName != nullptr, "the form walk gave a form without a name");
}

void WalkForms(const PrinterDescription& d) {
    HANDLE printer = orvale::fuzz::FuzzPrinter();
    FormEnumContext marked{};
    marked.pDescription = &d;
    // The first walk passes no callback and collects the marked forms in the context. Its pForms
    // is taken over, and freed at the end of this block, only when the call succeeds.
    if (EnumPrinterForms(printer, nullptr, &marked)) {
        const std::unique_ptr<FORM_INFO_1W, LocalFreeDeleter> forms(marked.pForms);
        Expect(marked.cResult <= marked.cForms, "more marked forms than forms");
    }
    int results = 0;
    FormEnumContext walked{};
    walked.pDescription = &d;
    walked.pResult = &results;
    // The largest DWORD as the entry limit, so that the limit does not cut the walk short.
    walked.cMaxEntries = 0xFFFFFFFFu;
    EnumPrinterForms(printer, &CountForm, &walked);
}

}  // namespace

// The order matters: the part bounds are checked before CheckForms, the correction and the form
// walk read entries through those parts. A refused file ends the run early, once its fault has
// been shown to have a sentence.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string path = orvale::fuzz::WriteInputFile(data, size, "description.plt");
    DescriptionFault fault = DescriptionFault::None;
    const std::unique_ptr<PrinterDescription, LocalFreeDeleter> loaded(LoadPrinterDescription(path.c_str(), &fault));
    if (loaded == nullptr) {
        Expect(fault != DescriptionFault::None, "a refused description names no fault");
        Expect(!DescribeDescriptionFault(fault).empty(), "a fault without a sentence");
        return 0;
    }
    const PrinterDescription& d = *loaded;
    Expect(fault == DescriptionFault::None, "a loaded description names a fault");
    CheckPart(d, d.FirstPart, "the first part lies outside the block");
    CheckPart(d, d.FormPart, "the form part lies outside the block");
    CheckPart(d, d.PenPart, "the pen part lies outside the block");
    Expect(d.ModelName[sizeof d.ModelName - 1] == '\0', "the model name is not terminated");
    CheckForms(d);
    CheckCorrectionIsStable(d);

    WalkForms(d);
    FormInfo defaultForm{};
    Expect(GetDefaultFormInfo(&d, &defaultForm) != FALSE, "no default form");
    JobRecord record{};
    SelectedForm selected{};
    BuildDefaultRecord(orvale::fuzz::FuzzPrinter(), loaded.get(), orvale::fuzz::kFuzzPrinterName, &record, &selected);

    const std::string shown = orvale::tool::DescriptionToJson(d).dump(2);
    Expect(!shown.empty(), "an empty JSON view");
    return 0;
}
