// Pins the game's behaviour per scene: a fixed seed's simulated rounds, trace and round lines
// hashed, compared with the hashes checked in under tests/golden/. Every scene of
// assets/build.json is covered, so a new scene needs a pinned hash before the suite passes.
//
// When a change of behaviour is meant, re-pin with scripts/update-golden.sh (it runs this test
// with ARENA_UPDATE_GOLDEN=1, which writes the file instead of comparing).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/Simulator.h"
#include "core/TempFolder.h"
#include "engine/scene/BuildList.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = ARENA_SOURCE_DIR;
const fs::path kGoldenFile = kSourceDir / "tests/golden/determinism.txt";
constexpr const char* kUpdateCommand = "scripts/update-golden.sh";

// What the pinned run is; changing any of these re-pins every scene.
constexpr std::uint64_t kSeed = 1;
constexpr int kRounds = 2;

std::uint64_t Fnv1a(const std::string& bytes, std::uint64_t hash = 14695981039346656037ull) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The round lines without the summary, whose wall time and speed-up vary from run to run.
std::string WithoutSummary(const std::string& out) {
    std::istringstream in(out);
    std::string kept, line;
    while (std::getline(in, line)) {
        if (line.find("\"type\":\"summary\"") == std::string::npos) kept += line + "\n";
    }
    return kept;
}

// The hash of `kRounds` seeded rounds from build index `scene`: the trace, then the round lines.
std::string SceneHash(int scene) {
    core::TempFolder dir;
    arena::SimOptions options;
    options.rounds = kRounds;
    options.seed = kSeed;
    options.scene = scene;
    options.assets = kSourceDir / "assets";
    options.dataDir = dir.path() / "store";
    options.trace = dir.path() / "trace.jsonl";
    fs::create_directories(options.dataDir);
    std::ostringstream out;
    int status = -1;
    {
        arena::Simulator sim(options, out);
        status = sim.Run();
    }
    EXPECT_EQ(status, 0) << "build index " << scene << " did not finish its rounds";
    return Hex(Fnv1a(WithoutSummary(out.str()), Fnv1a(ReadFile(options.trace))));
}

// "scene-path hash" per line; '#' starts a comment.
std::map<std::string, std::string> ReadPinned() {
    std::map<std::string, std::string> pinned;
    std::istringstream in(ReadFile(kGoldenFile));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string scene, hash;
        if (fields >> scene >> hash) pinned[scene] = hash;
    }
    return pinned;
}

void WritePinned(const std::map<std::string, std::string>& hashes) {
    fs::create_directories(kGoldenFile.parent_path());
    std::ofstream out(kGoldenFile, std::ios::binary | std::ios::trunc);
    out << "# Behaviour hash per scene: seed " << kSeed << ", " << kRounds
        << " rounds with the seek autopilot, trace and round lines.\n"
        << "# Written by " << kUpdateCommand << "; re-pin only when the change of behaviour is meant.\n";
    for (const auto& [scene, hash] : hashes) out << scene << " " << hash << "\n";
}

TEST(GoldenHash, EveryBuiltSceneBehavesAsPinned) {
    const engine::BuildList build = engine::BuildList::Load(kSourceDir / "assets");
    ASSERT_FALSE(build.scenes.empty());
    std::map<std::string, std::string> actual;
    for (int i = 0; i < static_cast<int>(build.scenes.size()); ++i) actual[build.scenes[i]] = SceneHash(i);

    if (std::getenv("ARENA_UPDATE_GOLDEN") != nullptr) {
        WritePinned(actual);
        std::printf("wrote %s\n", kGoldenFile.string().c_str());
        return;
    }
    const std::string fix = std::string("If this change of game behaviour is meant, run ") + kUpdateCommand +
                            " and commit tests/golden/determinism.txt; otherwise the change altered play by mistake.";
    const std::map<std::string, std::string> pinned = ReadPinned();
    for (const auto& [scene, hash] : actual) {
        const auto it = pinned.find(scene);
        if (it == pinned.end()) {
            ADD_FAILURE() << scene << " has no pinned behaviour hash (got " << hash << "). Run " << kUpdateCommand
                          << " and commit tests/golden/determinism.txt.";
        } else {
            EXPECT_EQ(it->second, hash) << scene << ": the seeded rounds from this scene play differently. " << fix;
        }
    }
    for (const auto& [scene, hash] : pinned) {
        EXPECT_TRUE(actual.count(scene)) << scene << " is pinned but no longer in assets/build.json. Run "
                                         << kUpdateCommand << " and commit tests/golden/determinism.txt.";
    }
}

}  // namespace
