// What the end-to-end tests see of a player window on the X screen.
#include "ScreenChecks.h"

#include "ChildProcess.h"
#include "SdlSurfaces.h"
#include "TestSongs.h"
#include "art/PlayerArt.h"
#include "art/PngPicture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace kimbo::test {

// Takes pictures of the X screen and measures them against pictures built from the skin and a
// sheet of frames. waitFor() and shotUntil() poll while the child program runs; grab() and
// screenshot() supply the pixels, and cut() crops them. Frame checks go through expectedWindow()
// and bearDifference(). Text checks go through inkOf(), whose results inkLikeness() and
// boxesWithin() compare.
long long msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                 - start)
        .count();
}

std::string waitFor(ChildProcess& program, const std::function<std::string()>& found,
                    int milliseconds)
{
    const auto start = std::chrono::steady_clock::now();
    // Time and program are checked before each try, so with a limit of 0 or a program already
    // ended, found() is not asked and the result is empty.
    while (msSince(start) < milliseconds && program.running()) {
        if (std::string result = found(); !result.empty())
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the poll's pace
    }
    return {};
}

bool shotUntil(ChildProcess& program, const SDL_Rect& place, SurfacePtr& shot,
               const std::function<bool(const SDL_Surface&)>& seen, int milliseconds,
               const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    while (msSince(start) < milliseconds && program.running()) {
        shot = grab(place);
        if (seen(*shot))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the shots' pace
    }
    // If the loop never ran, shot is still what the caller passed in, which may be null.
    if (shot)
        save(*shot, path);
    return false;
}

SurfacePtr grab(const SDL_Rect& place)
{
    // One connection for all the shots of a test program, as a screenshot tool would open.
    static Display* const display = XOpenDisplay(nullptr);
    SurfacePtr part = kimbo::makeSurface(place.w, place.h, SDL_PIXELFORMAT_ARGB8888);
    // Opaque black goes in first, because the early returns below and the parts beyond the screen
    // leave it showing.
    SDL_FillRect(part.get(), nullptr, 0xFF000000);
    if (!display)
        return part;
    const Window root = DefaultRootWindow(display);
    const Screen* screen = DefaultScreenOfDisplay(display);
    // The place is clipped to the screen. With x = -10 and w = 100, left is 0 and right is 90, so
    // 90 columns are read, and they land from column 10 of the picture on.
    const int left = std::max(place.x, 0);
    const int top = std::max(place.y, 0);
    const int right = std::min(place.x + place.w, WidthOfScreen(screen));
    const int bottom = std::min(place.y + place.h, HeightOfScreen(screen));
    if (right <= left || bottom <= top)
        return part;
    const auto destroy = [](XImage* image) { XDestroyImage(image); };
    const std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(display, root, left, top, unsigned(right - left), unsigned(bottom - top),
                  AllPlanes, ZPixmap),
        destroy);
    if (!image)
        return part;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            setArgb(*part, left - place.x + x, top - place.y + y,
                    0xFF000000 | std::uint32_t(XGetPixel(image.get(), x, y) & 0xFFFFFF));
    return part;
}

SurfacePtr screenshot(const std::string& path)
{
    runCommand({"import", "-window", "root", path});
    const std::string bytes = ReadFileBytes(path);
    return kimbo::decodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), {});
}

