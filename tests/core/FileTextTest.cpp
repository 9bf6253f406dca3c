// Reading a whole file in one go.
#include <gtest/gtest.h>

#include <fstream>

#include "core/FileText.h"
#include "core/TempFolder.h"

namespace {

TEST(FileText, ReadsEveryByteOfAFileWhateverItsSizeSays) {
    core::TempFolder folder;
    const std::string bytes = std::string("{\"a\": 1}\n\0\xff", 11) + std::string(70000, 'x');
    std::ofstream(folder.path() / "big.json", std::ios::binary) << bytes;
    std::ofstream(folder.path() / "empty.json", std::ios::binary);
    std::error_code error;
    EXPECT_EQ(core::ReadFileText(folder.path() / "big.json", error), bytes);
    EXPECT_EQ(core::ReadFileText(folder.path() / "empty.json", error), "");
    // A size of 0 says nothing under /proc: the text is read to its end all the same.
    const auto status = core::ReadFileText("/proc/self/status", error);
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("VmRSS:"), std::string::npos);
    EXPECT_FALSE(error);
}

TEST(FileText, AFileThatCannotBeReadSaysWhy) {
    core::TempFolder folder;
    std::error_code error;
    EXPECT_FALSE(core::ReadFileText(folder.path() / "missing.json", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(core::ReadFileText(folder.path(), error));
    EXPECT_EQ(error, std::errc::is_a_directory);
}

}  // namespace
