// SongOpenError: a song file that cannot be opened for reading.
#include "SongOpenError.h"

namespace kimbo {

SongOpenError::SongOpenError(const std::string& path)
    : std::runtime_error("Unable to open file \"" + path + "\"")
{
}

} // namespace kimbo
