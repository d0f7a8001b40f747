// KimboMaker: the editor window, then the hidden help box, then the event loop.
#include "EndOnSignal.h"
#include "KimboApplication.h"
#include "MakerArt.h"
#include "MakerIdentity.h"
#include "QtMakerDialogs.h"
#include "greeting/PreviewRun.h"
#include "help_form.h"
#include "make_form.h"

int main(int argc, char** argv)
{
    KimboApplication app(argc, argv);
    kimbo::setMakerIdentity();
    // The dialogs too (the font dialog's fields among them) in a face that draws.
    if (const QFont font = kimbo::drawableFont(KimboApplication::font());
        font != KimboApplication::font())
        KimboApplication::setFont(font);
    // Asked to end by the desktop, the maker closes as from its window, and its preview with it.
    kimbo::EndOnSignal endOnSignal;
    kimbo::PreviewRun::removeLeftovers();
    // The player and its libraries lie beside the maker program, whatever the current folder.
    kimbo::QtMakerDialogs dialogs;
    kimbo::TMainForm mainForm(dialogs, KimboApplication::applicationDirPath());
    kimbo::THelpBox helpBox(dialogs, &mainForm);
    mainForm.setHelpBox(&helpBox);
    QObject::connect(&endOnSignal, &kimbo::EndOnSignal::endRequested, &mainForm,
                     &kimbo::TMainForm::endWithoutAsking);
    mainForm.show();
    return app.exec();
}
