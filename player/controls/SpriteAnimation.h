// The bear's sprite animation control: frames side by side in one sheet, played on its own clock.
#pragma once

#include "SdlHandles.h"
#include "controls/Control.h"
#include "sdl/SdlTimer.h"

#include <cstdint>
#include <vector>

namespace kimbo {

// Shows one frame of a sprite sheet at a time and moves to the next every AnimSpeed
// milliseconds. The frames lie side by side in a single row: with the frame count n, frame k
// (1-based) is the columns (k - 1)·w to k·w - 1, where w is the sheet's width div n.
class SpriteAnimation : public Control
{
public:
    explicit SpriteAnimation(std::string name);

    // Copies the picture's pixels, alpha included, into the sheet; frame number and frame
    // count stay as they are.
    void setSprite(SDL_Surface& picture);
    // Takes the picture as the sheet (the design's, decoded for the control).
    void setSprite(SurfacePtr picture);
    const SDL_Surface* sprite() const { return m_sheet.get(); }
    // A number that changes whenever the sheet or the frame count does.
    std::uint64_t sheetSerial() const { return m_sheetSerial; }

    // Unchanged count: nothing. Otherwise the count becomes `count` when it lies in
    // 1 .. sheet width, else 1; a current frame beyond the new count goes back to frame 1.
    void setSpriteCount(int count);
    int spriteCount() const { return m_count; }

    // The current frame, 1-based; values outside 1 .. frame count are ignored.
    void setAnimPosition(int position);
    int animPosition() const { return m_position; }

    // Milliseconds per frame.
    void setAnimSpeed(int milliseconds);
    int animSpeed() const { return m_speed; }

    // How many rounds through the frames before the clock stops; 0 plays endlessly.
    void setAnimRepeat(int rounds);
    int animRepeat() const { return m_repeat; }

    // Whether the clock runs.
    void setAnimated(bool running);
    bool animated() const { return m_clock.enabled(); }

    // Drawing: centred in the control or at its top-left corner; a frame larger than the
    // control is shrunk, in proportion when proportional; with stretch it is always fitted.
    void setCenter(bool center);
    void setProportional(bool proportional);
    void setStretch(bool stretch);

    // The pixels of the frame now showing, in the sheet.
    SDL_Rect frameRect() const;
    // Where the current frame lands, in window pixels.
    SDL_Rect targetRect() const;

    // The current frame blended over what lies beneath.
    void draw(SDL_Surface& target, const SDL_Rect& area) const override;
    // The current frame at its own size, blended over `target` with its top-left corner at
    // `at`.
    void drawFrameAt(SDL_Surface& target, SDL_Point at) const;

private:
    void nextFrame();
    // Finds, for each frame, the part of it that differs from the frame after it; once for a
    // sheet and count, at the first step.
    void findChanges();

    SurfacePtr m_sheet;
    // For each frame, the box (in frame pixels) around the pixels that differ from the next
    // frame's: the one part the next step draws again. Empty when unknown: it draws it all.
    std::vector<SDL_Rect> m_changes;
    bool m_changesKnown = false;
    SdlTimer m_clock;
    std::uint64_t m_sheetSerial = 1;
    int m_count = 1;
    int m_position = 1;
    int m_speed = 200;
    int m_repeat = 0;
    int m_roundsDone = 0;
    bool m_center = true;
    bool m_proportional = true;
    bool m_stretch = false;
};

} // namespace kimbo
