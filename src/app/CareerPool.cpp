/*
 * Plays several careers in forked worker processes and merges their results in career order. Run
 * keeps up to jobs_ workers going through Launch; in the child, PlayCareer leaves its output,
 * trace and totals as files in workDir_. The parent learns that a worker ended from waitpid, and
 * Collect then adds its files to out_, trace_ and summary_. Files and exit statuses are the whole
 * channel back, since a forked child's memory is its own. A single career skips all this and runs
 * through single_.
 */
#include "app/CareerPool.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace arena {
namespace {

std::filesystem::path MakeWorkDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "arena-careers-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string; it then
    // holds the new folder's path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw SimOptionError("cannot make a temporary folder in '" + base.string() +
                             "': " + std::error_code(errno, std::generic_category()).message());
    }
    return pattern;
}

// Appends a whole file to an open stream; a missing file (a worker that died early) adds nothing.
void AppendFile(const std::filesystem::path& from, std::FILE* to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) return;
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, to);
    std::fclose(in);
}

void AppendFile(const std::filesystem::path& from, std::ostream& to) {
    std::ifstream in(from, std::ios::binary);
    if (in) to << in.rdbuf();
    to.flush();
}

}  // namespace

int CareerPool::AvailableCores() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency may return 0 when the count is unknown, so the result is raised to at
    // least 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

// The job count is capped at the career count: 8 jobs for 3 players become 3. With one player the
// constructor returns early, leaving trace_ null and workDir_ empty, which the destructor allows
// for.
CareerPool::CareerPool(SimOptions options, int players, int jobs, std::ostream& out)
    : options_(std::move(options)), players_(players), jobs_(std::min(jobs, players)), out_(out) {
    if (players_ < 1) throw SimOptionError("--players must be at least 1");
    if (jobs_ < 1) throw SimOptionError("--jobs must be at least 1");
    if (players_ == 1) {
        single_ = std::make_unique<Simulator>(options_, out_);
        return;
    }
    if (!options_.record.empty()) {
        throw SimOptionError(
            "--record records one career: leave out --players, and record career i alone with --seed S+i");
    }
    // What the first career would find wrong, every career would: say it before anything runs.
    { Simulator check(CareerOptions(0), std::cerr); }
    if (!options_.trace.empty()) {
        // Opening with "wb" empties the file once, here; Collect then appends each career's trace
        // to the same stream.
        trace_ = std::fopen(options_.trace.c_str(), "wb");
        if (trace_ == nullptr) {
            throw SimOptionError("cannot write the trace file '" + options_.trace.string() +
                                 "': " + std::strerror(errno));
        }
    }
    workDir_ = MakeWorkDir();
}

CareerPool::~CareerPool() {
    single_.reset();
    if (trace_ != nullptr) std::fclose(trace_);
    if (!workDir_.empty()) {
        std::error_code ec;
        // The error_code overload is used so that a failed removal does not throw out of the
        // destructor.
        std::filesystem::remove_all(workDir_, ec);
    }
}

SimOptions CareerPool::CareerOptions(int index) const {
    SimOptions o = options_;
    o.player = index;
    // Base seed 100 gives career 3 the seed 103, and a data folder DIR becomes DIR/player-3, so no
    // two careers write to one store.
    o.seed = SeedOf(options_.seed, index);
    if (!options_.dataDir.empty()) o.dataDir = options_.dataDir / ("player-" + std::to_string(index));
    // Each worker traces to its own file in workDir_. During the constructor's check workDir_ is
    // still empty, so that simulator gets no trace path.
    o.trace = options_.trace.empty() || workDir_.empty() ? std::filesystem::path() : FileOf(index, "trace");
    return o;
}

std::filesystem::path CareerPool::FileOf(int index, const char* kind) const {
    return workDir_ / (std::to_string(index) + "." + kind);
}

