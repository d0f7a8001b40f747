// KimboMaker: the editor window, then the hidden help box, then the event loop.
#include "KimboApplication.h"
#include "QtMakerDialogs.h"
#include "help_form.h"
#include "make_form.h"

int main(int argc, char** argv)
{
    KimboApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Make a Kimbo Greeting"));
    kimbo::QtMakerDialogs dialogs;
    kimbo::TMainForm mainForm(dialogs, QApplication::applicationDirPath());
    kimbo::THelpBox helpBox(dialogs, &mainForm);
    mainForm.setHelpBox(&helpBox);
    mainForm.show();
    return app.exec();
}
