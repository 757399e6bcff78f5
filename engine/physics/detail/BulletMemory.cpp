#include "engine/physics/detail/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cassert>
#include <cstdint>
#include <cstdlib>

namespace engine::detail {

namespace {

// Blocks up to this many bytes are kept for reuse, in classes of 16 bytes; larger ones (arrays that grow
// once to their working size) go straight to malloc and back.
constexpr std::size_t k_granule = 16;
constexpr std::size_t k_classes = 64;
constexpr std::uint32_t k_magic = 0x6b657374; // marks blocks this allocator made

struct alignas(16) Header {
    std::uint32_t magic;
    std::uint32_t sizeClass; // 0: not pooled
    std::uint32_t offset;    // from the start of the malloc'd memory to the block
    std::uint32_t unused;
};
static_assert(sizeof(Header) == 16);

struct FreeBlock {
    FreeBlock* next;
};

FreeBlock* g_free[k_classes + 1] = {};

void* Allocate(std::size_t size, int alignment) {
    std::size_t align = alignment > 16 ? std::size_t(alignment) : 16;
    if (align == 16 && size <= k_granule * k_classes) {
        std::size_t cls = size == 0 ? 1 : (size + k_granule - 1) / k_granule;
        if (FreeBlock* b = g_free[cls]) {
            g_free[cls] = b->next;
            return b;
        }
        auto* raw = static_cast<unsigned char*>(std::malloc(sizeof(Header) + cls * k_granule));
        if (!raw) return nullptr;
        auto* h = reinterpret_cast<Header*>(raw);
        *h = {k_magic, std::uint32_t(cls), 0, 0};
        return raw + sizeof(Header);
    }
    auto* raw = static_cast<unsigned char*>(std::malloc(size + align + sizeof(Header)));
    if (!raw) return nullptr;
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(Header);
    std::uintptr_t block = (start + align - 1) & ~(std::uintptr_t(align) - 1);
    auto* h = reinterpret_cast<Header*>(block) - 1;
    *h = {k_magic, 0, std::uint32_t(block - reinterpret_cast<std::uintptr_t>(raw)), 0};
    return reinterpret_cast<void*>(block);
}

void Free(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    assert(h->magic == k_magic && "a block Bullet did not get from this allocator");
    if (h->sizeClass == 0) {
        std::free(static_cast<unsigned char*>(p) - h->offset);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = g_free[h->sizeClass];
    g_free[h->sizeClass] = b;
}

} // namespace

void InstallBulletMemory() {
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&Allocate, &Free);
        return true;
    }();
    (void)installed;
}

} // namespace engine::detail
