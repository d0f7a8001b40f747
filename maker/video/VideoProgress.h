// How the making of a video shows its progress, and how the user stops it.
#pragma once

namespace kimbo {

class VideoProgress
{
public:
    virtual ~VideoProgress() = default;
    // `done` of `total` frames are made; false when the user has asked to stop.
    virtual bool advance(int done, int total) = 0;
};

} // namespace kimbo
