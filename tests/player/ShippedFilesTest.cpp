// The build lays every file the maker ships into a greeting beside the player program.
#include "GreetingFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

TEST(ShippedFiles, EveryShippedFileLiesInTheBuildsProgramFolder)
{
    const std::filesystem::path bin = KIMBO_BIN_DIR;
    for (const auto& file : kimbo::GreetingFolder::shippedFiles())
        EXPECT_TRUE(std::filesystem::is_regular_file(bin / file.source)) << file.source;
}
