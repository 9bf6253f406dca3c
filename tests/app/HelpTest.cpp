// `arena --help` and every sub-command's --help: each lists its options with a description and
// ends with its exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A status of -1 means that the command could not be started or did not exit by itself; real exit
// statuses run from 0 to 255.
struct Ran {
    int status = -1;
    std::string out;
};

Ran RunArena(const std::string& args) {
    Ran r;
    // The shell splits `args` into words, and 2>&1 puts error output into the same text, so a
    // failed expectation can show it.
    std::FILE* p = ::popen((std::string(ARENA_EXECUTABLE) + " " + args + " 2>&1").c_str(), "r");
    if (p == nullptr) return r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) r.out.append(buffer, n);
    const int rc = ::pclose(p);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return r;
}

// The names listed under "Subcommands:".
std::vector<std::string> SubCommands(const std::string& help) {
    std::vector<std::string> names;
    // `help` must contain the heading: without it find gives npos and substr throws.
    std::istringstream in(help.substr(help.find("Subcommands:")));
    std::string heading;
    std::getline(in, heading);
    // The list ends at the first blank line.
    for (std::string line; std::getline(in, line) && !line.empty();) {
        std::istringstream words(line);
        std::string name;
        if (words >> name) names.push_back(name);
    }
    return names;
}

// Every option line has its description (CLI11 puts it on the line, or the next one).
void ExpectEveryOptionDescribed(const std::string& command, const std::string& help) {
    std::istringstream in(help);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // Only lines that begin with a long option are examined; one such as "  -h,--help" is
        // passed over.
        if (l.rfind("  --", 0) != 0) continue;
        // Descriptions start at column 30, counted from 0. A blank at column 29 shows that the
        // option's name ended before it; a longer name has its description on the next line, after
        // 30 spaces.
        const bool inline_ = l.size() > 30 && l.find_first_not_of(' ', 30) != std::string::npos && l[29] == ' ';
        const bool below = i + 1 < lines.size() && lines[i + 1].rfind(std::string(30, ' '), 0) == 0;
        EXPECT_TRUE(inline_ || below) << command << ": " << l;
    }
}

TEST(Help, TheGameAndEverySubCommandListTheirOptionsAndExitStatuses) {
    const Ran top = RunArena("--help");
    ASSERT_EQ(top.status, 0) << top.out;
    EXPECT_NE(top.out.find("Exit status:"), std::string::npos) << top.out;
    ExpectEveryOptionDescribed("arena", top.out);
    const std::vector<std::string> commands = SubCommands(top.out);
    for (const char* expected : {"check", "sim", "replay", "docs"}) {
        EXPECT_NE(std::find(commands.begin(), commands.end(), expected), commands.end()) << expected;
    }
    // Goes through whatever the help lists, so a new sub-command is covered without being added to
    // the four names above.
    for (const std::string& c : commands) {
        const Ran sub = RunArena(c + " --help");
        EXPECT_EQ(sub.status, 0) << c;
        EXPECT_NE(sub.out.find("Usage:"), std::string::npos) << c << "\n" << sub.out;
        // Its own exit statuses, not the window's.
        EXPECT_NE(sub.out.find("Exit status:"), std::string::npos) << c << "\n" << sub.out;
        EXPECT_EQ(sub.out.find("Without a sub-command"), std::string::npos) << c << "\n" << sub.out;
        ExpectEveryOptionDescribed(c, sub.out);
    }
    const Ran version = RunArena("--version");
    EXPECT_EQ(version.status, 0);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(version.out.rfind("arena ", 0), 0u) << version.out;
}

}  // namespace
