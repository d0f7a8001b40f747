// TZaveMusicPlayer: plays one Ogg Vorbis song at a time through a TWaveOut device.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QObject;

namespace kimbo {

class WaveOutBackend;

class TZaveMusicPlayer
{
public:
    // An idle music player whose devices live under `parentWindow` and play through the
    // platform's sound output.
    explicit TZaveMusicPlayer(QObject* parentWindow);
    // The same over another sound output (tests give a scripted one).
    TZaveMusicPlayer(QObject* parentWindow, std::shared_ptr<WaveOutBackend> backend);
    // Stops a song that is still open, then releases everything.
    ~TZaveMusicPlayer();
    TZaveMusicPlayer(const TZaveMusicPlayer&) = delete;
    TZaveMusicPlayer& operator=(const TZaveMusicPlayer&) = delete;

    // Resumes a paused song; otherwise opens and starts the file. Throws the file-open error
    // or EWaveOut; a file the decoder refuses is silently not played.
    void Play(const std::string& fileName);
    // While Playing: pauses, or resumes when Paused; otherwise nothing.
    void TogglePause();
    // While Playing: ends the song and closes its file.
    void Stop();

    bool Loop() const;
    void setLoop(bool loop);
    bool Playing() const;
    bool Paused() const;

    // Status for a caller to show.
    double Position() const;
    double Length() const;
    const std::string& PositionText() const;
    const std::string& LengthText() const;
    const std::string& BitrateText() const;
    const std::string& InstantBitrateText() const;
    const std::string& FileName() const;

    // Called at the end of a song, before it is stopped; unset by default.
    std::function<void(TZaveMusicPlayer& sender)> OnSongEnd;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kimbo
