// What the editor window makes of the lines: "Make Message", which lays out the greeting
// folder, "Preview", which plays a greeting made on the spot, "Pack", which packs the last
// greeting for sending, and "Make Video".
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPushButton;
class QToolButton;
class QWidget;

namespace kimbo {

class LinePanel;
class MakerDialogs;
class PreviewRun;
class ScriptDocument;
class SongPanel;
class StatusPanel;
struct GreetingSettings;
struct WrittenGreeting;

class GreetingActions : public QObject
{
    Q_OBJECT
public:
    // Builds the buttons on `form`, where the design places them. `sourceFolder` holds the
    // player and the codec libraries that every greeting receives; `settings` gives the
    // greeting as the window shows it; what each action did is told in `status`.
    GreetingActions(MakerDialogs& dialogs, QWidget* form, QString sourceFolder, SongPanel& song,
                    LinePanel& lines, StatusPanel& status,
                    std::function<GreetingSettings()> settings);
    ~GreetingActions() override;

    // The folder of the greeting that "Preview" made last; empty when there is none.
    QString previewFolder() const;

    // The buttons, for the window's focus order.
    QToolButton* MakeExe;
    QPushButton* PreviewBtn;
    QPushButton* PackBtn;
    QPushButton* MakeVideoBtn;

private:
    void MakeExeClick();
    void MakeGreeting();
    void PreviewBtnClick();
    void PackBtnClick();
    void MakeVideoBtnClick();

    // False, after telling the user why, when the greeting can't be made at all.
    bool mayMakeGreeting(const GreetingSettings& settings);
    // Tells the user which files could not be written into a greeting folder.
    void tellFailures(const QString& what, const QStringList& failures);
    // Says in the status line which fonts the greeting carries, and which it may not.
    void tellFonts(const QString& what, const WrittenGreeting& written);
    // Adds what to send where to the status line.
    void tellSending(const QString& advice);

    MakerDialogs& m_dialogs;
    QWidget* m_form;
    const QString m_sourceFolder;
    SongPanel& m_song;
    LinePanel& m_lines;
    StatusPanel& m_status;
    std::function<GreetingSettings()> m_settings;
    // The script document that every make refills.
    std::unique_ptr<ScriptDocument> m_script;
    // The last preview: its player and its folder, ended with the window or by the next one.
    std::unique_ptr<PreviewRun> m_preview;
    // The last greeting made by "Make Message", and the files written into it, for "Pack".
    QString m_madeFolder;
    QStringList m_madeFiles;
    // Why the last make into that folder failed; empty when it went through.
    QString m_madeFailure;
};

} // namespace kimbo
