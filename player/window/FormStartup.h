// The form's start-up (FormCreate): the script read, the window shaped, the song started.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kimbo {

class FormPainter;
class HugSheet;
class LineSequence;
class PictureBox;
class PlayerDialogs;
class PlayerWindow;
class Poster;
class ScriptDocument;
class ScriptElement;
class SdlTimer;
class TextLabel;
class TZaveMusicPlayer;
class WaveOutBackend;

// Runs the steps of start-up against the greeting folder, each only when every one before it
// ran through; the first error is reported and the steps after it do not run. A missing
// script is told in a box, and the window is asked to close.
class FormStartup
{
public:
    // What start-up sets up: the form's window and controls, its painting, lines and song.
    struct Parts
    {
        std::string folder;
        PlayerWindow& window;
        PlayerDialogs& dialogs;
        PictureBox& skin;
        TextLabel& label;
        SdlTimer& timer;
        FormPainter& painter;
        LineSequence& sequence;
        HugSheet& hug;
        // The music player start-up makes, and what it makes it with (no sound: the
        // platform's own).
        std::unique_ptr<TZaveMusicPlayer>& music;
        std::shared_ptr<Poster> poster;
        std::shared_ptr<WaveOutBackend> sound;
        // The form's report of an error.
        std::function<void(const std::string&)> report;
    };

    explicit FormStartup(Parts parts);
    ~FormStartup();
    FormStartup(const FormStartup&) = delete;
    FormStartup& operator=(const FormStartup&) = delete;

    // Runs the steps; false when the script is missing and the window is to close.
    bool run();
    // Whether the steps are running (a report box shown by one of them may run the event loop).
    bool running() const { return m_running; }

private:
    bool runReported(const std::function<void()>& step);
    void showMissingScript();
    void loadScript();
    void setFrame();
    void makeSkinTransparent();
    void setShape();
    void resetLines();
    void ReadScript();
    void readSetup(const ScriptElement& setupElem);
    void startMusic();
    void prepareHugSheet();

    Parts m_parts;
    std::unique_ptr<ScriptDocument> m_scriptDoc;
    std::string m_songName;
    bool m_songRepeat = false;
    bool m_running = false;
};

} // namespace kimbo
