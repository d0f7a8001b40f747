// KimboApp: plays the greeting in the folder that holds the program.
#include "PlayerFacts.h"
#include "art/PlayerArt.h"
#include "sdl/DisplayScale.h"
#include "sdl/PlayerApplication.h"
#include "sdl/SdlPlayerDialogs.h"
#include "window/PlayerWindow.h"
#include "window/main_form.h"

#include <cstdio>
#include <memory>

int main(int, char**)
{
    try {
        // The pictures decode while the display opens, where the scale is known before it.
        kimbo::PlayerArt::startDecoding(kimbo::likelyDisplayScale());
        kimbo::PlayerApplication app(kimbo::PlayerFacts::Title);
        TMainForm::Platform platform;
        platform.dialogs = std::make_shared<kimbo::SdlPlayerDialogs>(app.title());
        TMainForm form(kimbo::PlayerApplication::programFolder(), platform);
        form.window().setTitle(app.title());
        form.show();
        return app.exec(form);
    } catch (const kimbo::NoDisplayError& error) {
        std::fprintf(stderr, "KimboApp: %s\n", error.what());
        return 1;
    }
}
