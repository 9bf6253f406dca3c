#pragma once
// Private to engine/physics (no Bullet types here, so tests can reach it).

#include <cstddef>
#include <cstdint>

namespace engine::physics_detail {

/// Bullet's heap, recycled: every block Bullet frees is kept on a free list of its size class
/// and handed out again for the next request of that class, so bodies and colliders joining
/// and leaving a running round (broadphase proxies and tree nodes, pair and island arrays)
/// do not reach the system allocator once blocks of their sizes have been used before.
///
/// Classes: 16-byte steps up to 1 KiB, then powers of two up to 1 MiB; larger blocks and
/// alignments above 16 go straight to the system. Blocks are zeroed when handed out, as
/// Bullet's own allocator does. Memory stays with the lists for the life of the process (its
/// peak is the largest physics scene seen); under AddressSanitizer kept blocks are poisoned.
class BulletMemory {
public:
    /// Routes Bullet's allocations here. Idempotent; must run before Bullet allocates anything
    /// (the physics worlds call it first thing), and is never undone, since blocks may outlive
    /// any world.
    static void Install();

    /// Tops the free list of blocks able to hold `size` bytes up to `count` blocks, so the
    /// first round of the process does not allocate for them either.
    static void Reserve(std::size_t size, int count);

    // ---- the allocator itself (what Install hands to Bullet) ----
    static void* Allocate(std::size_t size, int alignment);
    static void Free(void* block);

    struct Stats {
        std::uint64_t fromSystem = 0;  // blocks taken from the system allocator
        std::uint64_t recycled = 0;    // requests served from a free list
        std::uint64_t kept = 0;        // blocks waiting on the free lists now
    };
    static Stats stats();
};

}  // namespace engine::physics_detail
