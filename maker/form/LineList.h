// The list of message lines: a list box that tells when the user clicked it.
#pragma once

#include <QListWidget>

namespace kimbo {

class LineList : public QListWidget
{
    Q_OBJECT
public:
    explicit LineList(QWidget* parent = nullptr);

Q_SIGNALS:
    // A click anywhere in the list, or a key that moves its selection; sent after the list has
    // updated its selection, so that receivers see the selection the click left.
    void userClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kimbo
