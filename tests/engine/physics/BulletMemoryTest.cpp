// The recycling allocator Bullet's blocks go through.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/BulletMemory.h"

namespace {

using engine::physics_detail::BulletMemory;

// Returns true for n == 0 without reading p, so the zero-size case below checks only the pointer
// and its alignment.
bool AllZero(const void* p, std::size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

TEST(BulletMemory, HandsAFreedBlockToTheNextRequestOfItsClassZeroed) {
    void* first = BulletMemory::Allocate(100, 16);
    // Dirties the block first, so that finding zeros after the second Allocate shows the old bytes
    // were cleared on reuse.
    std::memset(first, 0xab, 100);
    BulletMemory::Free(first);
    // The counters are shared by the whole process, so the test compares against a snapshot
    // instead of absolute values. It is taken after the Free, leaving one Allocate between it and
    // the checks.
    const BulletMemory::Stats before = BulletMemory::stats();
    void* again = BulletMemory::Allocate(112, 16);  // 97..112 bytes share a class
    EXPECT_EQ(again, first);
    EXPECT_TRUE(AllZero(again, 112)) << "handed out zeroed, like Bullet's own allocator";
    EXPECT_EQ(BulletMemory::stats().fromSystem, before.fromSystem);
    EXPECT_EQ(BulletMemory::stats().recycled, before.recycled + 1);
    void* bigger = BulletMemory::Allocate(113, 16);
    EXPECT_NE(bigger, first);
    BulletMemory::Free(again);
    BulletMemory::Free(bigger);
    BulletMemory::Free(nullptr);
}

struct BlockCase {
    std::size_t size;
    int alignment;
};

class BulletMemoryBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BulletMemoryBlock, IsAlignedZeroedAndWritableToItsEnd) {
    const BlockCase c = GetParam();
    for (int round = 0; round < 2; ++round) {  // from the system, then (if kept) recycled
        void* p = BulletMemory::Allocate(c.size, c.alignment);
        ASSERT_NE(p, nullptr);
        // Alignments below 16 are still held to 16: the {1, 4} case must land on a multiple of 16,
        // while {200, 64} must land on a multiple of 64.
        const auto want = static_cast<std::uintptr_t>(c.alignment < 16 ? 16 : c.alignment);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % want, 0u);
        EXPECT_TRUE(AllZero(p, c.size));
        // Writes up to the last requested byte, and leaves non-zero data behind so that round two
        // fails if a recycled block comes back uncleared.
        std::memset(p, 0x5a, c.size);
        BulletMemory::Free(p);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, BulletMemoryBlock,
                         ::testing::Values(BlockCase{0, 16}, BlockCase{1, 4}, BlockCase{1024, 16}, BlockCase{1025, 16},
                                           BlockCase{5000, 16}, BlockCase{1 << 20, 16},
                                           BlockCase{(1 << 20) + 1, 16},  // too big to keep
                                           BlockCase{200, 64}, BlockCase{3000, 128}));

TEST(BulletMemory, ReserveTopsAClassUpOnceAndServesItsRequests) {
    constexpr std::size_t kSize = 2000;  // a class of its own in this binary's tests
    BulletMemory::Reserve(kSize, 8);
    // Taken after the first Reserve, which may itself go to the system; from here on the count
    // must not move.
    const BulletMemory::Stats reserved = BulletMemory::stats();
    BulletMemory::Reserve(kSize, 8);
    EXPECT_EQ(BulletMemory::stats().fromSystem, reserved.fromSystem) << "already topped up";
    std::vector<void*> blocks;
    // All eight blocks are held at once. Freeing each before the next request would let a single
    // reserved block serve the whole loop.
    for (int i = 0; i < 8; ++i) blocks.push_back(BulletMemory::Allocate(kSize, 16));
    EXPECT_EQ(BulletMemory::stats().fromSystem, reserved.fromSystem);
    for (void* p : blocks) BulletMemory::Free(p);
}

}  // namespace
