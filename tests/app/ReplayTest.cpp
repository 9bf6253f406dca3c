// Recorded rounds replay exactly; a recording edited by hand diverges where it was edited; a
// recording that cannot be replayed is a clear error naming the frame or the field.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Recording.h"
#include "app/Replayer.h"
#include "app/Simulator.h"
#include "core/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using TempDir = core::TempFolder;

std::vector<std::string> ReadLines(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void WriteLines(const fs::path& p, const std::vector<std::string>& lines) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << l << '\n';
}

// One round of the seeking autopilot (it bumps, eats and ranks), cut at a frame limit to
// keep the test short; recorded once for the whole suite.
const fs::path& Recorded() {
    static TempDir dir;
    static const fs::path file = [] {
        arena::SimOptions options;
        options.seed = 4;
        options.maxFrames = 900;
        options.dataDir = dir.path() / "data";
        options.record = dir.path() / "round.rec";
        std::ostringstream out;
        arena::Simulator sim(options, out);
        sim.Run();
        return options.record;
    }();
    return file;
}

struct Replayed {
    bool diverged = false;
    int at = -1;
    int played = 0;
    std::string difference;
};

Replayed Replay(const fs::path& file) {
    arena::Replayer replay(arena::Recording::Load(file));
    replay.Start();
    while (replay.Step()) {}
    return {replay.diverged(), replay.divergedAt(), replay.framesPlayed(), replay.difference()};
}

// The index (in the file, header = 0) of the first frame line from `from` on whose events
// hold `kind`.
std::size_t LineWithEvent(const std::vector<std::string>& lines, std::size_t from, const std::string& kind) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        const json v = json::parse(lines[i]);
        if (!v.contains("ev")) continue;
        for (const json& e : v["ev"]) {
            if (e["e"] == kind) return i;
        }
    }
    ADD_FAILURE() << "no " << kind << " event from line " << from;
    return lines.size() - 1;
}

TEST(Replay, ARecordedRoundReplaysToTheSameTrace) {
    const std::vector<std::string> lines = ReadLines(Recorded());
    ASSERT_GT(lines.size(), 800u);
    const arena::Recording rec = arena::Recording::Load(Recorded());
    EXPECT_EQ(rec.mode, "sim");
    EXPECT_EQ(rec.seed, 4u);
    // Input came in (the intro tap, then the steering finger) and points were scored.
    int inputs = 0;
    for (const arena::RecordedFrame& f : rec.frames) inputs += static_cast<int>(f.inputs.size());
    EXPECT_GT(inputs, 100);
    LineWithEvent(lines, 1, "points");

    const Replayed r = Replay(Recorded());
    EXPECT_FALSE(r.diverged) << "frame " << r.at << ": " << r.difference;
    EXPECT_EQ(r.played, static_cast<int>(rec.frames.size()));
}

// A recording must be able to name every kind of input the game can receive.
TEST(Replay, EveryInputTypeHasANameThatReadsBack) {
    for (int t = 0; t <= static_cast<int>(engine::InputEventType::Focus); ++t) {
        const auto type = static_cast<engine::InputEventType>(t);
        const std::string_view name = arena::InputEventName(type);
        EXPECT_NE(name, "?") << t;
        EXPECT_EQ(arena::InputEventFromName(name), type) << name;
    }
}

// Edits a copy of the recording by hand and says where the replay must diverge.
struct HandEdit {
    const char* name;
    // Changes the lines; returns the frame at which the replay must diverge first.
    std::function<int(std::vector<std::string>&)> edit;
    bool exactFrame;  // false: at that frame or soon after (an edited input acts a frame later)
};

const HandEdit kHandEdits[] = {
    {"PointsOfAnEventChanged",
     [](std::vector<std::string>& lines) {
         const std::size_t i = LineWithEvent(lines, 200, "points");
         json v = json::parse(lines[i]);
         for (json& e : v["ev"]) {
             if (e["e"] == "points") {
                 e["gained"] = e["gained"].get<int>() + 1;
                 break;
             }
         }
         lines[i] = v.dump();
         return static_cast<int>(i) - 1;
     },
     true},
    {"AnEventRemoved",
     [](std::vector<std::string>& lines) {
         const std::size_t i = LineWithEvent(lines, 300, "grass");
         json v = json::parse(lines[i]);
         v["ev"].erase(v["ev"].begin());
         if (v["ev"].empty()) v.erase("ev");
         lines[i] = v.dump();
         return static_cast<int>(i) - 1;
     },
     true},
    {"TheSteeringFingerMoved",
     [](std::vector<std::string>& lines) {
         for (std::size_t i = 150; i < lines.size(); ++i) {
             json v = json::parse(lines[i]);
             if (!v.contains("in") || v["in"][0][0] != "move") continue;
             v["in"][0][2] = v["in"][0][2].get<double>() - 300.0;
             lines[i] = v.dump();
             return static_cast<int>(i) - 1;
         }
         ADD_FAILURE() << "no move";
         return 0;
     },
     false},
};

