// TZaveMusicPlayer: plays one Ogg Vorbis song at a time through a TWaveOut device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kimbo {

class Poster;
class WaveOutBackend;

class TZaveMusicPlayer
{
public:
    // An idle music player playing through the platform's sound output. `poster` carries the
    // completions of every device it creates to the GUI thread, whose event loop must keep
    // running for a song to advance (std::invalid_argument when it is empty).
    explicit TZaveMusicPlayer(std::shared_ptr<Poster> poster);
    // The same over another sound output (tests give a scripted one).
    TZaveMusicPlayer(std::shared_ptr<Poster> poster, std::shared_ptr<WaveOutBackend> backend);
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

    // The device's notifications: a block's worth of PCM, the status update, the song's end.
    std::uint32_t Fill(char* data, std::uint32_t capacity);
    void UpdateStatus();
    void SongEnd();
    void StartDevice();
};

// The published libvorbisfile name of a decoder result code; "Unknown" for any other.
std::string OggErrorName(int code);
// Seconds as play time: "m:ss" up to 60:59, "h:mm:ss" beyond; rounding ties to even.
std::string FormatPlayTime(double seconds);
// The music player's diagnostic trace. Shown nowhere: it writes nothing unless the environment
// variable KIMBO_DEBUG_MUSIC is set (and not empty), and then one line to stderr.
void DebugOut(const std::string& text);

} // namespace kimbo
