// OpenWatch: tells whether anything opened a file in a folder while it watched.
#pragma once

#include <string>

class OpenWatch
{
public:
    // Starts watching the files directly in `folder`.
    explicit OpenWatch(const std::string& folder);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // The names of the files opened since the watch began, one a line; empty when none.
    std::string Opened();

private:
    int m_fd = -1;
};
