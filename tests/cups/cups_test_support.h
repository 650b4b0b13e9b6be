// The shipped machine's description, loaded as the filter loads it, for
// the CUPS cases.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <platform/wstring.h>

#include "common/description.h"
#include "tests/record/scratch_folder.h"
#include "tests/support/quarne_description.h"

namespace orvale::test {

using common::LoadPrinterDescription;
using common::PrinterDescription;

struct LocalFreed {
    void operator()(PrinterDescription* p) const { LocalFree(p); }
};
using DescriptionPtr = std::unique_ptr<PrinterDescription, LocalFreed>;

inline DescriptionPtr LoadQuarne(const ScratchFolder& folder) {
    const auto path = BuildQuarneDescription(folder.path());
    return DescriptionPtr(LoadPrinterDescription(platform::Utf8ToUtf16(path.string()).c_str()));
}

}  // namespace orvale::test
