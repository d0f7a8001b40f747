// THelpBox: the help and about dialog with the steps of making a greeting and the referral logo.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kimbo {

class MakerDialogs;

class THelpBox : public QDialog
{
    Q_OBJECT
public:
    // Made hidden at start-up; every "Help" shows this same dialog again.
    THelpBox(MakerDialogs& dialogs, QWidget* parent = nullptr);

    // The 36 lines of the help text.
    static QStringList helpLines();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Opens one of the two referral links, drawn by a generator seeded from the clock.
    void Image1Click();

    MakerDialogs& m_dialogs;
    QPlainTextEdit* Memo1;
    QLabel* Image1;
    QLabel* Label1;
    QPushButton* BitBtn1;
};

} // namespace kimbo
