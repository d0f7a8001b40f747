// The player's own message boxes as Qt's standard dialogs.
#include "QtPlayerDialogs.h"

#include <QMessageBox>

namespace kimbo {

void QtPlayerDialogs::showError(QWidget* parent, const QString& caption, const QString& text)
{
    // A lone carriage return breaks the line on Windows; Qt's box breaks on a line feed.
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::Critical, caption, shown, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace kimbo
