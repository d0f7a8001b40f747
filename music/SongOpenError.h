// SongOpenError: a song file that cannot be opened for reading.
#pragma once

#include <stdexcept>
#include <string>

namespace kimbo {

// "Unable to open file "%s"", the path filled in.
class SongOpenError : public std::runtime_error
{
public:
    explicit SongOpenError(const std::string& path);
};

} // namespace kimbo
