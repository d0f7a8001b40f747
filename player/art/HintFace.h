// The face the hints are drawn with: carried inside the program, asked of no desktop.
#pragma once

#include "SdlHandles.h"

#include <string>

struct FT_FaceRec_;
struct hb_font_t;

namespace kimbo {

// The hints' face at the hints' size, read from the program's own bytes through the font
// engine when the first hint is drawn. It holds the characters of the hint texts alone.
class HintFace
{
public:
    HintFace() = default;
    ~HintFace();
    HintFace(const HintFace&) = delete;
    HintFace& operator=(const HintFace&) = delete;

    // `text` drawn in `ink` at `points` (at 96 dots per inch times `scale`) on a transparent
    // picture. Throws std::runtime_error when the engine or the face cannot be read, or when
    // the face lacks a character of the text: a hint is shown right or not at all.
    SurfacePtr draw(const std::string& text, SDL_Color ink, int points, int scale);

private:
    void open(int points, int scale);
    void close();

    FT_FaceRec_* m_face = nullptr;
    hb_font_t* m_shaper = nullptr;
    int m_points = 0;
    int m_scale = 0;
};

} // namespace kimbo
