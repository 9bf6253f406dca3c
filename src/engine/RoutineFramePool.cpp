/*
 * Hands out blocks in size classes of 128 to 4096 bytes from singly linked free lists. Allocate
 * pops the head of a class's list, Grow refills an empty one from malloc, and Free pushes the
 * block back. Larger sizes go to operator new and delete. The lists have no lock, so calls must
 * not overlap between threads.
 */
#include "engine/RoutineFramePool.h"

#include <array>
#include <cstdlib>
#include <new>

namespace engine::RoutineFramePool {
namespace {

constexpr std::size_t kClassCount = 6;
constexpr std::array<std::size_t, kClassCount> kClassSize{128, 256, 512, 1024, 2048, 4096};
constexpr int kBlocksPerChunk = 32;

// The link lives inside the free block itself, so its bytes belong to the caller once the block is
// handed out.
struct FreeBlock {
    FreeBlock* next;
};

// Chunks are never returned: the pool lives as long as the process.
std::array<FreeBlock*, kClassCount> gFree{};

int ClassOf(std::size_t size) {
    // The first class that fits wins: 300 gives index 2 (512 bytes), 4097 gives -1.
    for (std::size_t i = 0; i < kClassCount; ++i) {
        if (size <= kClassSize[i]) return static_cast<int>(i);
    }
    return -1;
}

void Grow(int cls, int blocks) {
    const std::size_t blockSize = kClassSize[static_cast<std::size_t>(cls)];
    auto* chunk = static_cast<unsigned char*>(std::malloc(blockSize * static_cast<std::size_t>(blocks)));
    if (chunk == nullptr) throw std::bad_alloc();
    for (int i = 0; i < blocks; ++i) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk + blockSize * static_cast<std::size_t>(i));
        b->next = gFree[static_cast<std::size_t>(cls)];
        gFree[static_cast<std::size_t>(cls)] = b;
    }
}

}  // namespace

void* Allocate(std::size_t size) {
    const int cls = ClassOf(size);
    if (cls < 0) return ::operator new(size);
    FreeBlock*& head = gFree[static_cast<std::size_t>(cls)];
    if (head == nullptr) Grow(cls, kBlocksPerChunk);
    FreeBlock* b = head;
    head = b->next;
    return b;
}

// `size` must fall in the class used at Allocate, or the block joins the wrong list.
void Free(void* block, std::size_t size) {
    if (block == nullptr) return;
    const int cls = ClassOf(size);
    if (cls < 0) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = gFree[static_cast<std::size_t>(cls)];
    gFree[static_cast<std::size_t>(cls)] = b;
}

void Reserve(std::size_t size, int count) {
    const int cls = ClassOf(size);
    if (cls < 0) return;
    int have = 0;
    // Counts free blocks only and stops at `count`: with 10 free and 40 asked for, Grow adds 30.
    for (FreeBlock* b = gFree[static_cast<std::size_t>(cls)]; b != nullptr && have < count; b = b->next) ++have;
    if (have < count) Grow(cls, count - have);
}

}  // namespace engine::RoutineFramePool
