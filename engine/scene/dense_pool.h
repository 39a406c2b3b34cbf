// Dense pools: the objects a frame visits by the hundreds (scene objects, the physics
// records of bodies) packed side by side in large blocks, instead of wherever the heap puts
// them among strings and lists. A frame that walks a level's limbs then touches far fewer
// pages of memory (on Linux the blocks are asked to be backed by huge pages too), and such
// walks wait on memory once the physics step has emptied the caches.
//
// One pool per object size; a released place is the next one handed out. Blocks are kept for
// the program's life (a level's objects are made again soon after they go). Under the address
// sanitizer every place is a heap block of its own, so a use after release is still caught.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace engine {

class DensePool {
public:
    // Places of `size` bytes, aligned to 64 (a line of memory).
    explicit DensePool(std::size_t size);
    DensePool(const DensePool&) = delete;
    DensePool& operator=(const DensePool&) = delete;

    void* allocate();
    void release(void* place) noexcept;

    // The pool of places of `Size` bytes, made on first use and never destroyed (objects
    // may still go back to it while the program's statics are torn down).
    template <std::size_t Size>
    static DensePool& of() {
        static DensePool* const pool = new DensePool(Size);
        return *pool;
    }

private:
    void grow();

    struct Free {
        Free* next;
    };
    std::size_t size_;
    Free* free_ = nullptr;
    std::vector<void*> blocks_;
    std::mutex mutex_;
};

// A base that makes `T` (and only T, not a class derived from it) come from its dense pool.
template <class T>
struct DensePooled {
    static void* operator new(std::size_t size) {
        return size == sizeof(T) ? DensePool::of<sizeof(T)>().allocate()
                                 : ::operator new(size, std::align_val_t(64));
    }
    static void* operator new(std::size_t size, std::align_val_t) { return operator new(size); }
    static void operator delete(void* place, std::size_t size) noexcept {
        if (size == sizeof(T)) {
            DensePool::of<sizeof(T)>().release(place);
        } else {
            ::operator delete(place, std::align_val_t(64));
        }
    }
    static void operator delete(void* place, std::size_t size, std::align_val_t) noexcept {
        operator delete(place, size);
    }
};

}  // namespace engine
