// Counts the process's heap allocations by interposing the C allocator: glibc resolves
// malloc and friends to these definitions, which count and then forward to glibc's own.
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<std::uint64_t> gAllocations{0};
}
// Set by a debugger session to stop at allocations inside measured frames ("break malloc if arena_alloc_trap").
extern "C" volatile bool arena_alloc_trap;
volatile bool arena_alloc_trap = false;
// The debugger's breakpoint for a trapped allocation ("break arena_alloc_hit").
extern "C" __attribute__((noinline)) void arena_alloc_hit() { asm volatile(""); }

namespace bench {
std::uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace bench

extern "C" {

void* malloc(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (arena_alloc_trap) arena_alloc_hit();
    return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (arena_alloc_trap) arena_alloc_hit();
    return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (arena_alloc_trap) arena_alloc_hit();
    return __libc_realloc(p, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (arena_alloc_trap) arena_alloc_hit();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* p = memalign(alignment, size);
    if (p == nullptr) return 12;  // ENOMEM
    *out = p;
    return 0;
}

void free(void* p) { __libc_free(p); }

}  // extern "C"
