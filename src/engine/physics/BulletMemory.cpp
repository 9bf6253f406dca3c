/*
 * Serves Bullet's aligned allocations from per-size free lists, with a 16-byte header in front of
 * each block that tells Free where the block belongs. A request is turned into a class index, and
 * a kept block of that class is popped, or a new one is made when the list is empty. Free pushes
 * the block back, while requests that fit no class go through malloc and free. Lists and counters
 * share one mutex, and a static initializer installs the hooks before main, because Free aborts on
 * blocks that lack its header.
 */
#include "engine/physics/BulletMemory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "core/Sanitizer.h"

#if ARENA_ASAN
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::physics_detail {
namespace {

constexpr std::size_t kAlign = 16;  // what Bullet asks for (btAlignedAlloc(..., 16))
constexpr std::size_t kSmallStep = 16;
constexpr std::size_t kSmallLimit = 1024;  // 64 classes of 16 bytes
constexpr int kSmallClasses = static_cast<int>(kSmallLimit / kSmallStep);
constexpr int kFirstLargeShift = 11;  // 2 KiB
constexpr int kLastLargeShift = 20;   // 1 MiB
constexpr int kClasses = kSmallClasses + (kLastLargeShift - kFirstLargeShift + 1);
// Cannot clash with a real class index, since those run from 0 to 73.
constexpr std::uint32_t kUnpooled = 0xffffffffu;
constexpr std::uint32_t kMagic = 0x6172626du;

/// Sits right before every block handed to Bullet; 16 bytes, so the block stays 16-aligned.
struct alignas(kAlign) Header {
    void* link;  // pooled: next kept block of the class; unpooled: the system block
    std::uint32_t sizeClass;
    std::uint32_t magic;
};
static_assert(sizeof(Header) == kAlign);

// Rounds up to the class whose blocks can hold `size`, or gives -1 above 1 MiB. For example, 100
// bytes give (100 + 15) / 16 - 1 = 6, a 112-byte class, and 1500 bytes stop at shift 11, which is
// class 64 with 2048 bytes. Zero counts as one byte, as the small formula would otherwise yield
// -1.
int ClassOf(std::size_t size) {
    if (size == 0) size = 1;
    if (size <= kSmallLimit) return static_cast<int>((size + kSmallStep - 1) / kSmallStep) - 1;
    int shift = kFirstLargeShift;
    while (shift <= kLastLargeShift && (std::size_t{1} << shift) < size) ++shift;
    return shift <= kLastLargeShift ? kSmallClasses + (shift - kFirstLargeShift) : -1;
}

// Inverse of ClassOf for valid indices; it must change together with it, or blocks would be
// smaller than the requests they serve.
std::size_t ClassSize(int c) {
    if (c < kSmallClasses) return static_cast<std::size_t>(c + 1) * kSmallStep;
    return std::size_t{1} << (c - kSmallClasses + kFirstLargeShift);
}

struct Lists {
    std::mutex mutex;
    Header* kept[kClasses] = {};
    int keptCount[kClasses] = {};
    BulletMemory::Stats stats;
};

// Never destroyed: Bullet objects owned by statics may come back after exit has begun.
Lists& State() {
    alignas(Lists) static unsigned char storage[sizeof(Lists)];
    // Only the pointer is a static object, so no destructor is registered for exit, and the
    // language makes the first construction happen once even with several threads.
    static Lists* lists = new (storage) Lists;
    return *lists;
}

Header* NewPooled(int c) {
    // aligned_alloc wants a size that is a multiple of the alignment; the header and every class
    // size are multiples of 16.
    void* raw = std::aligned_alloc(kAlign, sizeof(Header) + ClassSize(c));
    if (raw == nullptr) throw std::bad_alloc();
    auto* h = static_cast<Header*>(raw);
    h->sizeClass = static_cast<std::uint32_t>(c);
    h->magic = kMagic;
    return h;
}

}  // namespace

void BulletMemory::Install() {
    static const bool installed = [] {
        State();
        btAlignedAllocSetCustomAligned(&BulletMemory::Allocate, &BulletMemory::Free);
        return true;
    }();
    (void)installed;
}

void BulletMemory::Reserve(std::size_t size, int count) {
    const int c = ClassOf(size);
    if (c < 0) return;
    Lists& s = State();
    int missing = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        missing = count - s.keptCount[c];
    }
    // The loop does not run when enough blocks are kept already. Each block is made outside the
    // lock, so other threads wait only for the push.
    for (int i = 0; i < missing; ++i) {
        Header* h = NewPooled(c);
        ARENA_POISON(h + 1, ClassSize(c));
        std::lock_guard<std::mutex> lock(s.mutex);
        h->link = s.kept[c];
        s.kept[c] = h;
        ++s.keptCount[c];
        ++s.stats.fromSystem;
        ++s.stats.kept;
    }
}

void* BulletMemory::Allocate(std::size_t size, int alignment) {
    const std::size_t align = alignment > static_cast<int>(kAlign) ? static_cast<std::size_t>(alignment) : kAlign;
    const int c = align == kAlign ? ClassOf(size) : -1;
    Lists& s = State();
    if (c < 0) {
        // Too big or too aligned to keep: a system block with room to align and a header.
        void* raw = std::malloc(size + align + sizeof(Header));
        if (raw == nullptr) return nullptr;
        const auto start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(Header);
        // Rounds up to the alignment, which must be a power of two for this mask. The header's
        // room was added first, so even when no rounding is needed the 16 bytes before `user` lie
        // inside the system block.
        auto* user = reinterpret_cast<unsigned char*>((start + align - 1) & ~(std::uintptr_t{align} - 1));
        auto* h = reinterpret_cast<Header*>(user) - 1;
        h->link = raw;
        h->sizeClass = kUnpooled;
        h->magic = kMagic;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            ++s.stats.fromSystem;
        }
        std::memset(user, 0, size);
        return user;
    }
    Header* h = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        h = s.kept[c];
        if (h != nullptr) {
            s.kept[c] = static_cast<Header*>(h->link);
            --s.keptCount[c];
            ++s.stats.recycled;
            --s.stats.kept;
        } else {
            ++s.stats.fromSystem;
        }
    }
    if (h == nullptr) h = NewPooled(c);
    void* user = h + 1;
    ARENA_UNPOISON(user, ClassSize(c));
    // Clears only the requested bytes; the rest of a recycled block, up to its class size, may
    // hold old data.
    std::memset(user, 0, size);
    return user;
}

void BulletMemory::Free(void* block) {
    if (block == nullptr) return;
    Header* h = static_cast<Header*>(block) - 1;
    if (h->magic != kMagic) std::abort();  // not a block of ours: Install ran after Bullet allocated
    if (h->sizeClass == kUnpooled) {
        std::free(h->link);
        return;
    }
    const int c = static_cast<int>(h->sizeClass);
    // Must come before the push: once on the list, another thread could take the block, and
    // poisoning it then would hit memory in use. The header stays readable because poisoning
    // starts after it.
    ARENA_POISON(block, ClassSize(c));
    Lists& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    h->link = s.kept[c];
    s.kept[c] = h;
    ++s.keptCount[c];
    ++s.stats.kept;
}

BulletMemory::Stats BulletMemory::stats() {
    Lists& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.stats;
}

namespace {
// Before main, so nothing in the process can reach Bullet's allocator first.
[[maybe_unused]] const bool gInstalledAtStart = (BulletMemory::Install(), true);
}  // namespace

}  // namespace engine::physics_detail
