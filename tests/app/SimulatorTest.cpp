/*
 * Tests a simulator of arena rounds in two ways: as a child process, judged by its exit status and
 * two output streams, and inside the test process, judged by parsed records. RunArena and Simulate
 * are the two ways in, and both leave their files in a temporary folder that belongs to the test.
 * Results arrive as JSON lines, one per round with a summary at the end, while a trace file holds
 * the events of the play. Shared helpers check the shape of rounds and traces, and the tests then
 * compare runs with each other or with ends known for fixed seeds.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/JsonLine.h"
#include "app/Simulator.h"
#include "core/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using TempDir = core::TempFolder;

// Binary mode keeps the bytes as written, so traces can be compared byte for byte. A file that
// cannot be opened gives an empty string and no error, so callers that compare two files also
// check that one has content.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A line that does not parse is reported as a non-fatal failure and left out, so the result can be
// shorter than the text. An empty line in the middle counts as malformed, but the newline at the
// very end adds no entry.
std::vector<json> ParseLines(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        EXPECT_NO_THROW(out.push_back(json::parse(line))) << line;
    }
    return out;
}

// What a finished child process left behind. The status stays -1 unless a normal exit supplies a
// real one.
struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// The real executable, as a script would run it.
Ran RunArena(const std::string& args, const fs::path& dir) {
    // The names are fixed, so a second run in the same folder overwrites the first. That is
    // harmless to callers because both files are read into the result before returning.
    const fs::path out = dir / "stdout.txt";
    const fs::path err = dir / "stderr.txt";
    // The shell splits args into words, so one string can carry several options, and it does the
    // redirection too.
    const std::string command = std::string(ARENA_EXECUTABLE) + " " + args + " >" + out.string() + " 2>" + err.string();
    const int rc = std::system(command.c_str());
    Ran r;
    // std::system returns a wait status with the exit code packed inside, so it must be unpacked
    // before a test can compare it with 2. Anything but a normal exit becomes -1, which no test
    // here expects.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

// One in-process run after parsing. The summary stays null if none was printed, and rounds takes
// every other output line.
struct Simulated {
    int status = -1;
    std::vector<json> rounds;
    json summary;
    std::vector<json> trace;
};

// The simulator in this process, with a trace.
Simulated Simulate(arena::SimOptions options, const TempDir& dir) {
    // The options are a copy, so the caller's trace path is not changed. The file name is fixed,
    // so two runs whose traces are compared later need a folder each.
    options.trace = dir.path() / "trace.jsonl";
    std::ostringstream out;
    Simulated s;
    {
        // The inner scope destroys the simulator before its output is read, so whatever it still
        // writes or closes at the end of its life is done by then.
        arena::Simulator sim(options, out);
        s.status = sim.Run();
    }
    for (json& line : ParseLines(out.str())) {
        // The default covers a line without a type: it lands among the rounds, where the count or
        // the key check exposes it, instead of disappearing.
        if (line.value("type", "") == "summary") {
            s.summary = line;
        } else {
            s.rounds.push_back(line);
        }
    }
    s.trace = ParseLines(ReadFile(dir.path() / "trace.jsonl"));
    return s;
}

// Returns the names alone, so comparing two sets finds missing and surplus fields at once,
// whatever their order in the text.
std::set<std::string> Keys(const json& object) {
    std::set<std::string> keys;
    for (const auto& [k, v] : object.items()) keys.insert(k);
    return keys;
}

// Every record has t, f and e; frames never go back, nor does time by a whole fixed step
// (contacts carry their fixed step's time, which trails the frame's); each kind carries
// exactly its keys with values of the right kind.
void ExpectWellFormedTrace(const std::vector<json>& trace) {
    // A failed ASSERT leaves only this helper; the test that called it carries on with its next
    // statement.
    ASSERT_FALSE(trace.empty());
    using Need = std::map<std::string, json::value_t>;
    const auto I = json::value_t::number_integer;
    const auto S = json::value_t::string;
    // The fields each kind must have besides t, f and e; empty braces mean no others. The match is
    // exact, so a new kind of record, or a new field on an old one, has to be entered here as
    // well.
    const std::map<std::string, Need> kinds = {
        {"sceneLoad", {{"buildIndex", I}}},
        {"roundStart",
         {{"level", I}, {"buildIndex", I}, {"heading", I}, {"spawn", I}, {"characters", json::value_t::array}}},
        {"tap", {}},
        {"points", {{"who", S}, {"passed", I}, {"gained", I}, {"level", I}, {"points", I}}},
        {"levelUp", {{"who", S}, {"level", I}}},
        {"kill", {{"killer", S}, {"victim", S}, {"killerLevel", I}, {"victimLevel", I}}},
        {"death", {{"who", S}, {"killedBy", S}}},
        {"bounce", {{"who", S}, {"otherTag", S}}},
        {"grass", {{"who", S}}},
        {"pedestrian", {{"who", S}}},
        {"prop", {{"who", S}, {"code", I}, {"levelNeeded", I}}},
        {"timeUp", {}},
        {"roundEnd", {{"endCode", I}}},
        {"store", {{"key", S}, {"value", I}}},
        {"reward", {{"sum", I}, {"score", I}}},
        {"uiVisibility", {{"visible", json::value_t::boolean}}},
        {"menu", {{"op", S}}},
    };
    // Analytics records share one value of e and differ by op, so their fields are looked up by op
    // in a table of their own.
    const std::map<std::string, Need> analytics = {
        {"initialize", {}},
        {"progression", {{"status", S}, {"name", S}}},
        {"design", {{"id", S}}},
        {"log", {{"name", S}, {"params", json::value_t::object}}},
    };
    double lastT = 0.0;
    long long lastF = 0;
    for (const json& r : trace) {
        SCOPED_TRACE(r.dump());
        // These checks are fatal because the reads below use operator[] on a const object, which
        // has no defined result for a missing key.
        ASSERT_TRUE(r.contains("t") && r["t"].is_number());
        ASSERT_TRUE(r.contains("f") && r["f"].is_number_integer());
        ASSERT_TRUE(r.contains("e") && r["e"].is_string());
        // Allows a small step back: after 10.00 a record at 9.99 passes and one at 9.97 fails. The
        // frame number gets no such slack, though it may repeat.
        EXPECT_GT(r["t"].get<double>(), lastT - 0.02);
        EXPECT_GE(r["f"].get<long long>(), lastF);
        // Keeping the highest time so far stops small steps back from adding up: in 10.00, 9.99,
        // 9.97 the last is still measured against 10.00 and fails.
        lastT = std::max(lastT, r["t"].get<double>());
        lastF = r["f"].get<long long>();
        const std::string kind = r["e"];
        Need need;
        if (kind == "analytics") {
            ASSERT_TRUE(r.contains("op") && r.contains("service"));
            const std::string service = r["service"];
            EXPECT_TRUE(service == "gameAnalytics" || service == "appEvents");
            // Looked up before at(), which would throw on an unknown op and hide which record was
            // wrong.
            ASSERT_TRUE(analytics.count(r["op"].get<std::string>()));
            // A copy, so the two fields added next do not end up in the shared table.
            need = analytics.at(r["op"]);
            need["service"] = S;
            need["op"] = S;
            if (r["op"] == "progression") {
                const std::string status = r["status"];
                EXPECT_TRUE(status == "start" || status == "complete" || status == "fail");
            }
        } else {
            ASSERT_TRUE(kinds.count(kind)) << "unknown kind";
            need = kinds.at(kind);
            // Closing a menu carries two more fields than the other menu operations. They are
            // added only here, so they are required on a close and refused elsewhere.
            if (kind == "menu" && r["op"] == "close") {
                need["applied"] = I;
                need["restart"] = json::value_t::boolean;
            }
        }
        // Grows along with the loop over the required fields, then serves for the exact comparison
        // of names after it.
        std::set<std::string> expected = {"t", "f", "e"};
        for (const auto& [key, type] : need) {
            expected.insert(key);
            ASSERT_TRUE(r.contains(key)) << key;
            if (type == I) {
                EXPECT_TRUE(r[key].is_number_integer()) << key;
            } else {
                EXPECT_EQ(r[key].type(), type) << key;
            }
        }
        // The loop above proves that the required fields are there; this also rejects any field
        // the tables do not know.
        EXPECT_EQ(Keys(r), expected);
        if (kind == "roundStart") {
            const int heading = r["heading"];
            EXPECT_TRUE(heading == 0 || heading == 90 || heading == 180 || heading == 270);
            // Counts the characters flagged as the player: a round must start with exactly one,
            // however many others there are.
            int players = 0;
            for (const json& c : r["characters"]) {
                EXPECT_EQ(Keys(c), (std::set<std::string>{"name", "level", "isPlayer"}));
                players += c["isPlayer"].get<bool>() ? 1 : 0;
            }
            EXPECT_EQ(players, 1);
        }
        if (kind == "kill") {
            // Strictly greater: level 3 may kill level 2, but a kill between equals fails.
            EXPECT_GT(r["killerLevel"].get<int>(), r["victimLevel"].get<int>());
        }
    }
}

// Checks what holds for any round line, finished or cut short. The aborted field may be missing,
// but every other name must be present and no further one is allowed.
void ExpectWellFormedRound(const json& r) {
    SCOPED_TRACE(r.dump());
    std::set<std::string> keys = {"type",        "round",     "buildIndex", "level",       "endCode",
                                  "gameTime",    "frames",    "playerRank", "playerTotal", "playerLevel",
                                  "playerKills", "botsAlive", "bots",       "score"};
    if (r.contains("aborted")) keys.insert("aborted");
    EXPECT_EQ(Keys(r), keys);
    EXPECT_EQ(r["type"], "round");
    EXPECT_TRUE(r["gameTime"].is_number());
    EXPECT_GE(r["playerRank"].get<int>(), 0);
    // The rank counts from 0 and the player is not one of the bots, so with 9 bots there are ten
    // places and 9 is the last valid rank.
    EXPECT_LE(r["playerRank"].get<int>(), r["bots"].get<int>());
    EXPECT_LE(r["botsAlive"].get<int>(), r["bots"].get<int>());
}

// Keeps the order of the trace, so the first element is the earliest such record. With no match
// the result is empty, and a caller's at(0) then throws, which fails the test.
std::vector<json> Kind(const std::vector<json>& trace, const std::string& kind) {
    std::vector<json> out;
    for (const json& r : trace) {
        if (r["e"] == kind) out.push_back(r);
    }
    return out;
}

// ---- command line ----------------------------------------------------------------------

struct BadOption {
    // Becomes the last part of the test's name, so it must be unique within its table and made of
    // letters, digits or underscores.
    const char* name;
    std::string args;  // after "sim"; DIR stands for a fresh folder holding a file "file"
    const char* says;  // part of the one line on standard error
};

class SimBadOptions : public testing::TestWithParam<BadOption> {};

// A refusal must leave standard output empty, so a script reading results gets no partial data,
// and must fit on one line. Counting newlines checks that without fixing the whole text of each
// message.
TEST_P(SimBadOptions, OneLineOnStandardErrorAndStatusTwo) {
    TempDir dir;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(dir.path() / "file") << "x";
    std::string args = GetParam().args;
    // Each pass searches from the front and puts in the folder's path, until no DIR is left. This
    // relies on the path itself not containing DIR.
    for (std::size_t at; (at = args.find("DIR")) != std::string::npos;) args.replace(at, 3, dir.path().string());
    const Ran r = RunArena("sim " + args, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
}

// Several rows sit just past a limit: 2147483648 is one more than the largest 32-bit int, and
// 18446744073709551616 is one more than the largest unsigned 64-bit value. /dev/full can be opened
// but fails on writing, so that row reaches a later error than the rows whose trace path cannot be
// opened. Rows with a longer expected text pin the wording, the short ones only the option named.
const BadOption kBadOptions[] = {
    {"UnknownOption", "--speed 3", "--speed"},
    {"RoundsZero", "--rounds 0", "--rounds: must be a whole number from 1 to 2147483647, not '0'"},
    {"RoundsBeyondAnInt", "--rounds 3000000000",
     "--rounds: must be a whole number from 1 to 2147483647, not '3000000000'"},
    {"MaxFramesBeyondAnInt", "--max-frames 99999999999", "--max-frames: must be a whole number from 1"},
    {"SceneBeyondAnInt", "--scene 2147483648", "--scene: must be a whole number from 0 to 2147483647"},
    {"SeedBeyond64Bits", "--seed 18446744073709551616", "--seed: must be a whole number from 0"},
    {"TraceOnAFullDisk", "--trace /dev/full", "cannot write the trace file '/dev/full': No space left on device"},
    {"RoundsNotANumber", "--rounds many", "--rounds"},
    {"SeedNegative", "--seed -1", "--seed: must be a whole number from 0"},
    {"FpsZero", "--fps 0", "--fps: must be a positive number"},
    {"ScreenWithoutHeight", "--screen 1080", "--screen: must be WIDTHxHEIGHT"},
    {"ScreenZeroWide", "--screen 0x1920", "--screen"},
    {"AutopilotUnknown", "--autopilot fly", "must be none, wander or seek"},
    {"SceneOutsideTheBuildList", "--scene 6", "--scene 6 is outside the build list (0 to 5)"},
    {"SceneNegative", "--scene -1", "--scene"},
    {"MaxFramesZero", "--max-frames 0", "--max-frames"},
    {"LevelNegative", "--level -1", "--level: must be a whole number from 0"},
    {"PlayersZero", "--players 0", "--players: must be a whole number from 1 to 2147483647, not '0'"},
    {"JobsBeyondTheLimit", "--jobs 100000 --players 2", "--jobs: must be a whole number from 1 to 1024"},
    {"JobsZero", "--jobs 0 --players 2", "--jobs"},
    {"CareersInABadDataDir", "--players 2 --data-dir DIR/file", "cannot be created"},
    {"CareersWithAnUnwritableTrace", "--players 2 --trace DIR", "cannot write the trace file"},
    {"DataDirIsAFile", "--data-dir DIR/file", "is not a directory"},
    {"DataDirBelowAFile", "--data-dir DIR/file/store", "cannot be created"},
    {"TraceInAMissingFolder", "--trace DIR/missing/trace.jsonl", "cannot write the trace file"},
    {"TraceIsAFolder", "--trace DIR", "cannot write the trace file"},
};
// Names each case after its row instead of its position, so adding or moving rows does not rename
// the others.
INSTANTIATE_TEST_SUITE_P(Sim, SimBadOptions, testing::ValuesIn(kBadOptions),
                         [](const testing::TestParamInfo<BadOption>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// The window's own options are refused the same way, before any window opens.
class WindowBadOptions : public testing::TestWithParam<BadOption> {};

// Without the word sim in front, the arguments reach the window's own option parser. DIR is not
// replaced here, so rows of this table cannot use it.
TEST_P(WindowBadOptions, AreRefusedWithStatusTwo) {
    TempDir dir;
    const Ran r = RunArena(GetParam().args, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
}

// SeedNegative appears in the other table too; the names do not clash because each suite has its
// own prefix.
const BadOption kWindowBadOptions[] = {
    {"SeedNegative", "--seed -1", "--seed: must be a whole number from 0 to 18446744073709551615, not '-1'"},
    {"WidthBeyondAnInt", "--width 99999999999", "--width: must be a whole number from 160 to 8192"},
    {"FramesBeyondAnInt", "--frames 3000000000", "--frames: must be a whole number from 1 to 2147483647"},
};
INSTANTIATE_TEST_SUITE_P(Window, WindowBadOptions, testing::ValuesIn(kWindowBadOptions),
                         [](const testing::TestParamInfo<BadOption>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// Runs the program twice with the same seed, changing only the trace's file name. Whatever depends
// on real time has to be taken out before the comparison.
TEST(Sim, TheSameOptionsGiveTheSameOutputAndTrace) {
    TempDir dir;
    const std::string args = "sim --rounds 2 --seed 5 --trace ";
    const Ran a = RunArena(args + (dir.path() / "a.jsonl").string(), dir.path());
    const Ran b = RunArena(args + (dir.path() / "b.jsonl").string(), dir.path());
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    std::vector<json> linesA = ParseLines(a.out), linesB = ParseLines(b.out);
    // Two rounds and one summary.
    ASSERT_EQ(linesA.size(), 3u);
    ASSERT_EQ(linesB.size(), 3u);
    // Pointers, so that erase changes the summaries inside the two vectors and not copies of them.
    // The three erased fields depend on how fast the machine ran.
    for (json* summary : {&linesA.back(), &linesB.back()}) {
        ASSERT_EQ((*summary)["type"], "summary");
        summary->erase("wallSeconds");
        summary->erase("speedup");
        summary->erase("roundsPerSecond");
    }
    EXPECT_EQ(linesA, linesB);
    const std::string traceA = ReadFile(dir.path() / "a.jsonl");
    // Two unreadable files would both come back empty and compare equal, so one must be shown to
    // have content first.
    EXPECT_FALSE(traceA.empty());
    // Compared inside EXPECT_TRUE, so a mismatch does not print both traces in full.
    EXPECT_TRUE(traceA == ReadFile(dir.path() / "b.jsonl"));
}

// Careers run in workers but print in career order: any number of workers gives the same
// bytes, and each career is exactly the single run with its seed, tagged with its index.
TEST(Sim, CareersGiveTheSameOutputForAnyNumberOfWorkersAndMatchTheirSeedsAlone) {
    TempDir dir;
    const std::string args = "sim --players 4 --rounds 2 --seed 5 --trace ";
    const Ran one = RunArena(args + (dir.path() / "one.jsonl").string() + " --jobs 1", dir.path());
    const Ran four = RunArena(args + (dir.path() / "four.jsonl").string() + " --jobs 4", dir.path());
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(four.status, 0) << four.err;
    // Cuts the output at its last summary, drops the timing fields there and joins the parts
    // again. The round lines before it stay untouched text, so their bytes and order are compared
    // as well. The summary counts rounds over all careers: 4 players with 2 rounds each make 8.
    const auto withoutWallTime = [](std::string out) {
        const std::size_t summary = out.rfind("{\"type\":\"summary\"");
        EXPECT_NE(summary, std::string::npos);
        json line = json::parse(out.substr(summary));
        EXPECT_EQ(line["players"], 4);
        EXPECT_EQ(line["rounds"], 8);
        EXPECT_GT(line["roundsPerSecond"].get<double>(), 0.0);
        for (const char* key : {"wallSeconds", "speedup", "roundsPerSecond"}) line.erase(key);
        return out.substr(0, summary) + line.dump();
    };
    EXPECT_EQ(withoutWallTime(one.out), withoutWallTime(four.out));
    const std::string trace = ReadFile(dir.path() / "one.jsonl");
    EXPECT_TRUE(trace == ReadFile(dir.path() / "four.jsonl"));

    std::vector<json> rounds = ParseLines(one.out), records = ParseLines(trace);
    // Drops the summary, which leaves the 8 round lines.
    rounds.pop_back();
    ASSERT_EQ(rounds.size(), 8u);
    // Checks the first and the last career. A career's seed is the base seed plus its index, so
    // career 0 is compared with a run using seed 5 and career 3 with one using seed 8.
    for (int player : {0, 3}) {
        SCOPED_TRACE(player);
        const Ran alone = RunArena(
            "sim --rounds 2 --seed " + std::to_string(5 + player) + " --trace " + (dir.path() / "alone.jsonl").string(),
            dir.path());
        ASSERT_EQ(alone.status, 0) << alone.err;
        std::vector<json> expected = ParseLines(alone.out);
        expected.pop_back();
        std::vector<json> got;
        // Copies each line, because removing the tag must not change the list that the next career
        // is picked from. Round lines are tagged with player, trace records with p.
        for (json r : rounds) {
            if (r["player"] != player) continue;
            r.erase("player");
            got.push_back(r);
        }
        EXPECT_EQ(got, expected);
        std::vector<json> gotTrace;
        for (json r : records) {
            if (r["p"] != player) continue;
            r.erase("p");
            gotTrace.push_back(r);
        }
        EXPECT_TRUE(gotTrace == ParseLines(ReadFile(dir.path() / "alone.jsonl")));
    }
}

// The simulator draws nothing and so skips work only the picture reads (fading occluders,
// moving particles, badges turning to the camera, the screen-edge arrows, the characters'
// lean, keeping the UI fitted between presses), and a round of the same level
// again builds its scene from the last load: the game must not notice.
TEST(Sim, SkippingWhatOnlyTheScreenReadsLeavesTheTraceUnchanged) {
    struct Case {
        int scene;
        arena::AutopilotMode autopilot;
        std::uint64_t seed;
        bool levelLoop = false;  // every round in the same scene: the reused load is played
    };
    // The second once showed a physics query that had been skipped along with the fading.
    for (const Case c : {Case{1, arena::AutopilotMode::Seek, 3}, Case{5, arena::AutopilotMode::None, 2},
                         Case{1, arena::AutopilotMode::Seek, 4, true}}) {
        SCOPED_TRACE(c.scene);
        // Simulate gives both traces the same file name, so the runs need separate folders for
        // both files to survive until the comparison.
        TempDir skipped, done;
        arena::SimOptions options;
        options.rounds = 2;
        options.seed = c.seed;
        options.scene = c.scene;
        options.autopilot = c.autopilot;
        options.levelLoop = c.levelLoop;
        const Simulated fast = Simulate(options, skipped);
        // Only the second run turns these two off; the first takes the defaults. Everything else
        // in the options stays the same between the runs.
        options.skipScreenWork = false;
        options.reuseScenes = false;
        const Simulated full = Simulate(options, done);
        ASSERT_EQ(fast.status, 0);
        // The summaries are left out of the comparison because they hold wall-clock figures.
        EXPECT_EQ(fast.rounds, full.rounds);
        const std::string trace = ReadFile(skipped.path() / "trace.jsonl");
        // A floor on the size, so two traces that broke off early cannot pass by being equally
        // short.
        EXPECT_GT(trace.size(), 1000u);
        EXPECT_TRUE(trace == ReadFile(done.path() / "trace.jsonl"));
    }
}

// ---- rounds --------------------------------------------------------------------------------

// Seeds picked for how these rounds go with today's levels; a change of the game's rules or
// of the levels may need new ones (the failure then says which end the round reached).
struct RoundEnd {
    const char* name;
    arena::AutopilotMode autopilot;
    std::uint64_t seed;
    // The code expected in the round line and in the trace: 0 for a win, 1 for time running out, 2
    // for the player being destroyed.
    int endCode;
    int scene = 0;
};

class SimRoundEnds : public testing::TestWithParam<RoundEnd> {};

// Plays one round per row and checks that the round line, the trace and the summary tell the same
// story, with further checks that depend on the end reached.
TEST_P(SimRoundEnds, ReachesItsEndWithAWellFormedLineAndTrace) {
    TempDir dir;
    arena::SimOptions options;
    options.autopilot = GetParam().autopilot;
    options.seed = GetParam().seed;
    options.scene = GetParam().scene;
    // Stops a round that does not end. Such a run returns status 3, so it already fails at the
    // first ASSERT below.
    options.maxFrames = 2500;
    const Simulated s = Simulate(options, dir);
    ASSERT_EQ(s.status, 0);
    ASSERT_EQ(s.rounds.size(), 1u);
    const json& round = s.rounds[0];
    ExpectWellFormedRound(round);
    EXPECT_EQ(round["endCode"], GetParam().endCode) << round.dump();
    // Holds for the rows that start in scene 5 too: choosing a scene leaves the level at 0.
    EXPECT_EQ(round["level"], 0);
    ExpectWellFormedTrace(s.trace);

    const std::vector<json> ends = Kind(s.trace, "roundEnd");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["endCode"], GetParam().endCode);
    // A copy and not a reference, since the vector that Kind returns is gone after this statement.
    const json load = Kind(s.trace, "sceneLoad").at(0);
    EXPECT_EQ(Kind(s.trace, "tap").at(0)["f"].get<int>() - load["f"].get<int>(), arena::Simulator::kTapDelayFrames);
    if (GetParam().endCode == 1) {
        // The end screen follows a lost time-out on the next frame, and its button is pressed
        // 90 frames later; the round's frames run from its scene load to that press.
        EXPECT_EQ(Kind(s.trace, "timeUp").size(), 1u);
        // For a load at frame 1 and an end at frame 2000, the screen comes at 2001 and the press
        // at 2091. Counting both the first and the last frame gives 1999 + 1 + 90 + 1 = 2091.
        EXPECT_EQ(round["frames"].get<int>(),
                  ends[0]["f"].get<int>() - load["f"].get<int>() + 1 + arena::Simulator::kNextDelayFrames + 1);
        EXPECT_GE(round["gameTime"].get<double>(), 30.0);
    }
    // A win's reward lands on the end screen before the next button is pressed, once.
    const std::vector<json> rewards = Kind(s.trace, "reward");
    if (GetParam().endCode == 0) {
        ASSERT_EQ(rewards.size(), 1u);
        EXPECT_GT(rewards[0]["sum"].get<int>(), 0);
        // The round line must report the score as it stood after the reward was added, so the line
        // has to be made after the reward lands.
        EXPECT_EQ(round["score"], rewards[0]["score"]);
    } else {
        EXPECT_TRUE(rewards.empty());
        EXPECT_EQ(round["score"], 0);
    }
    if (GetParam().endCode == 2) {
        const std::vector<json> deaths = Kind(s.trace, "death");
        // Bots die during a round as well, so it is enough that one of the deaths is the player's,
        // who appears in the trace as You.
        EXPECT_TRUE(std::any_of(deaths.begin(), deaths.end(), [](const json& d) { return d["who"] == "You"; }));
    }
    EXPECT_EQ(s.summary["rounds"], 1);
    // A finished round belongs to exactly one of the three counters, so together they equal the
    // number of rounds.
    EXPECT_EQ(s.summary["wins"].get<int>() + s.summary["timeouts"].get<int>() + s.summary["destroyed"].get<int>(), 1);
}

// The rows cover all three end codes and all three autopilots. A row without a fifth value plays
// in scene 0.
const RoundEnd kRoundEnds[] = {
    {"StandingStillRunsOutOfTime", arena::AutopilotMode::None, 2, 1},
    {"StandingStillGetsRunOver", arena::AutopilotMode::None, 8, 2, 5},  // the crowded last scene
    {"WanderingGetsRunOver", arena::AutopilotMode::Wander, 3, 2, 5},
    {"SeekingWins", arena::AutopilotMode::Seek, 1, 0},
};
INSTANTIATE_TEST_SUITE_P(Sim, SimRoundEnds, testing::ValuesIn(kRoundEnds),
                         [](const testing::TestParamInfo<RoundEnd>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(Sim, AFreshStoreStartsAtLevelZeroAndTheNextButtonAfterAWinOpensLevelOne) {
    TempDir dir;
    // The simulator must not touch the player's own data folder.
    const fs::path home = dir.path() / "home";
    // The later setenv may invalidate the pointer, so the text is copied at once. The pointer
    // itself is afterwards only compared with null, to tell an unset variable from an empty one.
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = oldXdg != nullptr ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    arena::SimOptions options;
    options.seed = 1;
    options.rounds = 2;
    const Simulated s = Simulate(options, dir);
    // Restored before the first ASSERT, because a failed ASSERT leaves the test and would pass the
    // changed variable on to later tests in this process.
    if (oldXdg != nullptr) {
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    // The test itself did not create this folder, so its existence would mean that the run wrote
    // to the default place.
    EXPECT_FALSE(fs::exists(home));

    ASSERT_EQ(s.status, 0);
    ASSERT_EQ(s.rounds.size(), 2u);
    EXPECT_EQ(s.rounds[0]["level"], 0);
    // Fatal, because everything after it, from level 1 in the second round to the stored value,
    // depends on this win.
    ASSERT_EQ(s.rounds[0]["endCode"], 0) << "seed 1 no longer wins the first round: " << s.rounds[0].dump();
    EXPECT_EQ(s.rounds[1]["level"], 1);
    EXPECT_EQ(s.rounds[1]["round"], 2);
    ExpectWellFormedTrace(s.trace);

    // The win stored level 1 before the next button loaded the second round, which reports
    // its start twice (behind the intro and at the tap) as level "00002".
    std::vector<std::size_t> loads;
    // The positions of the scene loads divide the trace by round: records before the second load
    // belong to the first round, those from it onwards to the second.
    for (std::size_t i = 0; i < s.trace.size(); ++i) {
        if (s.trace[i]["e"] == "sceneLoad") loads.push_back(i);
    }
    ASSERT_EQ(loads.size(), 2u);
    bool storedLevelOne = false;
    for (std::size_t i = 0; i < loads[1]; ++i) {
        const json& r = s.trace[i];
        // Only records before the second load are searched; a value stored after it would be too
        // late to decide which level opens.
        if (r["e"] == "store" && r["key"] == "level" && r["value"] == 1) storedLevelOne = true;
    }
    EXPECT_TRUE(storedLevelOne);
    std::vector<std::string> starts;
    for (std::size_t i = loads[1]; i < s.trace.size(); ++i) {
        const json& r = s.trace[i];
        if (r["e"] == "analytics" && r["op"] == "progression" && r["status"] == "start") starts.push_back(r["name"]);
    }
    // The reported name is one higher than the level in the round line and padded to five digits:
    // level 1 becomes 00002.
    EXPECT_EQ(starts, (std::vector<std::string>{"00002", "00002"}));
}

// The end codes are deliberately not checked, as the level must repeat after a win and a loss
// alike. No scene is set, so build index 1 has to follow from the level.
TEST(Sim, ALevelLoopReplaysTheGivenLevelInItsSceneWhateverTheEnd) {
    TempDir dir;
    arena::SimOptions options;
    options.seed = 2;
    options.rounds = 3;
    options.level = 4;  // the first level of scene 1, where a win would move the scene on
    options.levelLoop = true;
    const Simulated s = Simulate(options, dir);
    ASSERT_EQ(s.status, 0);
    ASSERT_EQ(s.rounds.size(), 3u);
    for (const json& r : s.rounds) {
        EXPECT_EQ(r["level"], 4) << r.dump();
        EXPECT_EQ(r["buildIndex"], 1) << r.dump();
    }
}

TEST(Sim, ARoundThatHitsTheFrameLimitIsPrintedAsAbortedAndEndsTheRun) {
    TempDir dir;
    arena::SimOptions options;
    options.rounds = 3;
    options.maxFrames = 100;  // the tap comes at frame 31, the countdown needs 30 s more
    const Simulated s = Simulate(options, dir);
    // Three rounds were asked for, but the run stops after the first one hits the limit, and
    // status 3 tells this apart from a refused option (2) or a failed load (1).
    EXPECT_EQ(s.status, 3);
    ASSERT_EQ(s.rounds.size(), 1u);
    ExpectWellFormedRound(s.rounds[0]);
    EXPECT_EQ(s.rounds[0]["aborted"], true);
    // The key is still there with a null value, so a reader finds the same fields in aborted and
    // finished rounds.
    EXPECT_TRUE(s.rounds[0]["endCode"].is_null());
    EXPECT_EQ(s.rounds[0]["frames"], 100);
    // An aborted round gets its line but is not counted as played.
    EXPECT_EQ(s.summary["rounds"], 0);
}

TEST(Sim, AFirstSceneThatDoesNotLoadEndsWithStatusOneAndTheReason) {
    TempDir dir;
    fs::create_directories(dir.path() / "assets" / "scenes");
    std::ofstream(dir.path() / "assets" / "build.json") << R"({"scenes": ["scenes/Broken.json"]})";
    // 1e999 is well-formed as a number but too large for a double, so the parser reports an
    // overflow. The number starts at character 24 of the line, the column expected in the message.
    std::ofstream(dir.path() / "assets" / "scenes" / "Broken.json") << R"({"objects": [{"layer": 1e999}]})";
    const Ran r = RunArena("--assets " + (dir.path() / "assets").string() + " sim", dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("scenes/Broken.json: line 1, column 24: malformed JSON: number overflow"), std::string::npos)
        << r.err;
}

// ---- output format -------------------------------------------------------------------------

TEST(JsonLine, WritesValidJsonWithEscapesAndShortNumbers) {
    // Covers each kind of value once, with an array of two objects to show that commas are placed
    // correctly between and inside nested containers.
    arena::JsonLine line;
    line.Begin()
        .Text("text", "a\"b\\c\nd\x01")
        .Number("third", 1.0 / 3.0)
        .Number("half", 12.5)
        .Number("whole", 31.0)
        .Number("tiny", -1e-9)
        .Number("nan", std::nan(""))
        .Int("big", -9007199254740993LL)
        .BeginArray("list")
        .BeginObject()
        .Bool("yes", true)
        .EndObject()
        .BeginObject()
        .Null("none")
        .EndObject()
        .EndArray();
    const std::string text = line.End();
    // Numbers keep at most six decimals and lose trailing zeros: 1/3 gives 0.333333 and 31.0 gives
    // 31. -1e-9 rounds to 0 and must not keep its minus sign, and NaN becomes null because JSON
    // has no such number. 9007199254740993 is 2^53 + 1, which a double cannot hold, so Int must
    // not pass through one.
    EXPECT_EQ(
        text,
        "{\"text\":\"a\\\"b\\\\c\\nd\\u0001\",\"third\":0.333333,\"half\":12.5,\"whole\":31,\"tiny\":0,\"nan\":null,"
        "\"big\":-9007199254740993,\"list\":[{\"yes\":true},{\"none\":null}]}\n");
    const json parsed = json::parse(text);
    // Parsing the line again must give back the original text, control character included, so the
    // escapes are right and not merely as expected above.
    EXPECT_EQ(parsed["text"], "a\"b\\c\nd\x01");
}

}  // namespace
