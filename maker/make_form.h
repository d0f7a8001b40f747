// TMainForm: the editor window where the sender composes a greeting and makes its folder.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;

namespace kimbo {

class ColorButton;
class LineHistory;
class LineList;
class MakerDialogs;
class PreviewRun;
class ScriptDocument;
class THelpBox;
class TZaveMusicPlayer;
class WaveOutBackend;
struct GreetingSettings;
class StatusPanel;
class TextSample;
struct LabelFont;
struct OpenedGreeting;
struct WrittenGreeting;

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
    const TZaveMusicPlayer& musicPlayer() const { return *m_music; }
    // The chosen song's full path; empty while none was chosen.
    const QString& songPath() const { return m_songPath; }
    // The folder of the greeting that "Preview" made last; empty when there is none.
    QString previewFolder() const;

protected:
    // Asks first when the lines were never made into a greeting.
    void closeEvent(QCloseEvent* event) override;

private:
    void createTextControls();
    void createSongControls();
    void createLineControls();
    void setFocusOrder();
    // Connects a button's click to a handler, with an error reported the application's way.
    void bind(QAbstractButton* button, void (TMainForm::*handler)());

    void Button1Click();
    void TexColorClick();
    void TexColorColorChanged();
    void TexSizeChange();
    void BoldBoxChange();
    void BitBtn2Click();
    void DelLineClick();
    void MoveLineUpClick();
    void MoveLineDownClick();
    void BitBtn5Click();
    void BitBtn7Click();
    void OpenBtnClick();
    void UndoBtnClick();
    void TheStringsClick();
    void BitBtn1Click();
    void PlayBtnClick();
    void PauseBtnClick();
    void RepeatSongChange();
    void SongTimeTick();
    void MakeExeClick();
    void MakeGreeting();
    void PreviewBtnClick();
    void PackBtnClick();
    void MakeVideoBtnClick();
    void BitBtn8Click();
    void BitBtn9Click();

    // Fills the editor from the greeting at `path` (its folder or its script); a greeting that
    // can't be read leaves the editor as it was.
    void openGreetingAt(const QString& path);
    void showGreeting(const OpenedGreeting& opened);
    // The song at `path`, or none when it is empty; a preview that plays ends.
    void setSong(const QString& path);
    // The font the lines are in, as the controls set it, for the font dialog.
    QFont currentFont() const;

    // The selected line's position, or -1 when not exactly one line is selected.
    int selectedRow() const;
    void clearSelection();
    void setLineButtonsEnabled(bool enabled);
    // The sample in the font the player will draw the lines in.
    void fitSample();
    GreetingSettings currentSettings() const;
    // False, after telling the user why, when the greeting can't be made at all.
    bool mayMakeGreeting(const GreetingSettings& settings);
    // Tells the user which files could not be written into a greeting folder.
    void tellFailures(const QString& what, const QStringList& failures);
    // Says in the status line which fonts the greeting carries, and which it may not.
    void tellFonts(const QString& what, const WrittenGreeting& written);
    // Adds what to send where to the status line.
    void tellSending(const QString& advice);

    // The font the player will show the lines in, as the controls set it.
    LabelFont lineFont() const;
    // Marks each line from `first` to `last` that the player's screen will cut, and unmarks
    // the others; every line when called without a range.
    void markCutLines(int first = 0, int last = -1);

    MakerDialogs& m_dialogs;
    const QString m_sourceFolder;
    std::unique_ptr<TZaveMusicPlayer> m_music;
    std::unique_ptr<ScriptDocument> m_script;
    QString m_songPath;
    THelpBox* m_helpBox = nullptr;
    // The last preview: its player and its folder, ended with the window or by the next one.
    std::unique_ptr<PreviewRun> m_preview;
    // The last greeting made by "Make Message", and the files written into it, for "Pack".
    QString m_madeFolder;
    QStringList m_madeFiles;
    // Why the last make into that folder failed; empty when it went through.
    QString m_madeFailure;
    // Undo for Clear All and Remove Selected, and whether the lines were made into a greeting.
    LineHistory* m_lineHistory = nullptr;
    bool m_endWithoutAsking = false;

    TextSample* TextDemo;
    QCheckBox* BoldBox;
    QPushButton* BitBtn8;
    QGroupBox* GroupBox1;
    QPushButton* Button1;
    QLabel* FName;
    QLabel* Label2;
    ColorButton* TexColor;
    QLabel* Label1;
    QSpinBox* TexSize;
    QLabel* Label3;
    QSpinBox* StringSpeed;
    QPushButton* PlayBtn;
    QPushButton* PauseBtn;
    QLineEdit* SongEdit;
    QPushButton* BitBtn1;
    QCheckBox* RepeatSong;
    QLabel* SongTime;
    QTimer* SongTimer;
    QLabel* Label4;
    QLineEdit* StringLine;
    QPushButton* BitBtn2;
    LineList* TheStrings;
    QPushButton* DelLine;
    QPushButton* MoveLineUp;
    QPushButton* MoveLineDown;
    QPushButton* BitBtn5;
    QPushButton* BitBtn7;
    QToolButton* MakeExe;
    QPushButton* BitBtn9;
    QPushButton* PreviewBtn;
    QPushButton* PackBtn;
    QPushButton* MakeVideoBtn;
    QPushButton* OpenBtn;
    QPushButton* UndoBtn;
    StatusPanel* StatusLine;
};

} // namespace kimbo
