// A picture control that sizes itself to its picture (the skin).
#pragma once

#include "SdlHandles.h"
#include "controls/Control.h"

namespace kimbo {

class PictureBox : public Control
{
public:
    using Control::Control;

    // Takes the picture and sizes the control to it, keeping the control's top-left corner.
    void setPicture(SurfacePtr picture);
    SDL_Surface* picture() const { return m_picture.get(); }

    // Drawn as it is: a picture with a transparent colour leaves those pixels out.
    void draw(SDL_Surface& target, const SDL_Rect& area) const override;

    // Asks for the picture to be drawn again after its pixels or drawing settings changed.
    void pictureChanged() const { update(); }

private:
    SurfacePtr m_picture;
};

} // namespace kimbo
