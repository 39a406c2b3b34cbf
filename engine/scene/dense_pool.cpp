/*
 * Places of one fixed size are threaded through a free list that lives inside the unused places
 * themselves: allocate pops the head, release pushes onto it, and grow refills it when it runs
 * dry, all under one mutex.
 */
#include "engine/scene/dense_pool.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_POOL_BYPASS 1
#endif
#endif

namespace engine {
namespace {

constexpr std::size_t kBlockBytes = std::size_t(2) << 20;  // one huge page

// Rounds up to a multiple of 64 so that every place in a block starts aligned: 65 becomes 128, 64
// stays 64.
std::size_t placeSize(std::size_t size) {
    return (size + 63) / 64 * 64;
}

}  // namespace

DensePool::DensePool(std::size_t size) : size_(placeSize(size)) {}

void* DensePool::allocate() {
#if defined(ENGINE_POOL_BYPASS)
    return ::operator new(size_, std::align_val_t(64));
#else
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_) {
        grow();
    }
    Free* place = free_;
    free_ = place->next;
    return place;
#endif
}

void DensePool::release(void* place) noexcept {
    if (!place) {
        return;
    }
#if defined(ENGINE_POOL_BYPASS)
    ::operator delete(place, std::align_val_t(64));
#else
    std::lock_guard<std::mutex> lock(mutex_);
    // The link overwrites the place's first bytes, so the object there must already be destroyed.
    Free* freed = static_cast<Free*>(place);
    freed->next = free_;
    free_ = freed;
#endif
}

// Runs with mutex_ already held by allocate.
void DensePool::grow() {
    void* block = std::aligned_alloc(kBlockBytes, kBlockBytes);
    if (!block) {
        throw std::bad_alloc();
    }
#if defined(MADV_HUGEPAGE)
    madvise(block, kBlockBytes, MADV_HUGEPAGE);  // a hint: refused, the block works the same
#endif
    blocks_.push_back(block);
    // Handed out from the start of the block: the free list runs forward through it.
    char* at = static_cast<char*>(block);
    // Any remainder stays unused: 192-byte places give 10922, leaving 128 bytes.
    const std::size_t count = kBlockBytes / size_;
    for (std::size_t i = count; i-- > 0;) {
        Free* place = reinterpret_cast<Free*>(at + i * size_);
        place->next = free_;
        free_ = place;
    }
}

}  // namespace engine
