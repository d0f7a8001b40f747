// The player's own message boxes as Qt's standard dialogs.
#pragma once

#include "PlayerDialogs.h"

namespace kimbo {

class QtPlayerDialogs : public PlayerDialogs
{
public:
    void showError(QWidget* parent, const QString& caption, const QString& text) override;
};

} // namespace kimbo
