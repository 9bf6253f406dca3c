#pragma once

#include <cstdint>

namespace bench {

/// Every heap allocation of the process so far (malloc, calloc, realloc, aligned forms, and
/// so operator new, which allocates through malloc).
std::uint64_t AllocationCount();

}  // namespace bench
