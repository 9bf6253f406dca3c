#pragma once

#include <cstddef>

namespace engine {

/// Memory for coroutine frames of timed routines, by size class, recycled forever.
///
/// Starting a routine in play must not touch the heap, so frames come from free lists that
/// only grow (a chunk at a time) the first time a size class runs dry.
namespace RoutineFramePool {

void* Allocate(std::size_t size);
void Free(void* block, std::size_t size);
/// Makes sure `count` frames of `size` bytes are ready without further heap use.
void Reserve(std::size_t size, int count);

}  // namespace RoutineFramePool
}  // namespace engine
