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

/// The allocations of measured pieces of work (a frame, a step, a ray), for averages:
///
///     bench::AllocationTally allocs;
///     for (auto _ : state) allocs.Measure([&] { step(); });
///     state.counters["allocs_per_frame"] = allocs.PerPiece();
class AllocationTally {
public:
    template <class Work> void Measure(Work&& work) {
        const std::uint64_t before = AllocationCount(), driverBefore = DriverAllocationCount();
        work();
        total_ += AllocationCount() - before;
        driverTotal_ += DriverAllocationCount() - driverBefore;
        ++pieces_;
    }
    std::uint64_t total() const { return total_; }
    std::int64_t pieces() const { return pieces_; }
    /// Allocations per measured piece; 0 before the first.
    double PerPiece() const { return Per(total_); }
    /// The GL driver's own per measured piece (see DriverAllocationsApart).
    double DriverPerPiece() const { return Per(driverTotal_); }

private:
    double Per(std::uint64_t n) const {
        return pieces_ > 0 ? static_cast<double>(n) / static_cast<double>(pieces_) : 0.0;
    }

    std::uint64_t total_ = 0;
    std::uint64_t driverTotal_ = 0;
    std::int64_t pieces_ = 0;
};

}  // namespace bench
