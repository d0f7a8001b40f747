// A control of the player's window: a named place that draws itself over what lies beneath.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

namespace kimbo {

// Places are in window pixels. A control that changes asks for its place to be drawn again
// through the repaint function its window gave it.
class Control
{
public:
    explicit Control(std::string name);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return m_name; }

    const SDL_Rect& geometry() const { return m_geometry; }
    void setGeometry(const SDL_Rect& geometry);
    bool contains(int x, int y) const;

    // The hint shown when the pointer rests on the control; empty for none.
    const std::string& hint() const { return m_hint; }
    void setHint(std::string hint) { m_hint = std::move(hint); }

    // Draws the part of the control that lies in `area` onto `target`, over what is there.
    virtual void draw(SDL_Surface& target, const SDL_Rect& area) const;
    // Whether it draws anything at all; one that does not leaves what lies beneath as it is.
    virtual bool draws() const { return true; }

    void setRepaint(std::function<void(const SDL_Rect&)> repaint)
    {
        m_repaint = std::move(repaint);
    }

protected:
    // Asks for the control's place (or a part of the window) to be drawn again.
    void update() const { update(m_geometry); }
    void update(const SDL_Rect& area) const;

private:
    std::string m_name;
    SDL_Rect m_geometry{0, 0, 0, 0};
    std::string m_hint;
    std::function<void(const SDL_Rect&)> m_repaint;
};

} // namespace kimbo
