// The instance check every page, band, escape and drawing entry point runs
// first, and the helpers on the instance shared by them.
#include "render/device_instance.h"

#include "render/print_queue.h"

namespace orvale::render {

DeviceInstance* InstanceFromHandle(DHPDEV dhpdev) {
    auto* instance = reinterpret_cast<DeviceInstance*>(dhpdev);
    if (instance == nullptr || instance->StartTag != kInstanceStartTag || instance->Size != sizeof(DeviceInstance) ||
        instance->EndTag != kInstanceEndTag) {
        return nullptr;
    }
    return instance;
}

DeviceInstance* CheckInstance(SURFOBJ* pso) {
    DeviceInstance* instance = pso == nullptr ? nullptr : InstanceFromHandle(pso->dhpdev);
    if (instance == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    instance->pso = pso;
    if (EngCheckAbort(pso)) {
        MarkJobFailed(*instance, ERROR_PRINT_CANCELLED);
        SetLastError(ERROR_PRINT_CANCELLED);
        // The document will not end normally, so its incomplete queue file
        // must not wait for a flush that never comes.
        DiscardQueueFile(*instance);
        return nullptr;
    }
    return instance;
}

void ResetBoundingBoxes(DeviceInstance& instance) {
    const LONG width = DotsFromMicrometres(instance.Geometry.PrintableWidth, instance.Resolution);
    const LONG height = DotsFromMicrometres(instance.Geometry.PrintableHeight, instance.Resolution);
    for (BoundingBox* box : {&instance.VectorBox, &instance.RasterBox}) {
        *box = {width, height, 0, 0};
    }
}

}  // namespace orvale::render
