// A picture control that sizes itself to its picture.
#include "controls/PictureBox.h"

#include <utility>

namespace kimbo {

// Sizes the control to its picture and blits the part of it that falls in the asked area; without
// a picture the control is 0 × 0 and draws nothing.
void PictureBox::setPicture(SurfacePtr picture)
{
    m_picture = std::move(picture);
    const SDL_Rect place = geometry();
    setGeometry({place.x, place.y, m_picture ? m_picture->w : 0, m_picture ? m_picture->h : 0});
}

void PictureBox::draw(SDL_Surface& target, const SDL_Rect& area) const
{
    SDL_Rect shown;
    if (!m_picture || !intersect(area, geometry(), shown))
        return;
    // Window column 30 of a control at 10 is picture column 20.
    SDL_Rect source{shown.x - geometry().x, shown.y - geometry().y, shown.w, shown.h};
    SDL_BlitSurface(m_picture.get(), &source, &target, &shown);
}

} // namespace kimbo
