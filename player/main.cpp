// KimboApp: plays the greeting in the folder that holds the program.
#include "KimboApplication.h"
#include "main_form.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

int main(int argc, char** argv)
{
    KimboApplication app(argc, argv);
    KimboApplication::setApplicationName(QStringLiteral("Loving Kimbo Bear"));
    KimboApplication::setApplicationDisplayName(QStringLiteral("Loving Kimbo Bear"));
    TMainForm form(KimboApplication::applicationDirPath());
    // The task bar names the running program by its title, as the desktop shows a window by its
    // title; the window itself has no caption bar.
    form.setWindowTitle(KimboApplication::applicationDisplayName());
    form.show();
    // The icon follows the window's first appearance rather than holding it up: it is decoded,
    // and its pixels sent to the display, once the window is on its way.
    KimboApplication::setWindowIcon(
        QPixmap::fromImage(QImage(QStringLiteral(":/kimbo/player/icon.png"), "PNG")));
    return app.exec();
}