SurfacePtr cut(const SDL_Surface& picture, const SDL_Rect& place)
{
    SurfacePtr part = kimbo::makeSurface(place.w, place.h, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect from = place;
    // The blit clips, so whatever part of the place lies outside the picture is left as
    // makeSurface() gave it. The cast is there because SDL takes a non-const source.
    SDL_BlitSurface(const_cast<SDL_Surface*>(&picture), &from, part.get(), nullptr);
    return part;
}

void save(const SDL_Surface& picture, const std::string& path)
{
    // Written as BMP by SDL, then converted by the same tool that takes the screenshots.
    const std::string bmp = path + ".bmp";
    SDL_SaveBMP(const_cast<SDL_Surface*>(&picture), bmp.c_str());
    runCommand({"convert", bmp, path});
    std::filesystem::remove(bmp);
}

SurfacePtr expectedWindow(int scale, const SDL_Surface& sheet, int frames, int frame)
{
    SurfacePtr picture = kimbo::PlayerArt::skin(scale, SDL_PIXELFORMAT_ARGB8888);
    // Frames stand side by side at equal widths: in a sheet 1200 pixels wide with 4 frames, w is
    // 300 and frame 3 starts at x = 600.
    const int w = sheet.w / frames;
    SDL_Rect from{(frame - 1) * w, 0, w, sheet.h};
    // The same corner from which bearDifference() starts measuring; the two must move together.
    SDL_Rect to{8 * scale, 16 * scale, w, sheet.h};
    SDL_BlitSurface(const_cast<SDL_Surface*>(&sheet), &from, picture.get(), &to);
    return picture;
}

double bearDifference(int scale, const SDL_Surface& window, const SDL_Surface& expected)
{
    double sum = 0;
    int count = 0;
    // Every second pixel each way is sampled, a quarter of the area: at scale 1 that is 150
    // columns by 106 rows, or 47700 channel values. Alpha is left out. Both pictures must cover
    // this area, as argbAt() checks no bounds.
    for (int y = 16 * scale; y < 228 * scale; y += 2) {
        for (int x = 8 * scale; x < 308 * scale; x += 2) {
            const std::uint32_t a = argbAt(window, x, y);
            const std::uint32_t b = argbAt(expected, x, y);
            for (int shift : {16, 8, 0})
                sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
            count += 3;
        }
    }
    return sum / count;
}

double bestFrameDifference(int scale, const SDL_Surface& window, const SDL_Surface& sheet,
                           int frames)
{
    return bestFrameDifference(scale, window, expectedWindows(scale, sheet, frames));
}

double bestFrameDifference(int scale, const SDL_Surface& window,
                           const std::vector<SurfacePtr>& expected)
{
    // Larger than a real difference can be, since channels differ by at most 255; an empty list
    // returns it unchanged.
    double best = 1e9;
    for (const SurfacePtr& frame : expected)
        best = std::min(best, bearDifference(scale, window, *frame));
    return best;
}

std::vector<SurfacePtr> expectedWindows(int scale, const SDL_Surface& sheet, int frames)
{
    std::vector<SurfacePtr> windows;
    for (int frame = 1; frame <= frames; ++frame)
        windows.push_back(expectedWindow(scale, sheet, frames, frame));
    return windows;
}

int greenTextPixels(int scale, const SDL_Surface& window)
{
    int count = 0;
    for (int y = 232 * scale; y < 270 * scale; ++y) {
        for (int x = 32 * scale; x < 300 * scale; ++x) {
            const std::uint32_t p = argbAt(window, x, y);
            // All three channels are tested, so white, whose green is also 255, does not count.
            count += ((p >> 8) & 0xFF) > 180 && ((p >> 16) & 0xFF) < 100 && (p & 0xFF) < 100;
        }
    }
    return count;
}

namespace {

// The skin's magenta beyond the window's outline (within the outline's tolerance).
bool isKeyColor(std::uint32_t argb)
{
    const int r = int(argb >> 16 & 0xFF), g = int(argb >> 8 & 0xFF), b = int(argb & 0xFF);
    return r >= 0xFF - 0x10 && g <= 0x10 && b >= 0xFF - 0x10;
}

} // namespace

bool Ink::at(int x, int y) const
{
    x -= area.x;
    y -= area.y;
    // Points outside the area give false, which lets inkLikeness() probe neighbours past its edge.
    return x >= 0 && y >= 0 && x < area.w && y < area.h && on[std::size_t(y * area.w + x)];
}

Ink inkOf(const SDL_Surface& picture, const SDL_Surface& background, const SDL_Rect& area)
{
    Ink ink;
    ink.area = area;
    ink.on.assign(std::size_t(area.w * area.h), false);
    // The bounds start inside out, so the first ink pixel sets all four of them.
    int left = area.x + area.w, top = area.y + area.h, right = -1, bottom = -1;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            const std::uint32_t a = argbAt(picture, x, y);
            const std::uint32_t b = argbAt(background, x, y);
            if (isKeyColor(b))
                continue;
            // The largest channel difference decides, not the sum: a change of 70 in green alone
            // is ink, while a change of 50 in all three channels is not.
            int difference = 0;
            for (int shift : {16, 8, 0})
                difference =
                    std::max(difference, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
            if (difference <= 64)
                continue;
            ink.on[std::size_t((y - area.y) * area.w + x - area.x)] = true;
            ++ink.count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Both ends are inclusive, hence the + 1: ink in columns 10 to 14 gives a width of 5.
    if (ink.count > 0)
        ink.box = {left, top, right - left + 1, bottom - top + 1};
    return ink;
}

double inkLikeness(const Ink& a, const Ink& b)
{
    if (a.count == 0 || b.count == 0)
        return 0;
    // The share of one's ink pixels that have ink of the other in the 3 by 3 block around them,
    // which forgives a shift of one pixel. The division needs a count above 0, ensured by the
    // check above.
    const auto shareNear = [](const Ink& from, const Ink& to) {
        int near = 0;
        for (int y = from.box.y; y < from.box.y + from.box.h; ++y) {
            for (int x = from.box.x; x < from.box.x + from.box.w; ++x) {
                if (!from.at(x, y))
                    continue;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        found = to.at(x + dx, y + dy);
                near += found;
            }
        }
        return double(near) / from.count;
    };
    // Both directions are needed: if a is just the first half of b, all of a is found in b, but
    // only about half of b in a, so the result is near 0.5.
    return std::min(shareNear(a, b), shareNear(b, a));
}

bool boxesWithin(const Ink& a, const Ink& b, int pixels)
{
    // Far edges are compared too, so small shifts cannot add up: with a limit of 1, x = 10, w = 20
    // against x = 11, w = 21 fails, as the right edges are 30 and 32.
    return std::abs(a.box.x - b.box.x) <= pixels && std::abs(a.box.y - b.box.y) <= pixels
        && std::abs(a.box.x + a.box.w - b.box.x - b.box.w) <= pixels
        && std::abs(a.box.y + a.box.h - b.box.y - b.box.h) <= pixels;
}

int infoValue(const std::string& info, const std::string& name)
{
    const auto at = info.find(name + ":");
    // atoi skips the blanks after the colon and stops at the first character that is no digit, so
    // "Width: 316" gives 316; text without a number gives 0.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size() + 1);
}

} // namespace kimbo::test
