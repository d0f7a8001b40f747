// The player's one window: the shaped skin, the bear, the message lines and the music.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <future>
#include <memory>
#include <string>

class QLabel;
class QTimer;

namespace kimbo {
class ClickArea;
class PlayerDialogs;
class ScriptDocument;
class ScriptElement;
class SpriteAnimation;
class TZaveMusicPlayer;
class WaveOutBackend;
} // namespace kimbo

// The window of a greeting: reads kimbo.script from its greeting folder while it is created,
// shows the lines one per tick of Timer1, then the hug, and plays the song.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    // What the window reaches outside itself; an unset part uses the platform's own.
    struct Platform
    {
        std::shared_ptr<kimbo::PlayerDialogs> dialogs;
        std::shared_ptr<kimbo::WaveOutBackend> sound;
    };

    // Runs the whole start-up (FormCreate) against the folder that holds the greeting.
    explicit TMainForm(const QString& greetingFolder, Platform platform = {},
                       QWidget* parent = nullptr);
    // FormDestroy: the music player stops and goes.
    ~TMainForm() override;

    // Event handlers of the controls.
    void Timer1Timer();
    void SndImgClick();
    void ExitImgClick();

    // The line sequence's state and the music player, for those who watch the window.
    const QStringList& lines() const { return m_lines; }
    int lineIndex() const { return m_lineIndex; }
    const QImage& hugSheet() const { return m_hugSheet; }
    const kimbo::TZaveMusicPlayer* music() const { return m_music.get(); }

private:
    void createControls(QImage bearSheet);
    void FormCreate();
    void showMissingScript();
    void loadScript();
    void setFrame();
    void makeSkinTransparent();
    void setShape();
    void resetLines();
    void ReadScript();
    void readSetup();
    void startMusic();
    void prepareHugSheet();
    void showLine(const QString& text);
    void FormDestroy();

    QString m_folder;
    Platform m_platform;

    QImage m_skinPicture;
    QLabel* Skin = nullptr;
    kimbo::ClickArea* ExitImg = nullptr;
    kimbo::ClickArea* SndImg = nullptr;
    kimbo::SpriteAnimation* Sprites = nullptr;
    QLabel* LoveText = nullptr;
    QTimer* Timer1 = nullptr;

    std::unique_ptr<kimbo::ScriptDocument> m_scriptDoc;
    const kimbo::ScriptElement* m_setupElem = nullptr;
    const kimbo::ScriptElement* m_stringsElem = nullptr;
    std::string m_songName;
    bool m_songRepeat = false;
    QStringList m_lines;
    int m_lineIndex = -1;
    // Start-up is running (a report box shown by one of its steps runs the event loop).
    bool m_creating = false;
    std::future<QImage> m_hugDecoding;
    QImage m_hugSheet;
    std::unique_ptr<kimbo::TZaveMusicPlayer> m_music;
};
