// TemporaryFolder: a folder of its own for a test's files, removed with everything in it.
#pragma once

#include <string>

namespace kimbo::test {

// A new empty folder under the system's temporary folder; the destructor removes it and
// whatever the test left in it. Throws std::runtime_error when no folder can be made.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return m_path; }
    // The path of `name` inside the folder.
    std::string filePath(const std::string& name) const;

private:
    std::string m_path;
};

} // namespace kimbo::test
