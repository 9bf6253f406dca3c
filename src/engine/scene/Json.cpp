#include "engine/scene/Json.h"

#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#include "core/Sanitizer.h"

namespace engine {

namespace {

thread_local JsonArena* current = nullptr;

// Every block starts with a word saying where it came from, padded so that what follows keeps
// the heap's alignment. Under AddressSanitizer an arena's room is unaddressable until handed
// out, and so are the headers and every block given back: a read past a block or of one freed
// is reported as the heap's would be (and, the room never being reused, always).
constexpr std::size_t kHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
enum class From : std::uintptr_t { Heap, Arena };

std::size_t RoundUp(std::size_t bytes) { return (bytes + kHeader - 1) / kHeader * kHeader; }

}  // namespace

JsonArena::~JsonArena() {
    for (const Chunk& chunk : chunks_) {
        // The next mapping at these addresses must not find them marked.
        ASAN_UNPOISON_MEMORY_REGION(chunk.bytes, chunk.size);
#if ARENA_ASAN
        __lsan_unregister_root_region(chunk.bytes, chunk.size);
#endif
        munmap(chunk.bytes, chunk.size);
    }
}

JsonArena::Scope::Scope(JsonArena& arena) : previous_(current) { current = &arena; }

JsonArena::Scope::Scope(std::nullptr_t) : previous_(current) { current = nullptr; }

JsonArena::Scope::~Scope() { current = previous_; }

std::byte* JsonArena::NewChunk(std::size_t bytes) {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t size = (bytes + page - 1) / page * page;
    chunks_.reserve(chunks_.size() + 1);  // so that a mapping is never lost to a failed push_back
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    std::byte* chunk = static_cast<std::byte*>(p);
    chunks_.push_back({chunk, size});
    reserved_ += size;
#if ARENA_ASAN
    // Blocks the heap gives the files (long strings) are reachable only from here.
    __lsan_register_root_region(chunk, size);
#endif
    ASAN_POISON_MEMORY_REGION(chunk, size);
    return chunk;
}

void* JsonArena::Take(std::size_t bytes) {
    if (bytes > left_) {
        // A block larger than a quarter chunk (a long array) gets a chunk of its own, so the
        // chunk being filled keeps its room.
        if (bytes > kChunkBytes / 4) return NewChunk(bytes);
        next_ = NewChunk(kChunkBytes);
        left_ = kChunkBytes;
    }
    std::byte* p = next_;
    next_ += bytes;
    left_ -= bytes;
    return p;
}

// The header is read and written without the sanitizer's checks: it stays unaddressable to
// everyone else.
__attribute__((no_sanitize_address)) void* JsonArena::Allocate(std::size_t bytes) {
    const std::size_t total = kHeader + RoundUp(bytes);
    std::byte* block = nullptr;
    if (current != nullptr) {
        block = static_cast<std::byte*>(current->Take(total));
        *reinterpret_cast<From*>(block) = From::Arena;
        ASAN_UNPOISON_MEMORY_REGION(block + kHeader, bytes);
    } else {
        block = static_cast<std::byte*>(::operator new(total));
        *reinterpret_cast<From*>(block) = From::Heap;
    }
    return block + kHeader;
}

__attribute__((no_sanitize_address)) void JsonArena::Free(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
    std::byte* block = static_cast<std::byte*>(p) - kHeader;
    if (*reinterpret_cast<const From*>(block) == From::Heap) {
        ::operator delete(block);
        return;
    }
    // An arena's room goes with the arena; a block given back is never handed out again.
    ASAN_POISON_MEMORY_REGION(p, bytes);
}

}  // namespace engine
