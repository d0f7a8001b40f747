// The help and about dialog: a fixed help text, the storage service's logo and an OK button.
#include "help_form.h"

#include "KimboApplication.h"
#include "MakerArt.h"
#include "MakerDialogs.h"
#include "MakerLinks.h"
#include "greeting/SendingAdvice.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <chrono>
#include <random>

namespace kimbo {

// Builds every control once with fixed positions. The children are owned by the dialog through
// their parent, while m_dialogs is only a reference, so the MakerDialogs object has to outlive the
// box; main() declares it first for that reason.
THelpBox::THelpBox(MakerDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("HelpBox"));
    setWindowTitle(QStringLiteral("Help and about..."));
    setWindowIcon(QIcon(makerPicture(QStringLiteral("help-icon"))));
    setFixedSize(461, 330);
    setFont(layoutFont(font()));

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(376, 260, 69, 36);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 0, 461, 230);
    Memo1->setReadOnly(true);
    // The lines of helpLines() are broken by hand, so each stays on its own row and a long one is
    // reached with the scroll bar.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont memoFont = drawableFont(QFont(QStringLiteral("Tahoma")));
    // A size in pixels keeps the text in proportion to the fixed geometry, whatever the screen's
    // DPI; a size in points would grow with it.
    memoFont.setPixelSize(12);
    Memo1->setFont(memoFont);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(memoPalette);
    Memo1->setPlainText(helpLines().join(QLatin1Char('\n')));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(makerPicture(QStringLiteral("logo")));
    Image1->setGeometry(8, 248, 137, 50);
    Image1->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the dialog watches the logo's events itself, in
    // eventFilter().
    Image1->installEventFilter(this);

    Label1 = new QLabel(QStringLiteral("Free 2GB file storage with mobile app and \n"
                                       "direct download links. Refer friends\n"
                                       "and get extra space up to 8Gb"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(152, 256, 220, 40);
    Label1->setWordWrap(false);
    QFont labelFont = drawableFont(QFont(QStringLiteral("Tahoma")));
    labelFont.setPixelSize(10);
    Label1->setFont(labelFont);

    // OK comes before the text, so it holds the focus and Enter closes the dialog at once.
    setTabOrder(BitBtn1, Memo1);
}

// Joins three parts in order: 23 lines here, those of SendingAdvice, and 11 closing lines. The
// total of 36 given in the header therefore holds only while SendingAdvice::helpLines() returns
// two; a change to any part changes it.
QStringList THelpBox::helpLines()
{
    QStringList lines{
        QStringLiteral("Kimbo Bear Greeting v1.0"),
        QStringLiteral("========================="),
        QStringLiteral("To create your personal greeting for "),
        QStringLiteral("your beloved one or good friend,you"),
        QStringLiteral("need to add at least two strings."),
        QString(),
        QStringLiteral("Here is a few steps how to"),
        QStringLiteral("quickly make a greeting:"),
        QString(),
        QStringLiteral("1) Select a Font. Dont use fancy fonts since your friend"),
        QStringLiteral("may not have it on his/her computer. Use popular fonts"),
        QStringLiteral("like Verdana, Arial, Tahoma, Times New Roman and etc."),
        QStringLiteral("2) Enter at least two lines."),
        QStringLiteral("The first line may be your friends name"),
        QStringLiteral("and the last line can be \"I love you\""),
        QStringLiteral("or \"Let's be friends\". For the last line"),
        QStringLiteral("you will see a kimbo hug animation."),
        QStringLiteral("3) Optionally you can select a background music."),
        QStringLiteral("For now there is only OGG Vorbis format supported."),
        QStringLiteral("Use FormatFactory,  Audacity or Audio converter from"),
        QLatin1Char(' ') + QString::fromUtf8(MakerLinks::Converter),
        QStringLiteral("4) Press the kimbo bear icon and select where to save"),
        QStringLiteral("all data files. "),
    };
    lines += SendingAdvice::helpLines();
    lines += QStringList{
        QString(),
        QStringLiteral("====================="),
        QStringLiteral("Kimbo Bear Controls"),
        QString(),
        QStringLiteral("Press sound speaker to pause/resume music if any."),
        QStringLiteral("Press channel button to exit."),
        QStringLiteral("====================="),
        QString(),
        QStringLiteral("Have some fun!"),
        QStringLiteral("For more apps and other great stuff visit:"),
        QString::fromUtf8(MakerLinks::HomeHost),
    };
    return lines;
}

// Turns a left-button release on the logo into Image1Click() and returns true, so the label
// doesn't handle that release too. Everything else, including other buttons and other widgets,
// goes on to QDialog.
bool THelpBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The click runs inside runReported, as the editor window's handlers do, since it is
        // called straight from Qt's event delivery.
        runReported([this] { Image1Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The same dialog is shown again and again, and a reader may have left the focus in the text.
// Setting it here, not in the constructor, puts it back on OK at every showing.
void THelpBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    BitBtn1->setFocus(Qt::OtherFocusReason);
}

void THelpBox::Image1Click()
{
    // Seeded anew at every click; a nanosecond clock keeps quick clicks apart.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // The 64-bit count is split into two 32-bit seed words, low half first: 4294967301, which is
    // 2^32 + 5, gives 5 and 1. It is made unsigned before the shift so that no sign bits are drawn
    // in.
    std::seed_seq seed{static_cast<std::uint32_t>(ticks),
                       static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) >> 32)};
    std::mt19937 generator(seed);
    // Both bounds are included, so the draw is 0 or 1 with equal chance: 0 opens Referral1, 1
    // opens Referral2.
    const int draw = std::uniform_int_distribution<int>(0, 1)(generator);
    const char* link = draw == 0 ? MakerLinks::Referral1 : MakerLinks::Referral2;
    m_dialogs.openExternally(QUrl(QString::fromUtf8(link)));
}

} // namespace kimbo
