/*
 * Builds the form's buttons and labels at fixed pixel places, each owned by its Qt parent and
 * given an object name it can be found by, and shifts places inside a group box to the box's own
 * coordinates.
 */
#include "form/FormControls.h"

#include <QLabel>
#include <QPushButton>

namespace kimbo::FormControls {

namespace {

// Where the group box's client area starts inside the group box.
const QPoint GroupClientOrigin(2, 16);

} // namespace

QPushButton* pictureButton(QWidget* parent, const char* name, const QString& caption,
                           const QIcon& icon, const QRect& place, const QString& hint)
{
    auto* button = new QPushButton(icon, caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setToolTip(hint);
    // In a dialog an auto-default button can be pressed by Enter typed elsewhere.
    button->setAutoDefault(false);
    return button;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* result = new QLabel(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    result->setGeometry(place);
    return result;
}

QRect inGroup(int left, int top, int width, int height)
{
    // inGroup(10, 20, 80, 26) gives (12, 36) with the size unchanged.
    return QRect(QPoint(left, top) + GroupClientOrigin, QSize(width, height));
}

} // namespace kimbo::FormControls
