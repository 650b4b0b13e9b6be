// The option list: a fixed table turned into compstui OPTITEMs. Names and
// state texts are resource ids that compstui loads from the caller's module.
#include "ui/option_list.h"

#include <compstui.h>

#include "ui/resource_ids.h"

namespace orvale::ui {
namespace {

constexpr WORD kJobTypeStates = 3;
constexpr unsigned kJobTypeStateNames[kJobTypeStates] = {kStrVector, kStrRaster, kStrCombined};

// The job type's OPTTYPE followed by its OPTPARAMs, in one zero-filled block.
struct JobTypeOptions {
    OPTTYPE Type;
    OPTPARAM Params[kJobTypeStates];
};

OPTTYPE* BuildJobTypeOptions() {
    auto* block = static_cast<JobTypeOptions*>(LocalAlloc(LPTR, sizeof(JobTypeOptions)));
    if (block == nullptr) return nullptr;
    block->Type.cbSize = sizeof(OPTTYPE);
    block->Type.Type = TVOT_3STATES;
    block->Type.Count = kJobTypeStates;
    block->Type.BegCtrlID = 0;  // bound to no control of the General page
    block->Type.pOptParam = block->Params;
    for (WORD i = 0; i < kJobTypeStates; ++i) {
        block->Params[i].cbSize = sizeof(OPTPARAM);
        block->Params[i].pData = MAKEINTRESOURCEW(kJobTypeStateNames[i]);
        block->Params[i].IconID = kIconJobType;
    }
    return &block->Type;
}

}  // namespace

bool BuildOptionList(SheetContext* pContext) {
    if (pContext == nullptr) return false;
    auto* items = static_cast<OPTITEM*>(LocalAlloc(LPTR, sizeof(OPTITEM) * kOptionItemCount));
    if (items == nullptr) return false;
    OPTTYPE* jobType = BuildJobTypeOptions();
    if (jobType == nullptr) {
        LocalFree(items);
        return false;
    }
    OPTITEM& header = items[0];
    header.cbSize = sizeof(OPTITEM);
    header.Level = 0;
    header.pName = MAKEINTRESOURCEW(kStrGeneral);
    header.Sel = 0;
    header.HelpIndex = kHelpIndexGeneral;

    OPTITEM& job = items[1];
    job.cbSize = sizeof(OPTITEM);
    job.Level = 1;
    job.Flags = OPTIF_CALLBACK;
    job.pName = MAKEINTRESOURCEW(kStrJobType);
    job.Sel = pContext->Record.JobType;
    job.pOptType = jobType;
    job.HelpIndex = kHelpIndexJobType;
    job.DMPubID = DMPUB_USER;

    pContext->pOptItems = items;
    pContext->cOptItems = kOptionItemCount;
    return true;
}

}  // namespace orvale::ui