int CareerPool::Run() {
    if (single_) {
        const int status = single_->Run();
        summary_ = single_->summary();
        return status;
    }
    const auto wallStart = std::chrono::steady_clock::now();
    summary_ = SimSummary{};
    summary_.players = players_;
    // Both vectors are indexed by career number, while running is in no fixed order; its pairs map
    // a process id back to the career.
    std::vector<int> waitStatus(players_, -1);
    std::vector<bool> finished(players_, false);
    std::vector<std::pair<int, int>> running;  // process id, career
    int launched = 0;
    int collected = 0;
    while (collected < players_) {
        // Fills the free slots: with 2 jobs and 3 players, careers 0 and 1 start, and 2 starts
        // once either has ended.
        while (static_cast<int>(running.size()) < jobs_ && launched < players_) {
            running.emplace_back(Launch(launched), launched);
            ++launched;
        }
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) {
            // A signal interrupted the wait before a child was reaped, so the loop simply waits
            // again.
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("waiting for the workers failed: ") + std::strerror(errno));
        }
        for (std::size_t i = 0; i < running.size(); ++i) {
            if (running[i].first != pid) continue;
            waitStatus[running[i].second] = status;
            finished[running[i].second] = true;
            // Erasing the entry frees a slot, which the launch loop fills on the next pass.
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        // In career order: a career's output waits for every career before it.
        while (collected < players_ && finished[collected]) {
            // If the careers end in the order 2, 0, 1, nothing is collected after 2, then career
            // 0, and then 1 and 2 together.
            Collect(collected, waitStatus[collected]);
            ++collected;
        }
    }
    summary_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    WriteSummaryLine(out_, summary_);
    // fflush forces buffered trace data out so that a write error shows up here, and ferror
    // reports one from an earlier write.
    if (trace_ != nullptr && (std::fflush(trace_) != 0 || std::ferror(trace_) != 0)) {
        throw std::runtime_error("cannot write the trace file '" + options_.trace.string() + "'");
    }
    return status_;
}

int CareerPool::Launch(int index) {
    out_.flush();
    std::fflush(nullptr);  // nothing buffered may be written twice by the worker
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("cannot start a worker: ") + std::strerror(errno));
    // The child must not return into Run's loop. _exit also skips exit handlers and the flushing
    // of stdio buffers inherited from the parent.
    if (pid == 0) ::_exit(PlayCareer(index));
    return pid;
}

// Runs in the child and turns a std::exception into exit status 1 with a message on stderr. The
// inner block destroys the simulator and closes the output file before the totals are written.
int CareerPool::PlayCareer(int index) {
    try {
        int status = 0;
        SimSummary totals;
        {
            std::ofstream out(FileOf(index, "out"), std::ios::binary);
            Simulator simulator(CareerOptions(index), out);
            status = simulator.Run();
            totals = simulator.summary();
            out.flush();
            if (!out) throw std::runtime_error("cannot write the worker's output");
        }
        std::FILE* f = std::fopen(FileOf(index, "totals").c_str(), "wb");
        if (f == nullptr) throw std::runtime_error("cannot write the worker's totals");
        // The field order must match the fscanf in Collect. %a writes the seconds in hexadecimal,
        // so %la reads back exactly the same double, where a short decimal could round it.
        std::fprintf(f, "%d %d %d %d %lld %a\n", totals.rounds, totals.wins, totals.timeouts, totals.destroyed,
                     static_cast<long long>(totals.frames), totals.gameSeconds);
        if (std::fclose(f) != 0) throw std::runtime_error("cannot write the worker's totals");
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "arena sim: player %d: %s\n", index, e.what());
        std::fflush(stderr);
        return 1;
    }
}

void CareerPool::Collect(int index, int waitStatus) {
    AppendFile(FileOf(index, "out"), out_);
    if (trace_ != nullptr) AppendFile(FileOf(index, "trace"), trace_);
    // Failure is the starting assumption: a worker ended by a signal has no exit status and keeps
    // this 1.
    int status = 1;
    if (WIFEXITED(waitStatus)) {
        status = WEXITSTATUS(waitStatus);
    } else if (WIFSIGNALED(waitStatus)) {
        std::fprintf(stderr, "arena sim: player %d: the worker was ended by signal %d\n", index, WTERMSIG(waitStatus));
    }
    SimSummary t;
    long long frames = 0;
    std::FILE* f = std::fopen(FileOf(index, "totals").c_str(), "rb");
    if (f != nullptr) {
        if (std::fscanf(f, "%d %d %d %d %lld %la", &t.rounds, &t.wins, &t.timeouts, &t.destroyed, &frames,
                        &t.gameSeconds) != 6) {
            t = SimSummary{};
        }
        std::fclose(f);
    } else if (status == 0) {
        // A worker that exits with 0 but leaves no totals file counts as failed.
        status = 1;
    }
    summary_.rounds += t.rounds;
    summary_.wins += t.wins;
    summary_.timeouts += t.timeouts;
    summary_.destroyed += t.destroyed;
    summary_.frames += frames;
    summary_.gameSeconds += t.gameSeconds;
    // A failed worker outranks a round at the frame limit.
    if (status == 1 || (status != 0 && status_ == 0)) status_ = status;
    // Errors are ignored because a file may not exist, such as the trace when tracing is off.
    // Removing the files here keeps the folder from growing with the number of careers.
    std::error_code ec;
    for (const char* kind : {"out", "trace", "totals"}) std::filesystem::remove(FileOf(index, kind), ec);
}

}  // namespace arena
