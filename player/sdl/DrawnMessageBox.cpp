// A message box the player draws itself.
#include "sdl/DrawnMessageBox.h"

#include "FontChain.h"
#include "SdlHandles.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace kimbo {

namespace {

constexpr SDL_Color Face{240, 240, 240, 255};
constexpr SDL_Color Ink{0, 0, 0, 255};
constexpr SDL_Color Frame{118, 118, 118, 255};
// A type size in points; the three sizes below are pixels.
constexpr int Points = 10;
constexpr int Margin = 16;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 26;

void fill(SDL_Surface& target, const SDL_Rect& area, SDL_Color color)
{
    SDL_FillRect(&target, &area, SDL_MapRGB(target.format, color.r, color.g, color.b));
}

// The box's text and button, laid out once and drawn at each exposure.
class Box
{
public:
    // The font is used only during this layout and isn't kept; later draws need nothing but the
    // finished pictures.
    Box(FontChain& font, const std::string& text)
    {
        std::size_t start = 0;
        // The <= gives an empty text one line, and a final line feed an empty last one: "a\n" has
        // size 2, so start goes 0, 2, 3 and the lines are "a" and "".
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            m_lines.push_back(drawn(font, text.substr(start, end - start)));
            start = end + 1;
        }
        m_ok = drawn(font, "OK");
        m_skip = font.lineSkip();
        int widest = ButtonWidth;
        // A line without ink has a null picture and counts as width 0.
        for (const SurfacePtr& line : m_lines)
            widest = std::max(widest, line ? line->w : 0);
        // Text stops widening the box at 900 pixels, and the button's 80 is the least: the width
        // runs from 112 to 932.
        m_width = std::min(widest, 900) + 2 * Margin;
        // The three margins lie above the text, between text and button, and below the button.
        // Lines without ink count here too, so this must match the steps of y in draw().
        m_height = int(m_lines.size()) * m_skip + 3 * Margin + ButtonHeight;
        m_button = {(m_width - ButtonWidth) / 2, m_height - Margin - ButtonHeight, ButtonWidth,
                    ButtonHeight};
    }

    // A line on a transparent picture as wide as its box, its ink where it reaches.
    static SurfacePtr drawn(FontChain& font, const std::string& line)
    {
        const TextLine laidOut = font.layOut(line);
        const FontChain::LineMetrics metrics = font.metrics(laidOut);
        FontChain::Drawing ink = font.render(laidOut, Ink);
        if (!ink.picture)
            return nullptr;
        // Ink may reach past the laid-out width or height, so the picture takes the larger of the
        // two.
        SurfacePtr picture = makeSurface(std::max(laidOut.width, ink.place.x + ink.place.w),
                                         std::max(metrics.height, ink.place.y + ink.place.h),
                                         SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(picture.get(), nullptr, 0);
        // Copies the ink's pixels with their alpha as they are; blending them onto the empty
        // picture would alter their colour.
        SDL_SetSurfaceBlendMode(ink.picture.get(), SDL_BLENDMODE_NONE);
        SDL_Rect place = ink.place;
        // SDL writes the clipped rectangle back into the one it is given, hence the copy in place.
        SDL_BlitSurface(ink.picture.get(), nullptr, picture.get(), &place);
        // From here on the picture is blended, so the box's face shows through around the letters.
        SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
        return picture;
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    const SDL_Rect& button() const { return m_button; }

    void draw(SDL_Surface& target) const
    {
        // Covers the whole surface first, so a repeated draw doesn't lay the smooth edges of the
        // text over themselves.
        fill(target, {0, 0, target.w, target.h}, Face);
        int y = Margin;
        for (const SurfacePtr& line : m_lines) {
            if (line) {
                SDL_Rect place{Margin, y, line->w, line->h};
                SDL_BlitSurface(line.get(), nullptr, &target, &place);
            }
            // Outside the if, so that an empty line still takes up its height.
            y += m_skip;
        }
        fill(target, m_button, Frame);
        // One pixel smaller on each side, which leaves the fill before it as the button's border.
        fill(target, {m_button.x + 1, m_button.y + 1, m_button.w - 2, m_button.h - 2},
             {225, 225, 225, 255});
        if (m_ok) {
            SDL_Rect place{m_button.x + (m_button.w - m_ok->w) / 2,
                           m_button.y + (m_button.h - m_ok->h) / 2, m_ok->w, m_ok->h};
            SDL_BlitSurface(m_ok.get(), nullptr, &target, &place);
        }
    }

private:
    // A null entry is a line without ink; it stays in the list to hold its place.
    std::vector<SurfacePtr> m_lines;
    SurfacePtr m_ok;
    int m_skip = 0;
    int m_width = 0;
    int m_height = 0;
    SDL_Rect m_button{0, 0, 0, 0};
};

// Whether the event ends the box.
bool answers(const SDL_Event& event, Uint32 box, const SDL_Rect& button)
{
    // Each case compares the window's id, so a key or click in another of the program's windows
    // can't end the box.
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return event.window.windowID == box && event.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_KEYDOWN:
        return event.key.windowID == box
            && (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER
                || event.key.keysym.sym == SDLK_SPACE || event.key.keysym.sym == SDLK_ESCAPE);
    // The release decides, wherever the press was. SDL_PointInRect leaves out the right and bottom
    // edges: a button at x 16 and 80 wide takes 16 to 95.
    case SDL_MOUSEBUTTONUP: {
        const SDL_Point at{event.button.x, event.button.y};
        return event.button.windowID == box && event.button.button == SDL_BUTTON_LEFT
            && SDL_PointInRect(&at, &button);
    }
    default: return false;
    }
}

// Whether the event belongs to the box alone (the rest go back to the program's queue).
bool isForBox(const SDL_Event& event, Uint32 box)
{
    switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID == box;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID == box;
    case SDL_TEXTINPUT: return event.text.windowID == box;
    case SDL_MOUSEMOTION: return event.motion.windowID == box;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID == box;
    // SDL_QUIT and the program's own events end here: they don't close the box but are kept for
    // the program.
    default: return false;
    }
}

