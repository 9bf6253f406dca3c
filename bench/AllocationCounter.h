#pragma once

#include <cstdint>

namespace bench {

/// Every heap allocation of the process so far (malloc, calloc, realloc, aligned forms, and
/// so operator new, which allocates through malloc), except those the OpenGL driver makes
/// itself once DriverAllocationsApart() was called: those are counted apart.
std::uint64_t AllocationCount();

/// Allocations made directly by the GL driver's own libraries (Mesa's draw module, for one,
/// mallocs vertex storage for every instance it draws) since DriverAllocationsApart().
std::uint64_t DriverAllocationCount();

/// From now on, allocations whose caller lies in a loaded GL driver library (Mesa's DRI and
/// gallium drivers, GLX/EGL vendor libraries, LLVM) count as the driver's. Call after the
/// GL context exists, so the driver is loaded.
void DriverAllocationsApart();

}  // namespace bench
