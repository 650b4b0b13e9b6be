// The handle table shared by files, searches and the other handle kinds.
#include "handles.h"

#include <mutex>
#include <unordered_map>

namespace orvale::platform::detail {

namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<ULONG_PTR, std::shared_ptr<HandleObject>> objects;
    // Multiples of 4 from 0x100, as Windows hands out handle values; they
    // also fit an HFILE.
    ULONG_PTR next = 0x100;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

ULONG_PTR Key(HANDLE handle) { return reinterpret_cast<ULONG_PTR>(handle); }

}  // namespace

HANDLE InsertHandle(std::shared_ptr<HandleObject> object) {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    ULONG_PTR value = table.next;
    while (table.objects.count(value) != 0 || value == 0) value = (value + 4) & 0x7FFFFFFC;
    table.next = (value + 4) & 0x7FFFFFFC;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<HandleObject> LookupHandle(HANDLE handle) {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    const auto found = table.objects.find(Key(handle));
    return found == table.objects.end() ? nullptr : found->second;
}

std::shared_ptr<HandleObject> RemoveHandle(HANDLE handle) {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    const auto found = table.objects.find(Key(handle));
    if (found == table.objects.end()) return nullptr;
    auto object = std::move(found->second);
    table.objects.erase(found);
    return object;
}

}  // namespace orvale::platform::detail
