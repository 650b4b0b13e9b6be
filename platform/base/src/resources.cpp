// Resources compiled into modules (see ORVALE_MODULE_RESOURCES in winbase.h):
// FindResourceW, LoadResource, LockResource, SizeofResource and LoadStringW.
#include "module_map.h"

#include "platform/modules.h"
#include "platform/wstring.h"
#include "winbase.h"
#include "winerror.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

using namespace orvale::platform;

namespace {

// The string blocks built for FindResourceW(RT_STRING) stay alive as long as
// the process, as resources stay mapped with their module.
struct StringBlock {
    // The entry's data pointer points into this vector, so the vector must not change once the
    // entry is filled in.
    std::vector<WCHAR> data;
    ORVALE_RESOURCE entry{};
};

// One lock guards both maps. Module handles are stored as integers so that they can serve as
// ordered keys.
struct ResourceState {
    std::mutex lock;
    std::map<ULONG_PTR, const ORVALE_MODULE_RESOURCES*> registered;  // by module
    std::map<std::pair<ULONG_PTR, WORD>, std::unique_ptr<StringBlock>> blocks;
};

// The state is built on the first call, so a module that registers its table during static
// initialisation already finds it ready.
ResourceState& Resources() {
    static ResourceState state;
    return state;
}

constexpr WORD kStringType = 6;  // RT_STRING

// A null handle stands for the program itself, as in the Windows calls.
HMODULE EffectiveModule(HMODULE module) { return module != nullptr ? module : detail::ProgramModule(); }

// Finds a module's table, first among the registered ones and then through the function the module
// exports. Null means that the module has no table this layout can read.
const ORVALE_MODULE_RESOURCES* TableOf(HMODULE module) {
    module = EffectiveModule(module);
    {
        // The guard's scope ends before the exported function is called, so module code never runs
        // while this lock is held.
        auto& state = Resources();
        std::lock_guard guard(state.lock);
        const auto found = state.registered.find(reinterpret_cast<ULONG_PTR>(module));
        if (found != state.registered.end()) return found->second;
    }
    auto* proc = reinterpret_cast<ORVALE_MODULE_RESOURCES_PROC>(
        detail::ModuleOwnSymbol(module, ORVALE_MODULE_RESOURCES_EXPORT));
    const ORVALE_MODULE_RESOURCES* table = proc != nullptr ? proc() : nullptr;
    // A table from a newer layout is read only as far as this one reaches.
    if (table != nullptr && table->cbSize < sizeof(ORVALE_MODULE_RESOURCES)) return nullptr;
    return table;
}

// A resource type or name as the caller passed it: a number or a string
// ("#123" is the number 123).
struct Key {
    // Zero means that the key is compared by its text instead.
    WORD id = 0;
    std::u16string_view text;
};

Key KeyOf(LPCWSTR value) {
    if (IS_INTRESOURCE(value)) return {static_cast<WORD>(reinterpret_cast<ULONG_PTR>(value)), {}};
    std::u16string_view text(value);
    if (text.size() > 1 && text[0] == u'#') {
        // The limit is tested before each multiplication, so number stays at or below 655359 and
        // cannot overflow. "#70000" passes the loop, fails the final range check and remains a
        // text key.
        unsigned number = 0;
        for (char16_t c : text.substr(1)) {
            if (c < u'0' || c > u'9' || number > 0xFFFF) return {0, text};
            number = number * 10 + (c - u'0');
        }
        if (number <= 0xFFFF) return {static_cast<WORD>(number), {}};
    }
    return {0, text};
}

// A numeric key looks only at the id. A text key matches only entries whose id is 0, and ignores
// case.
bool Matches(const Key& key, WORD id, LPCWSTR text) {
    if (key.id != 0) return id == key.id;
    return id == 0 && text != nullptr && EqualsNoCase(key.text, text);
}

// The first entry with this id and a non-null text wins; the table needs no particular order.
const WCHAR* StringFromTable(const ORVALE_MODULE_RESOURCES* table, UINT id) {
    if (table == nullptr || table->strings == nullptr) return nullptr;
    for (DWORD i = 0; i < table->stringCount; ++i)
        if (table->strings[i].id == id && table->strings[i].text != nullptr) return table->strings[i].text;
    return nullptr;
}

const ORVALE_RESOURCE* FindInTable(const ORVALE_MODULE_RESOURCES* table, const Key& type, const Key& name) {
    if (table == nullptr || table->resources == nullptr) return nullptr;
    for (DWORD i = 0; i < table->resourceCount; ++i) {
        const ORVALE_RESOURCE& entry = table->resources[i];
        if (Matches(type, entry.typeId, entry.typeName) && Matches(name, entry.nameId, entry.name)) return &entry;
    }
    return nullptr;
}

// RT_STRING block `block` as Windows lays it out: 16 strings (ids
// (block - 1) * 16 ...), each a length word and its characters.
const ORVALE_RESOURCE* StringBlockOf(HMODULE module, const ORVALE_MODULE_RESOURCES* table, WORD block) {
    // Blocks are numbered from 1, so block 0 holds no ids, and the subtraction below would wrap
    // for it.
    if (table == nullptr || block == 0 || table->stringCount == 0) return nullptr;
    // Block 7 starts at id 96 and covers ids 96 to 111.
    const UINT first = (static_cast<UINT>(block) - 1) * 16;
    std::vector<WCHAR> data;
    bool any = false;
    for (UINT id = first; id < first + 16; ++id) {
        const std::u16string_view text = WideView(StringFromTable(table, id));
        any = any || !text.empty();
        // An empty string still adds its zero length word. Without it, a reader that counts
        // strings from the block's start would land on the wrong one.
        data.push_back(static_cast<WCHAR>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
    }
    // A block with no text at all counts as missing, so FindResourceW reports an error for it.
    if (!any) return nullptr;
    auto& state = Resources();
    std::lock_guard guard(state.lock);
    // Each module and block pair is built into the map once, so repeated lookups return the same
    // handle. If two threads build the same block, the later one drops its copy and uses the
    // stored one.
    auto& slot = state.blocks[{reinterpret_cast<ULONG_PTR>(module), block}];
    if (!slot) {
        slot = std::make_unique<StringBlock>();
        // The characters move into their final place before the entry takes their address. The
        // size is in bytes, as SizeofResource returns it.
        slot->data = std::move(data);
        slot->entry = {kStringType, nullptr, block, nullptr, slot->data.data(),
                       static_cast<DWORD>(slot->data.size() * sizeof(WCHAR))};
    }
    return &slot->entry;
}

// A string from an RT_STRING block entry the module supplied itself.
std::u16string_view StringFromBlocks(const ORVALE_MODULE_RESOURCES* table, UINT id) {
    // Reverses the numbering of StringBlockOf: id 100 is in block 100 / 16 + 1 = 7, at index 100 %
    // 16 = 4.
    const ORVALE_RESOURCE* entry = FindInTable(table, {kStringType, {}}, {static_cast<WORD>(id / 16 + 1), {}});
    if (entry == nullptr || entry->data == nullptr) return {};
    const auto* units = static_cast<const WCHAR*>(entry->data);
    const std::size_t count = entry->size / sizeof(WCHAR);
    std::size_t at = 0;
    for (UINT index = 0; index < id % 16; ++index) {
        if (at >= count) return {};
        // Skips one length word and the characters it counts. The strings have no separators, so
        // the only way to reach one is to walk over those before it.
        at += 1 + units[at];
    }
    // The length word and all its characters must lie inside the entry; otherwise the string
    // counts as missing.
    if (at >= count || at + 1 + units[at] > count) return {};
    return {units + at + 1, units[at]};
}

// Shared by LoadStringW and LoadStringA. The table's string list comes first, then RT_STRING
// blocks the module supplied; an empty view means not found.
std::u16string_view LookupString(HINSTANCE module, UINT id) {
    const ORVALE_MODULE_RESOURCES* table = TableOf(module);
    if (const WCHAR* text = StringFromTable(table, id)) return text;
    // String ids in blocks are 16-bit. Much larger values would wrap when the block number is cut
    // to a WORD and could name an unrelated block.
    if (id > 0xFFFF) return {};
    return StringFromBlocks(table, id);
}

}  // namespace

extern "C" {

BOOL WINAPI OrvaleRegisterModuleResources(const ORVALE_MODULE_RESOURCES* resources) {
    if (resources == nullptr || resources->cbSize < sizeof(ORVALE_MODULE_RESOURCES)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The module is identified by the address of the table, so the table must be data inside the
    // module it describes.
    HMODULE module = ModuleFromAddress(resources);
    if (module == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    auto& state = Resources();
    std::lock_guard guard(state.lock);
    // Only the pointer is kept, so the table must stay valid after the call. A second registration
    // for the same module replaces the first.
    state.registered[reinterpret_cast<ULONG_PTR>(module)] = resources;
    return TRUE;
}

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    if (lpName == nullptr || lpType == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Null is resolved here so that the block cache uses the same key for null and for the
    // program's own handle.
    const HMODULE module = EffectiveModule(hModule);
    const ORVALE_MODULE_RESOURCES* table = TableOf(module);
    if (table == nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const Key type = KeyOf(lpType);
    const Key name = KeyOf(lpName);
    const ORVALE_RESOURCE* entry = FindInTable(table, type, name);
    // Blocks the module supplied itself take precedence. Otherwise a numbered block is assembled
    // from the string list.
    if (entry == nullptr && type.id == kStringType && name.id != 0) entry = StringBlockOf(module, table, name.id);
    if (entry == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The handle is the table entry itself; it lives as long as its module.
    return reinterpret_cast<HRSRC>(const_cast<ORVALE_RESOURCE*>(entry));
}

// Loading only reads the data pointer from the entry behind the handle. Nothing is copied, so the
// caller gets the module's own bytes.
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    (void)hModule;
    if (hResInfo == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<void*>(reinterpret_cast<const ORVALE_RESOURCE*>(hResInfo)->data);
}

// LoadResource already returned the address, so locking passes it through.
LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    (void)hModule;
    if (hResInfo == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return reinterpret_cast<const ORVALE_RESOURCE*>(hResInfo)->size;
}

BOOL WINAPI FreeResource(HGLOBAL hResData) {
    (void)hResData;
    return FALSE;  // nothing to free: resources stay mapped with their module
}

int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
    if (lpBuffer == nullptr || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view text = LookupString(hInstance, uID);
    // With a size of 0, lpBuffer is really the address of a pointer. The caller must use the
    // returned length, because strings inside a block are not zero-terminated.
    if (cchBufferMax == 0) {
        // Read-only access to the resource's own characters.
        *reinterpret_cast<LPCWSTR*>(lpBuffer) = text.empty() ? nullptr : text.data();
        if (text.empty()) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return static_cast<int>(text.size());
    }
    if (text.empty()) {
        lpBuffer[0] = u'\0';
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    return static_cast<int>(CopyToBuffer(text, std::span<WCHAR>(lpBuffer, static_cast<std::size_t>(cchBufferMax))));
}

int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    // A size of 0 is an error here, unlike in LoadStringW. This also keeps the subtraction of 1
    // below from wrapping.
    if (lpBuffer == nullptr || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view text = LookupString(hInstance, uID);
    if (text.empty()) {
        lpBuffer[0] = '\0';
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const std::string narrow = Utf16ToCp1252(text);
    // The text is converted first and then cut. Each Windows-1252 character is one byte, so the
    // cut cannot split one: with a buffer of 5, an 8-byte text yields 4 bytes and the zero.
    const std::size_t n = narrow.size() < static_cast<std::size_t>(cchBufferMax) - 1 ? narrow.size()
                                                                                      : static_cast<std::size_t>(cchBufferMax) - 1;
    std::memcpy(lpBuffer, narrow.data(), n);
    lpBuffer[n] = '\0';
    return static_cast<int>(n);
}

}  // extern "C"
