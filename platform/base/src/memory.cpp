// LocalAlloc/GlobalAlloc: fixed blocks from the C heap, with a small header
// that records the size and marks the block as ours, so that a foreign or
// already-freed pointer is refused instead of corrupting the heap.
#include "faults.h"
#include "winbase.h"
#include "winerror.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::uint64_t kLiveMagic = 0x4f52564d454d4c56ull;   // "ORVMEMLV"
constexpr std::uint64_t kFreedMagic = 0x4f52564d454d4644ull;  // "ORVMEMFD"

// 16 bytes keep the caller's block aligned as malloc aligns it.
struct alignas(16) BlockHeader {
    std::uint64_t magic;
    std::uint64_t size;
};
static_assert(sizeof(BlockHeader) == 16);

BlockHeader* HeaderOf(void* block) {
    return reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(block) - sizeof(BlockHeader));
}

void* AllocateBlock(orvale::platform::detail::AllocFamily family, UINT flags, SIZE_T bytes) {
    if (orvale::platform::detail::ShouldFailAllocation(family, bytes)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (bytes > SIZE_MAX - sizeof(BlockHeader)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* raw = std::malloc(sizeof(BlockHeader) + bytes);
    if (raw == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* header = static_cast<BlockHeader*>(raw);
    header->magic = kLiveMagic;
    header->size = bytes;
    void* block = header + 1;
    if ((flags & LMEM_ZEROINIT) != 0) std::memset(block, 0, bytes);
    return block;
}

// Returns true when the block was ours and is now released.
bool ReleaseBlock(void* block) {
    if (block == nullptr) return true;
    BlockHeader* header = HeaderOf(block);
    if (header->magic != kLiveMagic) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    header->magic = kFreedMagic;
    std::free(header);
    return true;
}

SIZE_T BlockSize(void* block) {
    if (block == nullptr) return 0;
    BlockHeader* header = HeaderOf(block);
    if (header->magic != kLiveMagic) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<SIZE_T>(header->size);
}

}  // namespace

extern "C" {

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) {
    return AllocateBlock(orvale::platform::detail::AllocFamily::Local, uFlags, uBytes);
}

HLOCAL WINAPI LocalFree(HLOCAL hMem) { return ReleaseBlock(hMem) ? nullptr : hMem; }

SIZE_T WINAPI LocalSize(HLOCAL hMem) { return BlockSize(hMem); }

// Moveable blocks never move here: the handle is the block itself, which is
// what GlobalLock hands back.
HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    return AllocateBlock(orvale::platform::detail::AllocFamily::Global, uFlags, dwBytes);
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) { return ReleaseBlock(hMem) ? nullptr : hMem; }

SIZE_T WINAPI GlobalSize(HGLOBAL hMem) { return BlockSize(hMem); }

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
    if (hMem == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return hMem;
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
    // Not locked any more: FALSE with NO_ERROR, as for a block whose lock
    // count drops to zero.
    (void)hMem;
    SetLastError(NO_ERROR);
    return FALSE;
}

}  // extern "C"
