// KimboMaker: the editor window, then the hidden help box, then the event loop.
#include "KimboApplication.h"
#include "MakerArt.h"
#include "QtMakerDialogs.h"
#include "help_form.h"
#include "make_form.h"

int main(int argc, char** argv)
{
    KimboApplication app(argc, argv);
    KimboApplication::setApplicationName(QStringLiteral("KimboMaker"));
    KimboApplication::setOrganizationName(QStringLiteral("Kimbo"));
    KimboApplication::setOrganizationDomain(QStringLiteral("example.org"));
    KimboApplication::setApplicationDisplayName(QStringLiteral("Make a Kimbo Greeting"));
    KimboApplication::setDesktopFileName(QStringLiteral("org.example.KimboMaker"));
    KimboApplication::setWindowIcon(QIcon(kimbo::makerPicture(QStringLiteral("icon"))));
    // The player and its libraries lie beside the maker program, whatever the current folder.
    kimbo::QtMakerDialogs dialogs;
    kimbo::TMainForm mainForm(dialogs, KimboApplication::applicationDirPath());
    kimbo::THelpBox helpBox(dialogs, &mainForm);
    mainForm.setHelpBox(&helpBox);
    mainForm.show();
    return app.exec();
}
