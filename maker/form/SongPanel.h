// The song: its name, the browse button, Repeat, and the preview that plays it with its
// position and length.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace kimbo {

class MakerDialogs;
class TZaveMusicPlayer;
class WaveOutBackend;
struct GreetingSettings;

class SongPanel : public QObject
{
    Q_OBJECT
public:
    // Builds the controls on `form`, where the design places them. `soundOutput` is the
    // preview's sound output, the platform's when empty.
    SongPanel(MakerDialogs& dialogs, QWidget* form, std::shared_ptr<WaveOutBackend> soundOutput);
    ~SongPanel() override;

    // The preview's music player, for what shows its state.
    const TZaveMusicPlayer& musicPlayer() const { return *m_music; }
    // The chosen song's full path; empty while none was chosen.
    const QString& songPath() const { return m_songPath; }
    // The song at `path`, or none when it is empty; a preview that plays ends.
    void setSong(const QString& path);
    // Ends the song's preview.
    void stop();
    // Shows the song and Repeat of an opened greeting, whose song is at `songPath`.
    void show(const GreetingSettings& settings, const QString& songPath);
    // The song's name and Repeat, written into `settings`.
    void fill(GreetingSettings& settings) const;

    // The controls, for the window's focus order.
    QPushButton* PlayBtn;
    QPushButton* PauseBtn;
    QLineEdit* SongEdit;
    QPushButton* BitBtn1;
    QCheckBox* RepeatSong;
    QLabel* SongTime;
    QTimer* SongTimer;

private:
    void BitBtn1Click();
    void PlayBtnClick();
    void PauseBtnClick();
    void RepeatSongChange();
    void SongTimeTick();

    MakerDialogs& m_dialogs;
    QWidget* m_form;
    std::unique_ptr<TZaveMusicPlayer> m_music;
    QString m_songPath;
};

} // namespace kimbo
