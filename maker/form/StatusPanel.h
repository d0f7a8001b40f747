// The line along the window's bottom edge that says what the last action did: the whole text
// when it fits, otherwise its beginning and a "Details" link that shows all of it.
#pragma once

#include <QLabel>
#include <functional>

namespace kimbo {

class StatusPanel : public QLabel
{
    Q_OBJECT
public:
    // `showDetails` is given the whole text when "Details" is clicked.
    StatusPanel(std::function<void(const QString&)> showDetails, QWidget* parent = nullptr);

    void setStatus(const QString& text);
    const QString& status() const { return m_status; }
    // Whether the text was cut and "Details" is shown.
    bool cut() const { return m_cut; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    std::function<void(const QString&)> m_showDetails;
    QString m_status;
    bool m_cut = false;
};

} // namespace kimbo
