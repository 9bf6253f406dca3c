#include "engine/scene/Json.h"

#include <cstdint>
#include <new>

namespace engine {

namespace {

thread_local JsonArena* current = nullptr;

// Every block starts with a word saying where it came from, padded so that what follows keeps
// the heap's alignment.
constexpr std::size_t kHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
enum class From : std::uintptr_t { Heap, Arena };

std::size_t RoundUp(std::size_t bytes) { return (bytes + kHeader - 1) / kHeader * kHeader; }

}  // namespace

JsonArena::~JsonArena() = default;

JsonArena::Scope::Scope(JsonArena& arena) : previous_(current) { current = &arena; }

JsonArena::Scope::Scope(std::nullptr_t) : previous_(current) { current = nullptr; }

JsonArena::Scope::~Scope() { current = previous_; }

void* JsonArena::Take(std::size_t bytes) {
    if (bytes > left_) {
        // A block larger than a quarter chunk (a long array) gets a chunk of its own, so the
        // chunk being filled keeps its room.
        if (bytes > kChunkBytes / 4) {
            chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
            reserved_ += bytes;
            return chunks_.back().get();
        }
        chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunkBytes));
        reserved_ += kChunkBytes;
        next_ = chunks_.back().get();
        left_ = kChunkBytes;
    }
    void* p = next_;
    next_ += bytes;
    left_ -= bytes;
    return p;
}

void* JsonArena::Allocate(std::size_t bytes) {
    const std::size_t total = kHeader + RoundUp(bytes);
    From from = From::Heap;
    void* block = nullptr;
    if (current != nullptr) {
        block = current->Take(total);
        from = From::Arena;
    } else {
        block = ::operator new(total);
    }
    *static_cast<From*>(block) = from;
    return static_cast<std::byte*>(block) + kHeader;
}

void JsonArena::Free(void* p) noexcept {
    if (p == nullptr) return;
    void* block = static_cast<std::byte*>(p) - kHeader;
    if (*static_cast<From*>(block) == From::Heap) ::operator delete(block);
    // An arena's blocks go with the arena.
}

}  // namespace engine
