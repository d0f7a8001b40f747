// The message boxes the player shows of its own, behind an interface that tests answer.
#pragma once

#include <QString>

class QWidget;

namespace kimbo {

class PlayerDialogs
{
public:
    virtual ~PlayerDialogs() = default;
    // A modal error box with one OK button; returns when it is closed, however that happens.
    // A carriage return in `text` starts a new line.
    virtual void showError(QWidget* parent, const QString& caption, const QString& text) = 0;
};

} // namespace kimbo
