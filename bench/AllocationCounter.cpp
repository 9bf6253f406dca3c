// Counts the process's heap allocations by interposing the C allocator: glibc resolves
// malloc and friends to these definitions, which count and then forward to glibc's own.
// The caller's address tells the GL driver's own allocations from the game's and the
// renderer's: the driver's are beyond the renderer's reach and are counted apart.
#include "AllocationCounter.h"

#include <link.h>

#include <atomic>
#include <cstddef>
#include <cstring>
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
std::atomic<std::uint64_t> gDriverAllocations{0};

// Executable segments of the driver's libraries; written once, before the measured frames.
struct Range {
    std::uintptr_t begin, end;
};
constexpr int kMaxRanges = 64;
Range gDriverRanges[kMaxRanges];
std::atomic<int> gDriverRangeCount{0};

bool IsDriverLibrary(const char* path) {
    for (const char* part : {"_dri.so", "libgallium", "libLLVM", "libGLX_mesa", "libEGL_mesa", "libglapi"}) {
        if (std::strstr(path, part) != nullptr) return true;
    }
    return false;
}

bool FromDriver(const void* caller) {
    const int n = gDriverRangeCount.load(std::memory_order_acquire);
    const auto at = reinterpret_cast<std::uintptr_t>(caller);
    for (int i = 0; i < n; ++i) {
        if (at >= gDriverRanges[i].begin && at < gDriverRanges[i].end) return true;
    }
    return false;
}
}  // namespace

// Set by a debugger session to stop at allocations inside measured frames ("break malloc if arena_alloc_trap").
extern "C" volatile bool arena_alloc_trap;
volatile bool arena_alloc_trap = false;
// The debugger's breakpoint for a trapped allocation ("break arena_alloc_hit").
extern "C" __attribute__((noinline)) void arena_alloc_hit() { asm volatile(""); }

namespace {
inline void Count(const void* caller) {
    if (FromDriver(caller)) {
        gDriverAllocations.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (arena_alloc_trap) arena_alloc_hit();
}
}  // namespace

namespace bench {
std::uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
std::uint64_t DriverAllocationCount() { return gDriverAllocations.load(std::memory_order_relaxed); }

void DriverAllocationsApart() {
    if (gDriverRangeCount.load() > 0) return;
    static int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name == nullptr || !IsDriverLibrary(info->dlpi_name)) return 0;
            for (int i = 0; i < info->dlpi_phnum && count < kMaxRanges; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD || (ph.p_flags & PF_X) == 0) continue;
                const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
                gDriverRanges[count++] = {begin, begin + ph.p_memsz};
            }
            return 0;
        },
        nullptr);
    gDriverRangeCount.store(count, std::memory_order_release);
}
}  // namespace bench

extern "C" {

void* malloc(std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_realloc(p, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    Count(__builtin_return_address(0));
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return 12;  // ENOMEM
    *out = p;
    return 0;
}

void free(void* p) { __libc_free(p); }

}  // extern "C"
