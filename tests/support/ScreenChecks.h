// What the end-to-end tests see of a player window on the X screen: screenshots, the bear's
// frames, the text line, xwininfo's values; waits on what a started player shows.
#pragma once

#include "SdlHandles.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace kimbo::test {

class ChildProcess;

// Milliseconds since `start`.
long long msSince(std::chrono::steady_clock::time_point start);
// Waits for `found` to give something, for up to `milliseconds`; stops the moment `program` ends.
std::string waitFor(ChildProcess& program, const std::function<std::string()>& found,
                    int milliseconds);
// Reads `place` from the screen (grab) until `seen` holds for it, for up to `milliseconds`;
// stops the moment `program` ends. `shot` is the last one read; when none showed what was
// waited for, it is also written to `path` (a PNG) to be looked at.
bool shotUntil(ChildProcess& program, const SDL_Rect& place, SurfacePtr& shot,
               const std::function<bool(const SDL_Surface&)>& seen, int milliseconds,
               const std::string& path);

// The part of the X screen at `place`, ARGB8888 (black beyond the screen's edges), read from
// the X server itself: a few milliseconds, where a screenshot through a PNG file takes half a
// second, and seconds on a busy machine, longer than a line stays on the screen.
SurfacePtr grab(const SDL_Rect& place);
// The whole screen, ARGB8888, taken into `path` (a PNG) on the way.
SurfacePtr screenshot(const std::string& path);
// The part of `picture` at `place`.
SurfacePtr cut(const SDL_Surface& picture, const SDL_Rect& place);
// `picture` written as a PNG to `path`.
void save(const SDL_Surface& picture, const std::string& path);
// The skin with frame `frame` (from 1) of a sheet of `frames` drawn into the bear's place, as the
// window draws it at `scale`.
SurfacePtr expectedWindow(int scale, const SDL_Surface& sheet, int frames, int frame);
// The mean difference per channel over the bear's place above the text line.
double bearDifference(int scale, const SDL_Surface& window, const SDL_Surface& expected);
// The smallest difference to any frame of the sheet: small when one of them is showing.
double bestFrameDifference(int scale, const SDL_Surface& window, const SDL_Surface& sheet,
                           int frames);
// The same against the windows of each frame, made once (expectedWindow) for many shots.
double bestFrameDifference(int scale, const SDL_Surface& window,
                           const std::vector<SurfacePtr>& expected);
std::vector<SurfacePtr> expectedWindows(int scale, const SDL_Surface& sheet, int frames);
// Pixels of the text line in pure green, the colour the tests' scripts ask for.
int greenTextPixels(int scale, const SDL_Surface& window);
// Where a line's ink is: the pixels of `area` that differ from the screen without it.
struct Ink
{
    SDL_Rect area{0, 0, 0, 0};
    std::vector<bool> on; // row by row over the area
    SDL_Rect box{0, 0, 0, 0}; // the ink's bounds; empty when there is none
    int count = 0;
    bool at(int x, int y) const;
};
// The pixels of `area` where `picture` differs from `background` by more than a quarter of a
// channel's range in some channel; where the background is the skin's key colour (beyond the
// window's outline, where the screen shows what lies behind the window), none.
Ink inkOf(const SDL_Surface& picture, const SDL_Surface& background, const SDL_Rect& area);
// The smaller of the shares of each one's ink that lies within a pixel of the other's: near 1
// for the same line, far less for one in another order, without its joining, in boxes or
// without its emoji; 0 when either has no ink.
double inkLikeness(const Ink& a, const Ink& b);
// Whether the two inks' bounds lie within `pixels` of each other on every side.
bool boxesWithin(const Ink& a, const Ink& b, int pixels);

// A value of xwininfo's report, such as "Absolute upper-left X"; -1 when it has none.
int infoValue(const std::string& info, const std::string& name);

} // namespace kimbo::test