class ReplayHandEdit : public testing::TestWithParam<HandEdit> {};

TEST_P(ReplayHandEdit, DivergesAtTheEditedFrame) {
    TempDir dir;
    std::vector<std::string> lines = ReadLines(Recorded());
    const int frame = GetParam().edit(lines);
    WriteLines(dir.path() / "edited.rec", lines);
    const Replayed r = Replay(dir.path() / "edited.rec");
    ASSERT_TRUE(r.diverged);
    if (GetParam().exactFrame) {
        EXPECT_EQ(r.at, frame) << r.difference;
    } else {
        EXPECT_GE(r.at, frame) << r.difference;
        EXPECT_LE(r.at, frame + 30) << r.difference;
    }
    EXPECT_FALSE(r.difference.empty());
}

INSTANTIATE_TEST_SUITE_P(Replay, ReplayHandEdit, testing::ValuesIn(kHandEdits),
                         [](const testing::TestParamInfo<HandEdit>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// A file that cannot be replayed: what to do to it, and what the error must name.
struct BadFile {
    const char* name;
    std::function<void(std::vector<std::string>&)> edit;
    const char* says;
};

const BadFile kBadFiles[] = {
    {"AnotherVersion",
     [](std::vector<std::string>& l) {
         json h = json::parse(l[0]);
         h["version"] = "0.0.1";
         l[0] = h.dump();
     },
     "recorded by arena 0.0.1"},
    {"TruncatedAtALine", [](std::vector<std::string>& l) { l.resize(l.size() / 2); }, "truncated after frame"},
    {"CutOffMidLine",
     [](std::vector<std::string>& l) {
         const std::size_t n = l.size() / 2;
         l.resize(n);
         l.back() = l.back().substr(0, l.back().size() / 2);
     },
     "(frame "},
    {"ATimeThatIsNoNumber",
     [](std::vector<std::string>& l) {
         json v = json::parse(l[10]);
         v["t"] = "soon";
         l[10] = v.dump();
     },
     "frame 9: field 't': expected a number"},
    {"AFrameLineLost", [](std::vector<std::string>& l) { l.erase(l.begin() + 20); },
     "frame 19: field 'f': expected frame 19, got 20"},
    {"AnUnknownInput",
     [](std::vector<std::string>& l) {
         for (std::string& line : l) {
             json v = json::parse(line);
             if (!v.contains("in")) continue;
             v["in"][0][0] = "jump";
             line = v.dump();
             return;
         }
     },
     "field 'in[0]': unknown input type \"jump\""},
    {"NotARecording", [](std::vector<std::string>& l) { l = {R"({"type":"round","round":1})"}; },
     "not an arena recording"},
};

class ReplayBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(ReplayBadFile, IsAClearErrorNamingTheFrameOrField) {
    TempDir dir;
    std::vector<std::string> lines = ReadLines(Recorded());
    GetParam().edit(lines);
    WriteLines(dir.path() / "bad.rec", lines);
    try {
        arena::Recording::Load(dir.path() / "bad.rec");
        FAIL() << "loaded";
    } catch (const arena::RecordingError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("bad.rec"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Replay, ReplayBadFile, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// The command's exit statuses: 0 the same, 1 diverged (with the frame), 2 unusable.
TEST(Replay, TheCommandExitsZeroSameOneDivergedTwoUnusable) {
    TempDir dir;
    auto run = [&](const fs::path& file, std::string& out) {
        const std::string command = std::string(ARENA_EXECUTABLE) + " replay '" + file.string() + "' >'" +
                                    (dir.path() / "out").string() + "' 2>&1";
        const int rc = std::system(command.c_str());
        std::ifstream in(dir.path() / "out");
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    std::string out;
    EXPECT_EQ(run(Recorded(), out), 0) << out;

    std::vector<std::string> lines = ReadLines(Recorded());
    const int frame = kHandEdits[0].edit(lines);
    WriteLines(dir.path() / "edited.rec", lines);
    EXPECT_EQ(run(dir.path() / "edited.rec", out), 1) << out;
    EXPECT_NE(out.find("diverged at frame " + std::to_string(frame)), std::string::npos) << out;

    lines.pop_back();  // the end line
    WriteLines(dir.path() / "cut.rec", lines);
    EXPECT_EQ(run(dir.path() / "cut.rec", out), 2) << out;
    EXPECT_NE(out.find("truncated"), std::string::npos) << out;
}

}  // namespace
