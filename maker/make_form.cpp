// The editor window: text style with its live sample, the song and its preview, the message
// lines, "Make Message", which lays out the greeting folder, "Preview", which plays a greeting
// made on the spot, and "Pack", which packs the last greeting for sending.
#include "make_form.h"

#include "ColorButton.h"
#include "FaceCoverage.h"
#include "FontChain.h"
#include "GreetingFolder.h"
#include "GreetingOpener.h"
#include "GreetingPacker.h"
#include "GreetingSettings.h"
#include "GreetingWriter.h"
#include "KimboApplication.h"
#include "LineHistory.h"
#include "LineList.h"
#include "MakerArt.h"
#include "MakerDialogs.h"
#include "MakerLinks.h"
#include "window/PlayerScreen.h"
#include "PreviewRun.h"
#include "QtPoster.h"
#include "ReplacedFiles.h"
#include "ScriptDocument.h"
#include "SendingAdvice.h"
#include "SongCheck.h"
#include "StatusPanel.h"
#include "TextFileLoad.h"
#include "TextSample.h"
#include "VideoCommand.h"
#include "ZaveMusic.h"
#include "help_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QProcess>
#include <QTimer>
#include <QToolButton>

namespace kimbo {

namespace {

// Where the group box's client area starts inside the group box.
const QPoint GroupClientOrigin(2, 16);
// Milliseconds between two refreshes of the song's position, so the text changes at most four
// times a second.
constexpr int SongTimeInterval = 250;
// The sample's own area: left of the Bold box and above the group box. A sample in a large
// font is cut at its edges rather than laid over their captions.
const QRect SampleArea(32, 8, 252, 38);
// What the sample shows while no line is being typed.
const QString SampleText = QStringLiteral("Simple Text");
// Below the line list and the buttons, along the window's bottom edge.
const QRect StatusArea(16, 385, 587, 14);
// The lines measured at one turn of the event loop: a few tens of milliseconds.
constexpr int CutLineBatch = 250;
const QString CutLineHint = QStringLiteral(
    "This line is wider than the greeting's screen: it will be cut at the screen's edge.");

// The note on a line with characters no font of this computer has.
QString unfacedNote(const std::vector<char32_t>& missing)
{
    // Each character is shown with its code point, padded to at least four hex digits: 0xE9
    // becomes U+00E9, while 0x1F600 keeps its five digits. The caller passes a list that isn't
    // empty; its size picks "their" or "its".
    QStringList named;
    for (const char32_t c : missing) {
        named
            << QStringLiteral("%1 (U+%2)")
                   .arg(QString::fromUcs4(&c, 1),
                        QString::number(uint(c), 16).rightJustified(4, QLatin1Char('0')).toUpper());
    }
    return QStringLiteral("No font on this computer can draw %1: the greeting shows a "
                          "replacement mark in %2 place.")
        .arg(named.join(QStringLiteral(", ")),
             missing.size() > 1 ? QStringLiteral("their") : QStringLiteral("its"));
}

// Makes a button owned by its parent and placed by hand. The object name is the name of the member
// that holds it. The click is not connected here; that is left to bind().
QPushButton* pictureButton(QWidget* parent, const char* name, const QString& caption,
                           const QIcon& icon, const QRect& place, const QString& hint = {})
{
    auto* button = new QPushButton(icon, caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* result = new QLabel(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    result->setGeometry(place);
    return result;
}

// Moves a rectangle given in the group box's client coordinates into those of the group box
// widget: inGroup(17, 8, 75, 25) starts at (19, 24) and keeps its size.
QRect inGroup(int left, int top, int width, int height)
{
    return QRect(QPoint(left, top) + GroupClientOrigin, QSize(width, height));
}

// Packs the colour with red in the lowest byte and blue in the third, the reverse of Qt's own QRgb
// order. Orange (255, 128, 0) becomes 255 + 128 * 256 = 33023, or 0x0080FF. The top byte stays
// zero, and alpha is dropped.
Color toScriptColor(const QColor& color)
{
    return static_cast<Color>(color.red() | color.green() << 8 | color.blue() << 16);
}

// A script's colour as the colour button holds it; a system colour, which the maker never
// writes, keeps `current`.
QColor fromScriptColor(Color color, const QColor& current)
{
    // A set top byte marks a value that is no plain colour. Otherwise the bytes are taken apart as
    // toScriptColor put them together: 0x0080FF gives back (255, 128, 0).
    if ((color & 0xFF000000) != 0)
        return current;
    return QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
}

} // namespace

// The order matters: the handlers reach across the groups of controls, so the player exists before
// the song controls and the text controls before the line list, whose new rows are measured in the
// font those controls describe. The tab order comes after all of them, as it needs every widget to
// exist. The dialogs object is kept by reference and must outlive the window.
TMainForm::TMainForm(MakerDialogs& dialogs, QString sourceFolder,
                     std::shared_ptr<WaveOutBackend> soundOutput, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_dialogs(dialogs)
    , m_sourceFolder(std::move(sourceFolder))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Make your message"));
    setWindowIcon(QIcon(makerPicture(QStringLiteral("icon"))));
    setFixedSize(616, 399);
    setFont(layoutFont(font()));

    // The preview's music player first, then the script document that every make refills.
    const auto poster = std::make_shared<QtPoster>();
    // A caller can hand in the sound output the player is to use; with a null pointer the player
    // is built from the poster alone.
    m_music = soundOutput ? std::make_unique<TZaveMusicPlayer>(poster, std::move(soundOutput))
                          : std::make_unique<TZaveMusicPlayer>(poster);
    m_script = std::make_unique<ScriptDocument>();

    createTextControls();
    createSongControls();
    createLineControls();

    MakeExe = new QToolButton(this);
    MakeExe->setObjectName(QStringLiteral("MakeExe"));
    MakeExe->setText(QStringLiteral("Make Message"));
    MakeExe->setIcon(QIcon(makerPicture(QStringLiteral("bear"))));
    MakeExe->setIconSize(QSize(89, 96));
    MakeExe->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    MakeExe->setGeometry(488, 216, 115, 122);
    MakeExe->setToolTip(QStringLiteral("Make the greeting executable "));
    bind(MakeExe, &TMainForm::MakeExeClick);

    BitBtn8 = pictureButton(this, "BitBtn8", QStringLiteral("Help"),
                            buttonIcon(QStringLiteral("help-contents"), QStringLiteral("help")),
                            QRect(483, 16, 120, 30));
    bind(BitBtn8, &TMainForm::BitBtn8Click);
    BitBtn9 = pictureButton(this, "BitBtn9", QStringLiteral("Donate"),
                            buttonIcon(QStringLiteral("emblem-favorite"), QStringLiteral("donate")),
                            QRect(488, 344, 115, 30));
    bind(BitBtn9, &TMainForm::BitBtn9Click);

    // Beside "Add", where the design leaves the window empty.
    PreviewBtn = pictureButton(this, "PreviewBtn", QStringLiteral("Preview"), QIcon(),
                               QRect(416, 181, 80, 26),
                               QStringLiteral("Play the greeting as your friend will see it"));
    bind(PreviewBtn, &TMainForm::PreviewBtnClick);
    PackBtn =
        pictureButton(this, "PackBtn", QStringLiteral("Pack"), QIcon(), QRect(504, 181, 99, 26),
                      QStringLiteral("Pack the greeting made last into a .tar.gz and a "
                                     ".zip for sending"));
    // There is nothing to pack yet. MakeGreeting() enables the button after a make, and also after
    // a failed write, when a click explains the refusal.
    PackBtn->setEnabled(false);
    bind(PackBtn, &TMainForm::PackBtnClick);
    MakeVideoBtn = pictureButton(this, "MakeVideoBtn", QStringLiteral("Make Video"), QIcon(),
                                 QRect(376, 16, 100, 30),
                                 QStringLiteral("Make the greeting one MP4 video, for chat apps "
                                                "and phones"));
    bind(MakeVideoBtn, &TMainForm::MakeVideoBtnClick);
#ifndef KIMBO_MAKER_VIDEO
    // The button is still made and bound, so MakeVideoBtn is a valid pointer in either build.
    MakeVideoBtn->hide(); // a build without FFmpeg makes no video
#endif

    // Above the list, beside its caption: a greeting made earlier comes back to be changed.
    OpenBtn = pictureButton(this, "OpenBtn", QStringLiteral("Open greeting..."),
                            buttonIcon(QStringLiteral("document-open"), QStringLiteral("load")),
                            QRect(130, 156, 118, 26),
                            QStringLiteral("Open a greeting made earlier to change it"));
    bind(OpenBtn, &TMainForm::OpenBtnClick);

    // The panel gets a way to put a text in a message box through m_dialogs, so it need not know
    // the dialogs itself.
    StatusLine = new StatusPanel(
        [this](const QString& text) { m_dialogs.message(this, text); }, this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setGeometry(StatusArea);

    setFocusOrder();

    // Centres the window on the part of the screen free of panels. With 1920 by 1080 available
    // from (0, 0) the centre is (959, 539), which puts the 616 by 399 window at (652, 340).
    // Without a screen the placing is left to the desktop.
    if (const QScreen* desktop = screen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(desktop->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Defined here, not in the class, because a std::unique_ptr member needs the complete type of what
// it holds at the point where it is destroyed.
TMainForm::~TMainForm() = default;

// Start values are set before the signals are connected. A handler that ran during the setup would
// go through fitSample() and markCutLines() to controls that don't exist yet, such as TheStrings.
void TMainForm::createTextControls()
{
    TextDemo = new TextSample(SampleArea, this);
    TextDemo->setObjectName(QStringLiteral("TextDemo"));

    BoldBox = new QCheckBox(QStringLiteral("Bold"), this);
    BoldBox->setObjectName(QStringLiteral("BoldBox"));
    BoldBox->setGeometry(291, 16, 60, 17);
    BoldBox->setChecked(true);
    connect(BoldBox, &QCheckBox::toggled, this,
            [this] { runReported([this] { BoldBoxChange(); }); });

    GroupBox1 = new QGroupBox(QStringLiteral("Message Text"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(21, 48, 387, 105);

    Button1 = pictureButton(GroupBox1, "Button1", QStringLiteral("Select Font"), QIcon(),
                            inGroup(17, 8, 75, 25));
    bind(Button1, &TMainForm::Button1Click);
    FName = label(GroupBox1, "FName", QStringLiteral("Tahoma"), inGroup(25, 51, 100, 14));
    Label2 = label(GroupBox1, "Label2", QStringLiteral("Color:"), inGroup(129, 16, 38, 14));

    TexColor = new ColorButton(GroupBox1);
    TexColor->setObjectName(QStringLiteral("TexColor"));
    TexColor->setGeometry(inGroup(169, 8, 75, 25));
    TexColor->setColor(Qt::white);
    TexColor->setToolTip(
        QStringLiteral("The greeting screen is black so use a white or bright colors"));
    // The colour button takes no focus from the keyboard or the mouse, and setFocusOrder() leaves
    // it out of the chain.
    TexColor->setFocusPolicy(Qt::NoFocus);
    bind(TexColor, &TMainForm::TexColorClick);
    connect(TexColor, &ColorButton::colorChanged, this,
            [this] { runReported([this] { TexColorColorChanged(); }); });

    Label1 = label(GroupBox1, "Label1", QStringLiteral("Size:"), inGroup(129, 48, 34, 14));
    TexSize = new QSpinBox(GroupBox1);
    TexSize->setObjectName(QStringLiteral("TexSize"));
    TexSize->setGeometry(inGroup(169, 44, 75, 21));
    // The range also bounds what comes from elsewhere: a size of 200 from the font dialog or an
    // opened greeting ends as 150.
    TexSize->setRange(4, 150);
    TexSize->setValue(11);
    connect(TexSize, &QSpinBox::valueChanged, this,
            [this] { runReported([this] { TexSizeChange(); }); });

    Label3 =
        label(GroupBox1, "Label3", QStringLiteral("String speed in ms"), inGroup(276, 8, 106, 14));
    StringSpeed = new QSpinBox(GroupBox1);
    StringSpeed->setObjectName(QStringLiteral("StringSpeed"));
    StringSpeed->setGeometry(inGroup(276, 32, 94, 21));
    // An opened greeting's speed is held to this range too: 50 ms would come back as 100.
    StringSpeed->setRange(100, 60000);
    StringSpeed->setValue(1500);
    StringSpeed->setToolTip(QStringLiteral("1 Second = 1000 ms"));

    TextDemo->setText(SampleText);
    // The connections above fire on changes only, so the first fit is made by hand. It reads
    // FName, TexSize and BoldBox, which must all exist by now.
    fitSample();
}

void TMainForm::createSongControls()
{
    PlayBtn =
        pictureButton(this, "PlayBtn", QStringLiteral("Play"),
                      buttonIcon(QStringLiteral("media-playback-start"), QStringLiteral("play")),
                      QRect(416, 72, 75, 30), QStringLiteral("Preview music"));
    // Play and Pause stay off until setSong() gets a path that isn't empty.
    PlayBtn->setEnabled(false);
    bind(PlayBtn, &TMainForm::PlayBtnClick);
    PauseBtn =
        pictureButton(this, "PauseBtn", QStringLiteral("Pause"),
                      buttonIcon(QStringLiteral("media-playback-pause"), QStringLiteral("pause")),
                      QRect(496, 72, 75, 30), QStringLiteral("Pause/Resume music playback"));
    PauseBtn->setEnabled(false);
    bind(PauseBtn, &TMainForm::PauseBtnClick);

    // The text doubles as data: currentSettings() takes the song name from this field, and
    // MakeGreeting() compares it with NoSong. The field is read-only, so setSong() is what changes
    // it; the full path is kept apart in m_songPath.
    SongEdit = new QLineEdit(QString::fromUtf8(GreetingFolder::NoSong), this);
    SongEdit->setObjectName(QStringLiteral("SongEdit"));
    SongEdit->setGeometry(416, 112, 120, 21);
    SongEdit->setReadOnly(true);

    BitBtn1 = pictureButton(this, "BitBtn1", QString(),
                            buttonIcon(QStringLiteral("document-open"), QStringLiteral("browse")),
                            QRect(544, 112, 45, 26), QStringLiteral("Browse for a song..."));
    bind(BitBtn1, &TMainForm::BitBtn1Click);

    RepeatSong = new QCheckBox(QStringLiteral("Repeat"), this);
    RepeatSong->setObjectName(QStringLiteral("RepeatSong"));
    RepeatSong->setGeometry(418, 143, 70, 17);
    connect(RepeatSong, &QCheckBox::toggled, this,
            [this] { runReported([this] { RepeatSongChange(); }); });

    // The preview's position and length, shown while it plays.
    SongTime = label(this, "SongTime", QString(), QRect(490, 143, 113, 17));
    SongTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SongTimer = new QTimer(this);
    // The timer is only set up here. PlayBtnClick() starts it, and SongTimeTick() stops it once
    // nothing plays.
    SongTimer->setInterval(SongTimeInterval);
    connect(SongTimer, &QTimer::timeout, this, [this] { SongTimeTick(); });
}

void TMainForm::createLineControls()
{
    Label4 = label(this, "Label4", QStringLiteral("Message Strings:"), QRect(16, 160, 120, 14));
    StringLine = new QLineEdit(this);
    StringLine->setObjectName(QStringLiteral("StringLine"));
    StringLine->setGeometry(16, 184, 296, 21);
    // The sample shows the line being typed, as the friend will see it.
    connect(StringLine, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An empty field brings the sample text back, as happens after each "Add", which clears
        // the field.
        TextDemo->setText(text.isEmpty() ? SampleText : text);
    });

    BitBtn2 = pictureButton(this, "BitBtn2", QStringLiteral("Add"),
                            buttonIcon(QStringLiteral("list-add"), QStringLiteral("add")),
                            QRect(328, 181, 64, 26));
    bind(BitBtn2, &TMainForm::BitBtn2Click);

    TheStrings = new LineList(this);
    TheStrings->setObjectName(QStringLiteral("TheStrings"));
    TheStrings->setGeometry(16, 216, 296, 168);
    // The mark of a line the screen will cut, no higher than the line itself.
    TheStrings->setIconSize(QSize(12, 12));
    connect(TheStrings, &LineList::userClicked, this,
            [this] { runReported([this] { TheStringsClick(); }); });
    // New lines, added or loaded, are measured as they come.
    connect(TheStrings->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { markCutLines(first, last); });

    DelLine = pictureButton(this, "DelLine", QStringLiteral("Remove Selected"),
                            buttonIcon(QStringLiteral("list-remove"), QStringLiteral("remove")),
                            QRect(328, 216, 144, 30), QStringLiteral("Remove selected string"));
    bind(DelLine, &TMainForm::DelLineClick);
    MoveLineUp = pictureButton(this, "MoveLineUp", QStringLiteral("   Move Up"),
                               buttonIcon(QStringLiteral("go-up"), QStringLiteral("up")),
                               QRect(328, 248, 142, 30), QStringLiteral("Move string line up"));
    bind(MoveLineUp, &TMainForm::MoveLineUpClick);
    MoveLineDown = pictureButton(this, "MoveLineDown", QStringLiteral("Move Down"),
                                 buttonIcon(QStringLiteral("go-down"), QStringLiteral("down")),
                                 QRect(328, 280, 142, 30), QStringLiteral("Move string line down"));
    bind(MoveLineDown, &TMainForm::MoveLineDownClick);
    // No line is selected at the start. TheStringsClick() turns the three buttons on when a line
    // is clicked.
    setLineButtonsEnabled(false);

    BitBtn5 =
        pictureButton(this, "BitBtn5", QStringLiteral("Load"),
                      buttonIcon(QStringLiteral("document-open"), QStringLiteral("load")),
                      QRect(328, 312, 142, 30), QStringLiteral("Open strings from text file"));
    bind(BitBtn5, &TMainForm::BitBtn5Click);
    BitBtn7 = pictureButton(this, "BitBtn7", QStringLiteral("Clear All"),
                            buttonIcon(QStringLiteral("edit-clear"), QStringLiteral("clear")),
                            QRect(328, 344, 144, 30), QStringLiteral("Remove all strings "));
    bind(BitBtn7, &TMainForm::BitBtn7Click);

    // Above the list's right end: Clear All and Remove Selected taken back (Ctrl+Z).
    m_lineHistory = new LineHistory(*TheStrings, this);
    // The action has to belong to the window for its Ctrl+Z to work there; the button below is a
    // second way to the same undo.
    addAction(m_lineHistory->undoAction());
    UndoBtn = pictureButton(this, "UndoBtn", QStringLiteral("Undo"),
                            buttonIcon(QStringLiteral("edit-undo"), QStringLiteral("undo")),
                            QRect(252, 156, 60, 26),
                            QStringLiteral("Bring back the lines Clear All or Remove Selected took "
                                           "(Ctrl+Z)"));
    UndoBtn->setEnabled(false);
    bind(UndoBtn, &TMainForm::UndoBtnClick);
    // The button follows the history's signal, so handlers that change the list need not switch it
    // themselves.
    connect(m_lineHistory, &LineHistory::canUndoChanged, UndoBtn, &QWidget::setEnabled);
}

void TMainForm::setFocusOrder()
{
    const QList<QWidget*> order{
        TexSize,    Button1, StringSpeed, SongEdit,   BitBtn1,      PlayBtn, PauseBtn, TheStrings,
        StringLine, BitBtn2, DelLine,     MoveLineUp, MoveLineDown, BitBtn5, MakeExe,  BoldBox,
        BitBtn7,    BitBtn8, BitBtn9,     RepeatSong, PreviewBtn,   PackBtn, OpenBtn, UndoBtn};
    // Qt takes the tab order in pairs, so each widget is chained to the one before it, which
    // starts the loop at 1: the 24 widgets make 23 pairs. The pairs must be set in list order for
    // the chain to hold together.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Connects a click to a member function and runs it inside runReported. An exception that leaves a
// handler, like the one MakeGreeting() throws on, gets there before it could reach Qt's event
// loop.
void TMainForm::bind(QAbstractButton* button, void (TMainForm::*handler)())
{
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { runReported([this, handler] { (this->*handler)(); }); });
}

// Takes the family, size, weight and colour from the font dialog into the controls; a cancelled
// dialog changes nothing. When the dialog gives no colour, the current one stays.
void TMainForm::Button1Click()
{
    const std::optional<FontChoice> choice = m_dialogs.chooseFont(this, currentFont());
    if (!choice)
        return;
    const QFont& font = choice->font;
    const QColor color = choice->color.value_or(TexColor->color());
    FName->setText(font.family());
    TextDemo->setColor(color);
    fitSample();
    TexColor->setColor(color);
    // pointSize() is -1 for a font whose size was set in pixels; the size box then keeps its
    // value.
    if (font.pointSize() > 0)
        TexSize->setValue(font.pointSize());
    // The box is ticked only for plain bold: a choice of bold italic leaves it clear, since the
    // maker's fonts carry a family, a size and a weight and no other style.
    BoldBox->setChecked(font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
    // Needed for a change of family alone, which fires neither the size box's signal nor the bold
    // box's.
    markCutLines();
}

// A cancelled dialog leaves the colour alone. A new one reaches the sample through colorChanged
// and TexColorColorChanged().
void TMainForm::TexColorClick()
{
    if (const std::optional<QColor> color = m_dialogs.chooseColor(this, TexColor->color()))
        TexColor->setColor(*color);
}

void TMainForm::TexColorColorChanged()
{
    TextDemo->setColor(TexColor->color());
}

void TMainForm::TexSizeChange()
{
    fitSample();
    markCutLines();
}

void TMainForm::BoldBoxChange()
{
    fitSample();
    markCutLines();
}

// The list's rowsInserted signal measures the new line. An empty field adds an empty line, as the
// text is taken as it stands.
void TMainForm::BitBtn2Click()
{
    TheStrings->addItem(StringLine->text());
    StringLine->clear();
}

void TMainForm::DelLineClick()
{
    const int row = selectedRow();
    if (row >= 0) {
        // Removed through the history and not straight from the list, so that Undo can bring the
        // line back.
        m_lineHistory->removeRow(row);
        clearSelection();
    }
    setLineButtonsEnabled(false);
}

void TMainForm::MoveLineUpClick()
{
    const int row = selectedRow();
    // The top line can't go higher, and -1 means that no single line is selected.
    if (row <= 0 || TheStrings->count() == 0)
        return;
    // takeItem() hands the item over and insertItem() gives it back to the list. Row 3 is taken
    // out and put in at 2, so the line that was at 2 moves to 3.
    TheStrings->insertItem(row - 1, TheStrings->takeItem(row));
    clearSelection();
    // The selection was just cleared, so selectedRow() gives -1 and both move buttons go off until
    // a line is clicked again.
    MoveLineUp->setEnabled(selectedRow() >= 0);
    MoveLineDown->setEnabled(false);
}

void TMainForm::MoveLineDownClick()
{
    const int row = selectedRow();
    // The last row can't go lower: with five lines, row 4 is refused.
    if (row < 0 || row >= TheStrings->count() - 1)
        return;
    // The target row counts after the removal. Row 1 of five is taken out, leaving four, and goes
    // in at 2, just below its old neighbour.
    TheStrings->insertItem(row + 1, TheStrings->takeItem(row));
    clearSelection();
    MoveLineUp->setEnabled(selectedRow() >= 0);
    MoveLineDown->setEnabled(false);
}

void TMainForm::BitBtn5Click()
{
    const std::optional<QString> path = m_dialogs.openTextFile(this);
    if (!path)
        return;
    // The text file dialog may return a greeting as well. It is then opened with all its settings
    // instead of being read as plain lines.
    if (GreetingOpener::isGreeting(*path)) {
        openGreetingAt(*path);
        return;
    }
    // Read before the list is cleared, so an exception from the reading leaves the present lines
    // in place.
    const QStringList lines = TextFileLoad::read(*path);
    TheStrings->clear();
    TheStrings->addItems(lines);
    clearSelection();
    // An undo kept from before would belong to the list that was just replaced. Unlike
    // showGreeting(), this doesn't call markMade(), as lines from a text file have not come out of
    // a greeting.
    m_lineHistory->forgetUndo();
}

void TMainForm::BitBtn7Click()
{
    // The history does the clearing, so that Undo can bring the lines back; a plain clear() on the
    // list would pass it by.
    m_lineHistory->clearAll();
}

void TMainForm::UndoBtnClick()
{
    m_lineHistory->undo();
}

void TMainForm::OpenBtnClick()
{
    if (const std::optional<QString> path = m_dialogs.openGreeting(this))
        openGreetingAt(*path);
}

// The greeting is opened in full before showGreeting() touches a control. If the opening throws,
// the window keeps what it showed and the status line doesn't change.
void TMainForm::openGreetingAt(const QString& path)
{
    showGreeting(GreetingOpener::open(path, currentSettings()));
    StatusLine->setStatus(QStringLiteral("The greeting %1 was opened.")
                              .arg(QDir::toNativeSeparators(path)));
}

// Puts an opened greeting into the same controls that currentSettings() reads, so it can be
// changed and made again. Values outside a spin box's range end at its nearest bound.
void TMainForm::showGreeting(const OpenedGreeting& opened)
{
    const GreetingSettings& settings = opened.settings;
    // The lines go first and come back last, measured once in the font they end in.
    TheStrings->clear();
    FName->setText(QString::fromStdString(settings.fontName));
    TexColor->setColor(fromScriptColor(settings.fontColor, TexColor->color()));
    TexSize->setValue(int(settings.fontSize));
    BoldBox->setChecked(settings.bold);
    // Called by hand because a greeting that differs only in its font family changes neither the
    // size nor the bold box, and so fires none of their signals.
    fitSample();
    StringSpeed->setValue(int(settings.timer));
    RepeatSong->setChecked(settings.repeat);
    setSong(opened.songPath);
    QStringList lines;
    lines.reserve(qsizetype(settings.lines.size()));
    for (const std::string& line : settings.lines)
        lines << QString::fromStdString(line);
    TheStrings->addItems(lines);
    clearSelection();
    m_lineHistory->forgetUndo();
    // The same mark that MakeGreeting() sets: these lines already exist in a greeting, so they
    // don't count as unmade when the window closes.
    m_lineHistory->markMade();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The tests run from left to right and stop early: an end without asking shows no question,
    // and neither does a window without unmade lines. ignore() keeps the window open when the
    // answer is no.
    if (!m_endWithoutAsking && m_lineHistory->holdsUnmadeLines()
        && !m_dialogs.ask(this, QStringLiteral("These lines were never made into a greeting. "
                                               "Close the maker and lose them?"))) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// The chosen font as a QFont, to start the font dialog with. lineFont() builds the same choice as
// the LabelFont that lines are measured with; a new font property would have to go into both.
QFont TMainForm::currentFont() const
{
    QFont font(FName->text());
    font.setPointSize(TexSize->value());
    font.setBold(BoldBox->isChecked());
    return font;
}

void TMainForm::TheStringsClick()
{
    setLineButtonsEnabled(TheStrings->count() > 0 && selectedRow() >= 0);
}

// Gives the row when exactly one line is selected and -1 for none or several, so callers test for
// a negative row before using it.
int TMainForm::selectedRow() const
{
    const QList<QListWidgetItem*> selected = TheStrings->selectedItems();
    return selected.size() == 1 ? TheStrings->row(selected.front()) : -1;
}

void TMainForm::clearSelection()
{
    // The selection model's clear() drops the current item as well as the selection, where its
    // clearSelection() would keep the current item.
    TheStrings->selectionModel()->clear();
}

void TMainForm::fitSample()
{
    TextDemo->setLineFont(lineFont());
}

LabelFont TMainForm::lineFont() const
{
    LabelFont font;
    font.family = FName->text().toStdString();
    font.setPointSize(TexSize->value());
    font.bold = BoldBox->isChecked();
    return font;
}

// Marks the lines from first to last, both included, that are too wide or have characters without
// a font. A negative last, or one past the end, means the end of the list. Of 1000 lines the first
// turn takes 0 to 249 and queues 250 to 999, so the list is done in four turns.
void TMainForm::markCutLines(int first, int last)
{
    if (last < 0 || last >= TheStrings->count())
        last = TheStrings->count() - 1;
    // This also ends the work on an empty list, where last becomes -1, and in a queued batch whose
    // rows have gone: 250 to 999 on a list cut to 100 lines becomes 250 to 99.
    if (first > last)
        return;
    // A long list is measured a batch at a time between the window's other events, so that
    // loading many lines does not hold the window.
    const int batchEnd = std::min(last, first + CutLineBatch - 1);
    // Passing this as the timer's context drops the queued call if the window is destroyed first.
    // Each batch reads the font anew at its own turn, so one queued before a change of font
    // measures in the new one.
    if (batchEnd < last)
        QTimer::singleShot(0, this, [this, next = batchEnd + 1, last] { markCutLines(next, last); });
    // Measured as the player measures its label, on the font files it will use.
    const LabelFont font = lineFont();
    const QIcon mark = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (int row = first; row <= batchEnd; ++row) {
        QListWidgetItem* item = TheStrings->item(row);
        QStringList notes;
        try {
            const std::string line = item->text().toStdString();
            // A line exactly as wide as the screen fits; only a wider one gets the note. The
            // missing characters are a separate test, so one line can carry both notes.
            if (measureLine(font, line) > PlayerScreen::LineWidth)
                notes << CutLineHint;
            if (const std::vector<char32_t> missing = unfacedCharacters(font, line);
                !missing.empty())
                notes << unfacedNote(missing);
        } catch (const std::exception&) {
            // Without a font to measure with, no line is marked.
        }
        // Set even without notes, which takes an old mark off a line that fits again after a
        // change of font. Changing an icon inserts no row, so this doesn't call markCutLines()
        // again.
        item->setIcon(notes.isEmpty() ? QIcon() : mark);
        item->setToolTip(notes.join(QLatin1Char('\n')));
    }
}

void TMainForm::setLineButtonsEnabled(bool enabled)
{
    DelLine->setEnabled(enabled);
    MoveLineUp->setEnabled(enabled);
    MoveLineDown->setEnabled(enabled);
}

// Tells two answers of the dialog apart: no value means cancelled and keeps the song, while an
// empty path skips the check and goes to setSong() as "no song".
void TMainForm::BitBtn1Click()
{
    const std::optional<QString> path = m_dialogs.openMusicFile(this);
    if (!path)
        return;
    // A file the decoder can't open is turned away now, not found out by a silent greeting.
    if (!path->isEmpty()) {
        if (const std::optional<QString> refusal = SongCheck::refusal(*path)) {
            m_dialogs.message(this, *refusal);
            return;
        }
    }
    setSong(*path);
}

// The one place where the song changes, so the path, the shown name, the buttons and the player
// stay in step. An empty path means no song.
void TMainForm::setSong(const QString& path)
{
    m_songPath = path;
    SongEdit->setText(path.isEmpty() ? QString::fromUtf8(GreetingFolder::NoSong)
                                     : QString::fromStdString(GreetingFolder::fileNamePart(
                                           m_songPath.toStdString())));
    PlayBtn->setEnabled(!path.isEmpty());
    PauseBtn->setEnabled(!path.isEmpty());
    m_music->Stop();
    // Called at once after the stop, so that the old song's time goes now and not at the timer's
    // next turn.
    SongTimeTick();
    // Only a warning: the song is already set and stays chosen. It comes last, when the controls
    // already show the new song.
    if (const std::optional<QString> warning = largeSongWarning(m_songPath))
        m_dialogs.message(this, *warning);
}

void TMainForm::PlayBtnClick()
{
    if (m_songPath.isEmpty())
        return;
    m_music->Play(m_songPath.toStdString());
    SongTimer->start();
    // The first tick is made by hand to show the time without waiting 250 ms. It comes after
    // start() because a tick that finds nothing playing stops the timer, which covers a song that
    // didn't start.
    SongTimeTick();
}

void TMainForm::PauseBtnClick()
{
    if (m_music->Playing())
        m_music->TogglePause();
}

void TMainForm::RepeatSongChange()
{
    m_music->setLoop(RepeatSong->isChecked());
}

// Shows position and length while a song plays. When the song has ended or was stopped, it clears
// the text and stops its own timer, so no other code has to.
void TMainForm::SongTimeTick()
{
    if (!m_music->Playing()) {
        SongTime->clear();
        SongTimer->stop();
        return;
    }
    SongTime->setText(QStringLiteral("%1 / %2").arg(QString::fromStdString(m_music->PositionText()),
                                                    QString::fromStdString(m_music->LengthText())));
}

void TMainForm::MakeExeClick()
{
    if (TheStrings->count() == 0) {
        m_dialogs.message(this, QStringLiteral("You have no strings to display!"));
        return;
    }
    MakeGreeting();
}

// Collects the window's state in one value that making, previewing, opening and the video all work
// from. Texts go over as UTF-8. The song is only a file name here; the full path travels
// separately as m_songPath.
GreetingSettings TMainForm::currentSettings() const
{
    GreetingSettings settings;
    settings.fontName = FName->text().toStdString();
    settings.fontSize = TexSize->value();
    settings.bold = BoldBox->isChecked();
    settings.fontColor = toScriptColor(TexColor->color());
    settings.timer = StringSpeed->value();
    settings.songName = SongEdit->text().toStdString();
    settings.repeat = RepeatSong->isChecked();
    for (int i = 0; i < TheStrings->count(); ++i)
        settings.lines.push_back(TheStrings->item(i)->text().toStdString());
    return settings;
}

// The check that "Make Message" and "Preview" share. It tells the reason itself, so a caller just
// returns on false.
bool TMainForm::mayMakeGreeting(const GreetingSettings& settings)
{
    if (const std::optional<QString> refusal = greetingRefusal(m_sourceFolder, settings)) {
        m_dialogs.message(this, *refusal);
        return false;
    }
    return true;
}

// For single files that failed while the greeting as a whole went through; an empty list says
// nothing. The arg() with two texts fills both places in one pass, so a file name with a "%1" in
// it stays as it is.
void TMainForm::tellFailures(const QString& what, const QStringList& failures)
{
    if (!failures.isEmpty())
        m_dialogs.message(this,
                          QStringLiteral("%1, but these files could not be written into "
                                         "its folder:\n\n%2")
                              .arg(what, failures.join(QLatin1Char('\n'))));
}

// Sets the status line to one sentence about the fonts. The text in what has no full stop, as one
// is added here: with Tahoma carried, "The greeting was made" becomes "The greeting was made,
// carrying its font Tahoma." Forbidden fonts come first, and carried ones are then added in a
// sentence of their own.
void TMainForm::tellFonts(const QString& what, const WrittenGreeting& written)
{
    QString text;
    if (!written.forbiddenFonts.isEmpty()) {
        QStringList quoted;
        for (const QString& family : written.forbiddenFonts)
            quoted << QStringLiteral("\"%1\"").arg(family);
        text = QStringLiteral("%1 without the font %2: its licence forbids carrying it, so the "
                              "friend sees a font of their own.")
                   .arg(what, quoted.join(QStringLiteral(", ")));
        if (!written.carriedFonts.isEmpty())
            text += QStringLiteral(" Carried: %1.")
                        .arg(written.carriedFonts.join(QStringLiteral(", ")));
    } else if (!written.carriedFonts.isEmpty()) {
        text = QStringLiteral("%1, carrying its font%2 %3.")
                   .arg(what, written.carriedFonts.size() > 1 ? QStringLiteral("s") : QString(),
                        written.carriedFonts.join(QStringLiteral(", ")));
    } else {
        text = what + QLatin1Char('.');
    }
    StatusLine->setStatus(text);
}

// Adds the advice behind the present status instead of replacing it. After a make it follows the
// sentence of tellFonts(), so that call has to come first; packing and video empty the status
// beforehand to show the advice alone.
void TMainForm::tellSending(const QString& advice)
{
    const QString& before = StatusLine->status();
    StatusLine->setStatus(before.isEmpty() ? advice : before + QLatin1Char(' ') + advice);
}

// Takes the settings once at the start, so the check, the question about foreign files and the
// writing all work on the same values. Nothing is written or remembered until the folder is chosen
// and any replacing agreed to.
void TMainForm::MakeGreeting()
{
    const GreetingSettings settings = currentSettings();
    if (!mayMakeGreeting(settings))
        return;
    const std::optional<QString> chosen = m_dialogs.selectFolder(this);
    if (!chosen)
        return;
    // Files of the sender's own are not replaced unasked; an earlier greeting is.
    const QStringList foreign = ReplacedFiles::foreignFiles(*chosen, m_sourceFolder, settings);
    if (!foreign.isEmpty() && !m_dialogs.ask(this, ReplacedFiles::question(*chosen, foreign)))
        return;

    // Remembered before the writing, so that after a failed write "Pack" refuses this folder and
    // doesn't quietly pack an earlier one.
    m_madeFolder = *chosen;
    WrittenGreeting written;
    try {
        written = writeGreeting(*m_script, settings, m_sourceFolder, m_songPath, *chosen);
    } catch (const GreetingWriteError& error) {
        // Told as every error is; "Pack" refuses the folder until a make into it goes through.
        m_madeFailure = QString::fromStdString(error.what());
        PackBtn->setEnabled(true);
        StatusLine->setStatus(error.briefly());
        throw;
    }
    // Reached only when the write went through. m_madeFiles is replaced just below; after a
    // failure it may still list an earlier make, which does no harm because PackBtnClick() checks
    // m_madeFailure first.
    m_madeFailure.clear();
    m_lineHistory->markMade();
    m_madeFiles = written.files;
    PackBtn->setEnabled(true);
    tellFonts(QStringLiteral("The greeting was made"), written);
    tellSending(SendingAdvice::afterMessage(*chosen, written.files));
    if (settings.songName != GreetingFolder::NoSong)
        m_dialogs.openExternally(QUrl::fromLocalFile(*chosen));
    // Told after the status line is set, so that it already holds the result when the message
    // comes up.
    tellFailures(QStringLiteral("The greeting was made"), written.failures);
}

// Empty until the first preview is made.
QString TMainForm::previewFolder() const
{
    return m_preview ? m_preview->folder() : QString();
}

void TMainForm::PreviewBtnClick()
{
    // The greeting plays its own song: the maker's preview of the song ends first.
    m_music->Stop();
    // Refreshes the time at once after the stop, as setSong() does.
    SongTimeTick();
    if (TheStrings->count() == 0) {
        m_dialogs.message(this, QStringLiteral("You have no strings to display!"));
        return;
    }
    const GreetingSettings settings = currentSettings();
    if (!mayMakeGreeting(settings))
        return;

    // The greeting is made as "Make Message" makes it, into a folder of its own; the next
    // preview, or the end of the maker, ends its player and removes it.
    m_preview.reset();
    // The old run is reset first because a plain assignment would build the new PreviewRun before
    // destroying the old one, and both would exist for a moment.
    m_preview = std::make_unique<PreviewRun>();
    const QString path = m_preview->folder();
    // The made folder, file list and failure stay untouched, so "Pack" still means the last real
    // greeting after a preview.
    const WrittenGreeting written =
        writeGreeting(*m_script, settings, m_sourceFolder, m_songPath, path);
    tellFonts(QStringLiteral("The preview was made"), written);
    tellFailures(QStringLiteral("The preview was made"), written.failures);

    const QString player = QString::fromStdString(
        GreetingFolder::join(path.toStdString(), GreetingFolder::playerProgram().target));
    std::unique_ptr<QProcess> started = m_dialogs.startProgram(player, path);
    // Without a process there is nothing to watch. The folder stays with m_preview until the next
    // preview or the end of the window.
    if (!started) {
        m_dialogs.message(this,
                          QStringLiteral("The preview's player %1 could not be started.")
                              .arg(QDir::toNativeSeparators(player)));
        return;
    }
    // The process is moved into the run, which holds the folder it plays from, so both end
    // together.
    m_preview->watch(std::move(started));
}

void TMainForm::PackBtnClick()
{
    if (m_madeFolder.isEmpty())
        return;
    // The last make into this folder broke off, so it may hold half a greeting. The reason kept by
    // MakeGreeting() is told instead.
    if (!m_madeFailure.isEmpty()) {
        m_dialogs.message(this, packRefusal(m_madeFolder, m_madeFailure));
        return;
    }
    try {
        // Packs the files listed by the last make, not whatever lies in the folder. The list of
        // archives must not be empty, since front() below is taken from it. A PackError from any
        // step is told here; other exceptions go on to runReported.
        const QStringList archives = packGreeting(m_madeFolder, m_madeFiles);
        const QString page = writePageBeside(m_sourceFolder, m_madeFolder, m_madeFiles);
        // Emptied first, because tellSending() adds to what stands there.
        StatusLine->setStatus(QString());
        tellSending(SendingAdvice::afterPack(page, archives));
        // The folder that holds the two archives, ready to be attached to a message.
        m_dialogs.openExternally(QUrl::fromLocalFile(QFileInfo(archives.front()).absolutePath()));
    } catch (const PackError& error) {
        m_dialogs.message(this, QString::fromStdString(error.what()));
    }
}

void TMainForm::MakeVideoBtnClick()
{
    const QString video =
        makeVideoCommand(m_dialogs, this, currentSettings(), m_songPath, m_madeFolder);
    // An empty path means no video was made; the status line then keeps its text.
    if (!video.isEmpty()) {
        StatusLine->setStatus(QString());
        tellSending(SendingAdvice::afterVideo(video));
    }
}

void TMainForm::BitBtn8Click()
{
    // main() sets the help box after building the window; until then the button does nothing.
    // exec() returns when the box is closed, and the box is kept for the next time.
    if (m_helpBox)
        m_helpBox->exec();
}

void TMainForm::BitBtn9Click()
{
    m_dialogs.openExternally(QUrl(QString::fromUtf8(MakerLinks::HomePage)));
}

} // namespace kimbo
