// The editor window's controls as the design places them, and their clicks bound to handlers.
#pragma once

#include "KimboApplication.h"

#include <QAbstractButton>
#include <QIcon>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace kimbo::FormControls {

QPushButton* pictureButton(QWidget* parent, const char* name, const QString& caption,
                           const QIcon& icon, const QRect& place, const QString& hint = {});
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& place);
// A place inside the group box's client area.
QRect inGroup(int left, int top, int width, int height);

// Connects a button's click to a handler, with an error reported the application's way.
template <class Receiver>
void bind(QAbstractButton* button, Receiver* receiver, void (Receiver::*handler)())
{
    QObject::connect(button, &QAbstractButton::clicked, receiver, [receiver, handler] {
        runReported([receiver, handler] { (receiver->*handler)(); });
    });
}

} // namespace kimbo::FormControls
