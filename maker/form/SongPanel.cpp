/*
 * Lets the user choose the greeting's song and hear it before anything is made. A choice ends in
 * setSong, which keeps the full path, shows the name and stops a running preview; Play hands that
 * path to the music player. A timer then polls the player through SongTimeTick, which shows the
 * position or, once nothing plays, clears the label and stops the timer. Code that stops the
 * player calls the tick directly afterwards, so the display follows at once.
 */
#include "form/SongPanel.h"

#include "GreetingFolder.h"
#include "GreetingSettings.h"
#include "MakerArt.h"
#include "MakerDialogs.h"
#include "QtPoster.h"
#include "ZaveMusic.h"
#include "form/FormControls.h"
#include "greeting/GreetingWriter.h"
#include "greeting/SongCheck.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace kimbo {

using FormControls::bind;
using FormControls::label;
using FormControls::pictureButton;

namespace {

// In milliseconds: four updates a second, so the end of a song shows about a quarter of a second
// late at most.
constexpr int SongTimeInterval = 250;

} // namespace

SongPanel::SongPanel(MakerDialogs& dialogs, QWidget* form,
                     std::shared_ptr<WaveOutBackend> soundOutput)
    : QObject(form)
    , m_dialogs(dialogs)
    , m_form(form)
{
    const auto poster = std::make_shared<QtPoster>();
    m_music = soundOutput ? std::make_unique<TZaveMusicPlayer>(poster, std::move(soundOutput))
                          : std::make_unique<TZaveMusicPlayer>(poster);

    PlayBtn =
        pictureButton(form, "PlayBtn", QStringLiteral("Play"),
                      buttonIcon(QStringLiteral("media-playback-start"), QStringLiteral("play")),
                      QRect(416, 72, 75, 30), QStringLiteral("Preview music"));
    PlayBtn->setEnabled(false);
    bind(PlayBtn, this, &SongPanel::PlayBtnClick);
    PauseBtn =
        pictureButton(form, "PauseBtn", QStringLiteral("Pause"),
                      buttonIcon(QStringLiteral("media-playback-pause"), QStringLiteral("pause")),
                      QRect(496, 72, 75, 30), QStringLiteral("Pause/Resume music playback"));
    PauseBtn->setEnabled(false);
    bind(PauseBtn, this, &SongPanel::PauseBtnClick);

    // This text is more than display: fill() takes the song's name from it, so it has to hold
    // NoSong from the start.
    SongEdit = new QLineEdit(QString::fromUtf8(GreetingFolder::NoSong), form);
    SongEdit->setObjectName(QStringLiteral("SongEdit"));
    SongEdit->setGeometry(416, 112, 120, 21);
    SongEdit->setReadOnly(true);

    BitBtn1 = pictureButton(form, "BitBtn1", QString(),
                            buttonIcon(QStringLiteral("document-open"), QStringLiteral("browse")),
                            QRect(544, 112, 45, 26), QStringLiteral("Browse for a song..."));
    bind(BitBtn1, this, &SongPanel::BitBtn1Click);

    RepeatSong = new QCheckBox(QStringLiteral("Repeat"), form);
    RepeatSong->setObjectName(QStringLiteral("RepeatSong"));
    RepeatSong->setGeometry(418, 143, 70, 17);
    // toggled also comes from setChecked in show(), which is how an opened greeting's Repeat
    // reaches the player.
    connect(RepeatSong, &QCheckBox::toggled, this,
            [this] { runReported([this] { RepeatSongChange(); }); });

    // The preview's position and length, shown while it plays.
    SongTime = label(form, "SongTime", QString(), QRect(490, 143, 113, 17));
    SongTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SongTimer = new QTimer(this);
    SongTimer->setInterval(SongTimeInterval);
    connect(SongTimer, &QTimer::timeout, this, [this] { SongTimeTick(); });
}

// Defined here because the header only declares TZaveMusicPlayer, and unique_ptr needs the
// complete type to delete it.
SongPanel::~SongPanel() = default;

void SongPanel::setSong(const QString& path)
{
    m_songPath = path;
    SongEdit->setText(path.isEmpty() ? QString::fromUtf8(GreetingFolder::NoSong)
                                     : QString::fromStdString(
                                         GreetingFolder::fileNamePart(m_songPath.toStdString())));
    PlayBtn->setEnabled(!path.isEmpty());
    PauseBtn->setEnabled(!path.isEmpty());
    m_music->Stop();
    SongTimeTick();
    // Comes last, when path, name and buttons are already set: the message only informs, and the
    // song stays chosen.
    if (const std::optional<QString> warning = largeSongWarning(m_songPath))
        m_dialogs.message(m_form, *warning);
}

void SongPanel::stop()
{
    m_music->Stop();
    SongTimeTick();
}

void SongPanel::show(const GreetingSettings& settings, const QString& songPath)
{
    // Set before setSong, which may put up a message, so Repeat is already right while that is
    // open.
    RepeatSong->setChecked(settings.repeat);
    setSong(songPath);
}

void SongPanel::fill(GreetingSettings& settings) const
{
    settings.songName = SongEdit->text().toStdString();
    settings.repeat = RepeatSong->isChecked();
}

void SongPanel::BitBtn1Click()
{
    // No value means nothing was picked and changes nothing. A value with an empty path means no
    // song: it skips the check, and setSong then shows NoSong and disables both buttons.
    const std::optional<QString> path = m_dialogs.openMusicFile(m_form);
    if (!path)
        return;
    // A file the decoder can't open is turned away now, not found out by a silent greeting.
    if (!path->isEmpty()) {
        // A refused file leaves the earlier song chosen and its preview running.
        if (const std::optional<QString> refusal = SongCheck::refusal(*path)) {
            m_dialogs.message(m_form, *refusal);
            return;
        }
    }
    setSong(*path);
}

void SongPanel::PlayBtnClick()
{
    if (m_songPath.isEmpty())
        return;
    m_music->Play(m_songPath.toStdString());
    // Started before the tick, which stops it again if the player isn't playing, so a song that
    // fails to start leaves no timer running.
    SongTimer->start();
    SongTimeTick();
}

void SongPanel::PauseBtnClick()
{
    // The button is enabled as long as a song is chosen, playing or not, so a click with nothing
    // playing has to be ignored here.
    if (m_music->Playing())
        m_music->TogglePause();
}

void SongPanel::RepeatSongChange()
{
    m_music->setLoop(RepeatSong->isChecked());
}

void SongPanel::SongTimeTick()
{
    if (!m_music->Playing()) {
        SongTime->clear();
        SongTimer->stop();
        return;
    }
    SongTime->setText(QStringLiteral("%1 / %2").arg(QString::fromStdString(m_music->PositionText()),
                                                    QString::fromStdString(m_music->LengthText())));
}

} // namespace kimbo
