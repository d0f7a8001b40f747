// TMainForm: the editor window where the sender composes a greeting and makes its folder.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QPushButton;

namespace kimbo {

class GreetingActions;
class LinePanel;
class MakerDialogs;
class SongPanel;
class StatusPanel;
class TextStyle;
class THelpBox;
class TZaveMusicPlayer;
class WaveOutBackend;
struct GreetingSettings;
struct OpenedGreeting;

class TMainForm : public QWidget
{
    Q_OBJECT
public:
    // `sourceFolder` holds the player and the codec libraries that every greeting receives (the
    // folder of the maker program); `soundOutput` is the preview's sound output, the platform's
    // when empty.
    TMainForm(MakerDialogs& dialogs, QString sourceFolder,
              std::shared_ptr<WaveOutBackend> soundOutput = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The dialog that "Help" shows; made after this window, it lives as long as the program.
    void setHelpBox(THelpBox* helpBox) { m_helpBox = helpBox; }
    // Asked to end by the desktop (EndOnSignal): the window then closes without asking about
    // unmade lines, as no one may be there to answer.
    void endWithoutAsking() { m_endWithoutAsking = true; }

    // The preview's music player, for what shows its state.
    const TZaveMusicPlayer& musicPlayer() const;
    // The chosen song's full path; empty while none was chosen.
    const QString& songPath() const;
    // The folder of the greeting that "Preview" made last; empty when there is none.
    QString previewFolder() const;

protected:
    // Asks first when the lines were never made into a greeting.
    void closeEvent(QCloseEvent* event) override;

private:
    void setFocusOrder();

    void OpenBtnClick();
    void BitBtn8Click();
    void BitBtn9Click();

    // Fills the editor from the greeting at `path` (its folder or its script); a greeting that
    // can't be read leaves the editor as it was.
    void openGreetingAt(const QString& path);
    void showGreeting(const OpenedGreeting& opened);
    GreetingSettings currentSettings() const;

    MakerDialogs& m_dialogs;
    THelpBox* m_helpBox = nullptr;
    bool m_endWithoutAsking = false;

    // The window's parts, each building its own controls: the text style, the song, the lines,
    // and what is made of them.
    TextStyle* m_style;
    SongPanel* m_song;
    LinePanel* m_lines;
    GreetingActions* m_actions;

    QPushButton* BitBtn8;
    QPushButton* BitBtn9;
    QPushButton* OpenBtn;
    StatusPanel* StatusLine;
};

} // namespace kimbo