bool runBox(SDL_Window* parent, const std::string& caption, const std::string& text)
{
    std::unique_ptr<FontChain> font;
    try {
        LabelFont sans;
        sans.setPointSize(Points);
        font = std::make_unique<FontChain>(sans, 1);
    } catch (const std::exception&) {
        return false;
    }
    // Laid out before the window exists, because the window's size comes from it.
    const Box box(*font, text);
    const WindowPtr window(SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, box.width(), box.height(),
                                            SDL_WINDOW_SHOWN));
    if (!window)
        return false;
    if (parent)
        SDL_SetWindowModalFor(window.get(), parent);
    const Uint32 id = SDL_GetWindowID(window.get());
    const auto paint = [&] {
        // Fetched anew at each paint, since SDL may replace a window's surface.
        if (SDL_Surface* pixels = SDL_GetWindowSurface(window.get())) {
            box.draw(*pixels);
            SDL_UpdateWindowSurface(window.get());
        }
    };
    paint();
    // Held here until the box ends: put back into the queue at once, they would be returned by the
    // next wait again and again.
    std::vector<SDL_Event> forProgram;
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        // The answering event is dropped: the loop ends before it could be kept for the program.
        if (answers(event, id, box.button()))
            break;
        if (event.type == SDL_WINDOWEVENT && event.window.windowID == id
            && (event.window.event == SDL_WINDOWEVENT_EXPOSED
                || event.window.event == SDL_WINDOWEVENT_SHOWN))
            paint();
        if (!isForBox(event, id))
            forProgram.push_back(event);
    }
    // What the program's loop was sent meanwhile, back in its order. Timers that fell due
    // meanwhile tick once each when the program's loop runs again.
    if (!forProgram.empty())
        SDL_PeepEvents(forProgram.data(), int(forProgram.size()), SDL_ADDEVENT, 0, 0);
    // Also reached when waiting for events failed: the window was made, so the caller isn't told
    // that there was no box.
    return true;
}

} // namespace

bool showDrawnMessageBox(SDL_Window* parent, const std::string& caption, const std::string& text)
{
    // The box may be telling that the font engine itself is missing: then it is not drawn.
    return runBox(parent, caption, text);
}

} // namespace kimbo
