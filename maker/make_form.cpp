// The editor window: the text style with its live sample, the song and its preview, the message
// lines, and what is made of them (TextStyle, SongPanel, LinePanel, GreetingActions), with
// Open greeting, Help, Donate and the status line; the window builds the parts and wires them.
#include "make_form.h"

#include "GreetingSettings.h"
#include "LabelFont.h"
#include "MakerArt.h"
#include "MakerDialogs.h"
#include "MakerLinks.h"
#include "form/FormControls.h"
#include "form/GreetingActions.h"
#include "form/LineList.h"
#include "form/LinePanel.h"
#include "form/SongPanel.h"
#include "form/StatusPanel.h"
#include "form/TextStyle.h"
#include "greeting/GreetingOpener.h"
#include "help_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>

namespace kimbo {

using FormControls::bind;
using FormControls::pictureButton;

namespace {

// Below the line list and the buttons, along the window's bottom edge.
const QRect StatusArea(16, 385, 587, 14);

} // namespace

TMainForm::TMainForm(MakerDialogs& dialogs, QString sourceFolder,
                     std::shared_ptr<WaveOutBackend> soundOutput, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Make your message"));
    setWindowIcon(QIcon(makerPicture(QStringLiteral("icon"))));
    setFixedSize(616, 399);
    setFont(layoutFont(font()));

    m_style = new TextStyle(dialogs, this);
    m_song = new SongPanel(dialogs, this, std::move(soundOutput));
    m_lines = new LinePanel(
        dialogs, this, [this] { return m_style->lineFont(); },
        [this](const QString& path) { openGreetingAt(path); });
    // A line's width changes with its font: every line is measured again.
    connect(m_style, &TextStyle::fontChanged, this, [this] { m_lines->markCutLines(); });
    // The sample shows the line being typed, as the friend will see it.
    connect(m_lines->StringLine, &QLineEdit::textChanged, m_style, &TextStyle::showTyped);

    BitBtn8 = pictureButton(this, "BitBtn8", QStringLiteral("Help"),
                            buttonIcon(QStringLiteral("help-contents"), QStringLiteral("help")),
                            QRect(483, 16, 120, 30));
    bind(BitBtn8, this, &TMainForm::BitBtn8Click);
    BitBtn9 = pictureButton(this, "BitBtn9", QStringLiteral("Donate"),
                            buttonIcon(QStringLiteral("emblem-favorite"), QStringLiteral("donate")),
                            QRect(488, 344, 115, 30));
    bind(BitBtn9, this, &TMainForm::BitBtn9Click);

    // Above the list, beside its caption: a greeting made earlier comes back to be changed.
    OpenBtn = pictureButton(this, "OpenBtn", QStringLiteral("Open greeting..."),
                            buttonIcon(QStringLiteral("document-open"), QStringLiteral("load")),
                            QRect(130, 156, 118, 26),
                            QStringLiteral("Open a greeting made earlier to change it"));
    bind(OpenBtn, this, &TMainForm::OpenBtnClick);

    StatusLine =
        new StatusPanel([this](const QString& text) { m_dialogs.message(this, text); }, this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setGeometry(StatusArea);

    m_actions = new GreetingActions(dialogs, this, std::move(sourceFolder), *m_song, *m_lines,
                                    *StatusLine, [this] { return currentSettings(); });

    setFocusOrder();

    if (const QScreen* desktop = screen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(desktop->availableGeometry().center());
        move(frame.topLeft());
    }
}

TMainForm::~TMainForm() = default;

const TZaveMusicPlayer& TMainForm::musicPlayer() const
{
    return m_song->musicPlayer();
}

const QString& TMainForm::songPath() const
{
    return m_song->songPath();
}

QString TMainForm::previewFolder() const
{
    return m_actions->previewFolder();
}

void TMainForm::setFocusOrder()
{
    // Make Video and the status line, which the design has not, come last.
    const QList<QWidget*> order{m_style->TexSize,
                                m_style->Button1,
                                m_style->StringSpeed,
                                m_song->SongEdit,
                                m_song->BitBtn1,
                                m_song->PlayBtn,
                                m_song->PauseBtn,
                                m_lines->TheStrings,
                                m_lines->StringLine,
                                m_lines->BitBtn2,
                                m_lines->DelLine,
                                m_lines->MoveLineUp,
                                m_lines->MoveLineDown,
                                m_lines->BitBtn5,
                                m_actions->MakeExe,
                                m_style->BoldBox,
                                m_lines->BitBtn7,
                                BitBtn8,
                                BitBtn9,
                                m_song->RepeatSong,
                                m_actions->PreviewBtn,
                                m_actions->PackBtn,
                                OpenBtn,
                                m_lines->UndoBtn,
                                m_actions->MakeVideoBtn,
                                StatusLine};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TMainForm::OpenBtnClick()
{
    if (const std::optional<QString> path = m_dialogs.openGreeting(this))
        openGreetingAt(*path);
}

void TMainForm::openGreetingAt(const QString& path)
{
    showGreeting(GreetingOpener::open(path, currentSettings()));
    StatusLine->setStatus(
        QStringLiteral("The greeting %1 was opened.").arg(QDir::toNativeSeparators(path)));
}

void TMainForm::showGreeting(const OpenedGreeting& opened)
{
    const GreetingSettings& settings = opened.settings;
    // The lines go first and come back last, measured once in the font they end in.
    m_lines->clear();
    m_style->show(settings);
    m_song->show(settings, opened.songPath);
    QStringList lines;
    lines.reserve(qsizetype(settings.lines.size()));
    for (const std::string& line : settings.lines)
        lines << QString::fromStdString(line);
    m_lines->showLines(lines);
}

GreetingSettings TMainForm::currentSettings() const
{
    GreetingSettings settings;
    m_style->fill(settings);
    m_song->fill(settings);
    for (const QString& line : m_lines->lines())
        settings.lines.push_back(line.toStdString());
    return settings;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!m_endWithoutAsking && m_lines->holdsUnmadeLines()
        && !m_dialogs.ask(this,
                          QStringLiteral("These lines were never made into a greeting. "
                                         "Close the maker and lose them?"))) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TMainForm::BitBtn8Click()
{
    if (m_helpBox)
        m_helpBox->exec();
}

void TMainForm::BitBtn9Click()
{
    m_dialogs.openExternally(QUrl(QString::fromUtf8(MakerLinks::HomePage)));
}

} // namespace kimbo
