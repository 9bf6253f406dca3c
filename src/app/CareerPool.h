#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>

#include "app/Simulator.h"

namespace arena {

/// Plays several independent careers of `arena sim` at once. Rounds of one career follow each
/// other (they share its stored progress), but careers share nothing, so each runs in a worker
/// process of its own with its own runtime, store and seed:
///
/// - career i plays with the seed `seed + i` (so `arena sim --seed S+i` replays it alone), its
///   own store (a temporary one, or `DIR/player-i` below `--data-dir DIR`) and `rounds` rounds;
/// - at most `jobs` workers run at once;
/// - the output is written in career order, whatever order the workers finish in: career 0's
///   round lines, then career 1's, ..., then one summary line over all of them; the trace file
///   holds the careers' records in the same order. So the output is the same bytes for every
///   `jobs` apart from the summary's wall time, speed-up and rounds per second.
///
/// With one career it runs in this process and its output is the single simulator's, untagged.
class CareerPool {
public:
    /// Checks the options as the simulator does (throws SimOptionError); `players` >= 1,
    /// `jobs` >= 1.
    CareerPool(SimOptions options, int players, int jobs, std::ostream& out);
    ~CareerPool();
    CareerPool(const CareerPool&) = delete;
    CareerPool& operator=(const CareerPool&) = delete;

    /// Plays every career. 0 when all of them finished their rounds, 3 when a round hit the
    /// frame limit (that career ends there, the others play on), 1 when a worker failed.
    int Run();
    const SimSummary& summary() const { return summary_; }

    /// The seed of career `index`.
    static std::uint64_t SeedOf(std::uint64_t seed, int index) { return seed + static_cast<std::uint64_t>(index); }
    /// The number of cores this process may run on.
    static int AvailableCores();

private:
    SimOptions CareerOptions(int index) const;
    std::filesystem::path FileOf(int index, const char* kind) const;
    /// Starts career `index` in a new worker process; returns its process id.
    int Launch(int index);
    /// In the worker: plays the career, writes its totals; the worker's exit status.
    int PlayCareer(int index);
    /// Copies a finished career's lines and trace to the outputs and adds up its totals;
    /// `waitStatus` is how its worker ended.
    void Collect(int index, int waitStatus);

    SimOptions options_;
    std::unique_ptr<Simulator> single_;  // the one career, run in this process
    int players_;
    int jobs_;
    std::ostream& out_;
    std::filesystem::path workDir_;  // the workers' output, trace and totals files
    std::FILE* trace_ = nullptr;
    SimSummary summary_;
    int status_ = 0;
};

}  // namespace arena
