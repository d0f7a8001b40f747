// The build lays every file the maker ships into a greeting beside the player program, and each
// system's files stay small enough to send (the song not counted).
#include "GreetingFolder.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

TEST(ShippedFiles, EveryShippedFileLiesInTheBuildsProgramFolder)
{
    const std::filesystem::path bin = KIMBO_BIN_DIR;
    for (const auto& file : kimbo::GreetingFolder::shippedFiles())
        EXPECT_TRUE(std::filesystem::is_regular_file(bin / file.source)) << file.source;
}

namespace {

using kimbo::GreetingFolder::System;

struct FolderLimit
{
    const char* name;
    System system;
    std::uintmax_t bytes; // at most, for the system's players and libraries together
};

void PrintTo(const FolderLimit& limit, std::ostream* out)
{
    *out << limit.name;
}

constexpr std::uintmax_t MB = 1024 * 1024;

class ShippedFilesSize : public ::testing::TestWithParam<FolderLimit>
{};

} // namespace

// The release build's files, as the maker copies them; a sanitized build's player is larger
// by its checks.
TEST_P(ShippedFilesSize, EachSystemsFilesStayWithinTheirLimit)
{
    if (!KIMBO_RELEASE_FILES)
        GTEST_SKIP() << "a sanitized build's player is not the one a greeting carries";
    const FolderLimit& limit = GetParam();
    std::uintmax_t total = 0;
    for (const auto& file : kimbo::GreetingFolder::shippedFiles()) {
        if (file.system != limit.system)
            continue;
        const std::uintmax_t bytes =
            std::filesystem::file_size(std::filesystem::path(KIMBO_BIN_DIR) / file.source);
        std::printf("%-20s %10ju bytes\n", file.target.c_str(), bytes);
        total += bytes;
    }
    std::printf("%-20s %10ju bytes (at most %ju)\n", limit.name, total, limit.bytes);
    EXPECT_LE(total, limit.bytes) << limit.name;
}

INSTANTIATE_TEST_SUITE_P(Systems, ShippedFilesSize,
                         ::testing::Values(FolderLimit{"Linux", System::Linux, 3 * MB},
                                           FolderLimit{"Windows", System::Windows, 4 * MB}),
                         [](const auto& info) { return std::string(info.param.name); });
