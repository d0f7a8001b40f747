// TemporaryFolder: a folder of its own for a test's files, removed with everything in it.
#include "TemporaryFolder.h"

#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

namespace kimbo::test {

TemporaryFolder::TemporaryFolder()
{
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("kimbo-test-" + std::to_string(random()));
        std::error_code error;
        // Made by this call only when it did not exist: no two tests share a folder.
        if (fs::create_directory(candidate, error)) {
            m_path = candidate.string();
            return;
        }
    }
    throw std::runtime_error("Cannot make a temporary folder in " + base.string());
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::string TemporaryFolder::filePath(const std::string& name) const
{
    return (std::filesystem::path(m_path) / name).string();
}

} // namespace kimbo::test
