// The player's one window: start-up, the script's settings, the line sequence, the music.
#include "main_form.h"

#include "ClickArea.h"
#include "GreetingFolder.h"
#include "KimboApplication.h"
#include "LabelColor.h"
#include "QtPlayerDialogs.h"
#include "ScriptDocument.h"
#include "SkinShape.h"
#include "SpriteAnimation.h"
#include "ZaveMusic.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <array>
#include <future>
#include <stdexcept>
#include <utility>

using namespace kimbo;

namespace {

// The window as designed, before start-up replaces its frame, size and shape.
constexpr QSize DesignClientSize(383, 289);
constexpr int DesignTimerInterval = 1500;
constexpr int HugFrameCount = 3;

// A picture carried inside the program. Naming the format spares probing every image plugin.
QImage picture(const char* name)
{
    return QImage(QStringLiteral(":/kimbo/player/") + QLatin1String(name), "PNG");
}

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A song name that names a file directly in the greeting folder: no folder part, not a
// folder itself. The greeting comes from someone else and must not lead the player elsewhere.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".."
        && GreetingFolder::fileNamePart(name) == name;
}

// A regular file that really lies in the greeting folder: a link that leads out of the folder
// is not one of the greeting's files, and the player opens nothing outside its folder.
bool isFileOfFolder(const std::string& path, const QString& folder)
{
    const QFileInfo info(fromUtf8(path));
    return info.isFile()
        && QFileInfo(info.canonicalFilePath()).absolutePath() == QDir(folder).canonicalPath();
}

} // namespace

TMainForm::TMainForm(const QString& greetingFolder, Platform platform, QWidget* parent)
    : QWidget(parent)
    , m_folder(greetingFolder)
    , m_platform(std::move(platform))
{
    if (!m_platform.dialogs)
        m_platform.dialogs = std::make_shared<QtPlayerDialogs>();
    // The sprite sheets decode on threads of their own while the window is being built; the
    // hug sheet is taken over at its start-up step.
    auto bearSheet = std::async(std::launch::async, [] { return picture("bear.png"); });
    m_hugDecoding = std::async(std::launch::async, [] { return picture("KimboHug.png"); });
    createControls(bearSheet.get());
    FormCreate();
}

TMainForm::~TMainForm()
{
    FormDestroy();
}

// The controls as designed, bottom to top in drawing order.
void TMainForm::createControls(QImage bearSheet)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("MainForm"));
    resize(DesignClientSize);

    m_skinPicture = picture("skin.png");
    Skin = new QLabel(this);
    Skin->setObjectName(QStringLiteral("Skin"));
    Skin->setPixmap(QPixmap::fromImage(m_skinPicture));
    Skin->move(0, 0);
    Skin->adjustSize();

    ExitImg = new ClickArea(this);
    ExitImg->setObjectName(QStringLiteral("ExitImg"));
    ExitImg->setGeometry(312, 160, 34, 34);
    ExitImg->setToolTip(QStringLiteral("Exit"));
    connect(ExitImg, &ClickArea::clicked, this, &TMainForm::ExitImgClick);

    SndImg = new ClickArea(this);
    SndImg->setObjectName(QStringLiteral("SndImg"));
    SndImg->setGeometry(306, 40, 48, 98);
    SndImg->setToolTip(QStringLiteral("Turn Off Sound"));
    connect(SndImg, &ClickArea::clicked, this, &TMainForm::SndImgClick);

    Sprites = new SpriteAnimation(this);
    Sprites->setObjectName(QStringLiteral("Sprites"));
    Sprites->setGeometry(8, 16, 300, 225);
    Sprites->setSprite(std::move(bearSheet));
    Sprites->setSpriteCount(5);
    Sprites->setAnimPosition(1);
    Sprites->setAnimSpeed(200);
    Sprites->setAnimRepeat(0);
    Sprites->setCenter(true);
    Sprites->setProportional(true);
    Sprites->setStretch(false);
    Sprites->setAnimated(true);

    LoveText = new QLabel(this);
    LoveText->setObjectName(QStringLiteral("LoveText"));
    LoveText->setTextFormat(Qt::PlainText);
    LoveText->setWordWrap(false);
    LoveText->move(32, 232);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(15);
    font.setBold(true);
    LoveText->setFont(font);
    QPalette palette = LoveText->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    LoveText->setPalette(palette);
    showLine(QString());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timeline is kept to the millisecond.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(DesignTimerInterval);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMainForm::FormCreate()
{
    m_scriptDoc = std::make_unique<ScriptDocument>();
    const std::string scriptPath =
        GreetingFolder::join(m_folder.toStdString(), GreetingFolder::ScriptFileName);
    if (!isFileOfFolder(scriptPath, m_folder)) {
        showMissingScript();
        return;
    }
    // Each step runs only when every one before it ran through; the first error is reported.
    const std::array steps = {
        &TMainForm::loadScript, &TMainForm::setFrame,   &TMainForm::makeSkinTransparent,
        &TMainForm::setShape,   &TMainForm::resetLines, &TMainForm::ReadScript,
        &TMainForm::startMusic, &TMainForm::prepareHugSheet,
    };
    m_creating = true;
    for (const auto step : steps) {
        if (!runReported([this, step] { (this->*step)(); }))
            break;
    }
    m_creating = false;
}

void TMainForm::showMissingScript()
{
    const QString text = QStringLiteral("Can't find a main script \"")
        + fromUtf8(std::string(GreetingFolder::ScriptFileName))
        + QStringLiteral("\" ! \rTry to reinstall/unpack the greeting again.");
    m_platform.dialogs->showError(this, QStringLiteral("Ooops!"), text);
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TMainForm::loadScript()
{
    m_scriptDoc->load(GreetingFolder::join(m_folder.toStdString(), GreetingFolder::ScriptFileName));
}

void TMainForm::setFrame()
{
    setWindowFlag(Qt::FramelessWindowHint);
    resize(Skin->size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMainForm::makeSkinTransparent()
{
    // The skin is changed in place, and the first picture goes before the second is made.
    m_skinPicture = withTransparentColor(std::move(m_skinPicture), SkinTransparentColor);
    Skin->clear();
    Skin->setPixmap(QPixmap::fromImage(m_skinPicture));
    // The bear is drawn over the skin's pixels beneath it (shared with the skin control, not
    // copied): each new frame is then one plain copy, and the skin control is not drawn again
    // under it.
    Sprites->setBackdrop(Skin->pixmap().toImage(), Sprites->geometry());
}

void TMainForm::setShape()
{
    // Outside the outline nothing is painted either: compositors that ignore the mask show
    // the window's transparent pixels as the desktop behind it.
    setAttribute(Qt::WA_TranslucentBackground);
    setMask(regionFromBitmap(m_skinPicture, keyColorOf(m_skinPicture), SkinTolerance));
    update();
    // The shape is made once; from now on only the skin control's own copy is drawn.
    m_skinPicture = QImage();
}

void TMainForm::resetLines()
{
    m_lines.clear();
    m_lineIndex = -1;
}

void TMainForm::ReadScript()
{
    const ScriptElement& root = m_scriptDoc->root();
    m_setupElem = root.findChild("setup");
    m_stringsElem = root.findChild("strings");
    if (!m_setupElem)
        return;
    readSetup();
    if (!m_stringsElem)
        return;
    for (std::size_t i = 0; i < m_stringsElem->childCount(); ++i)
        m_lines.append(fromUtf8(m_stringsElem->childAt(i).value()));
    // An interval that is not positive never ticks.
    if (Timer1->interval() > 0)
        Timer1->start();
}

// Applies each value of `setup` at once, in the script's order; a missing one keeps the
// design value.
void TMainForm::readSetup()
{
    if (const ScriptElement* e = m_setupElem->findChild("Timer"))
        Timer1->setInterval(static_cast<std::int32_t>(e->asInteger()));
    if (const ScriptElement* e = m_setupElem->findChild("Song"))
        m_songName = e->value();
    QFont font = LoveText->font();
    if (const ScriptElement* e = m_setupElem->findChild("Font")) {
        font.setFamily(fromUtf8(e->value()));
        LoveText->setFont(font);
    }
    if (const ScriptElement* e = m_setupElem->findChild("FontSize")) {
        const auto size = static_cast<std::int32_t>(e->asInteger());
        if (size > 0) {
            font.setPointSize(size);
            LoveText->setFont(font);
        }
    }
    if (const ScriptElement* e = m_setupElem->findChild("FontColor")) {
        QPalette palette = LoveText->palette();
        const QColor current = palette.color(QPalette::WindowText);
        palette.setColor(QPalette::WindowText,
                         labelColor(colorFromText(e->value()), palette, current));
        LoveText->setPalette(palette);
    }
    if (const ScriptElement* e = m_setupElem->findChild("Bold")) {
        const bool bold = e->asBoolean();
        font.setBold(bold);
        if (!bold) {
            font.setItalic(false);
            font.setUnderline(false);
            font.setStrikeOut(false);
        }
        LoveText->setFont(font);
    }
    if (const ScriptElement* e = m_setupElem->findChild("Repeat"))
        m_songRepeat = e->asBoolean();
    showLine(LoveText->text());
}

void TMainForm::startMusic()
{
    m_music = m_platform.sound ? std::make_unique<TZaveMusicPlayer>(this, m_platform.sound)
                               : std::make_unique<TZaveMusicPlayer>(this);
    if (isPlainFileName(m_songName)) {
        const std::string songPath = GreetingFolder::join(m_folder.toStdString(), m_songName);
        // A song that cannot be started is reported, and the greeting goes on without music.
        if (isFileOfFolder(songPath, m_folder))
            runReported([this, &songPath] { m_music->Play(songPath); });
    }
    m_music->setLoop(m_songRepeat);
}

void TMainForm::prepareHugSheet()
{
    // Taken already when the last line's tick came while start-up waited on a report.
    if (!m_hugDecoding.valid())
        return;
    QImage sheet = m_hugDecoding.get();
    if (sheet.isNull())
        throw std::runtime_error("Resource KimboHug not found");
    // Converted in place: the decoded pixels are not held twice.
    sheet.convertTo(QImage::Format_ARGB32_Premultiplied);
    m_hugSheet = std::move(sheet);
}

void TMainForm::Timer1Timer()
{
    const int count = m_stringsElem ? int(m_stringsElem->childCount()) : 0;
    if (m_lineIndex <= count - 2) {
        ++m_lineIndex;
        showLine(m_lines.at(m_lineIndex));
        return;
    }
    // The last line stays; one tick after it the bear hugs, and no tick comes again.
    showLine(count > 0 ? m_lines.at(count - 1) : QString());
    // A report box during start-up (the song's error) runs the event loop, and the lines run on
    // under it: the hug sheet is then prepared at this tick rather than lost.
    if (m_creating)
        runReported([this] { prepareHugSheet(); });
    if (!m_hugSheet.isNull()) {
        Sprites->setSpriteCount(HugFrameCount);
        Sprites->setSprite(m_hugSheet);
    }
    Timer1->stop();
}

// The label sizes itself to its text. An empty one takes no room, so nothing measures text
// (and loads the fonts) before the first line is due.
void TMainForm::showLine(const QString& text)
{
    LoveText->setText(text);
    if (text.isEmpty())
        LoveText->resize(0, 0);
    else
        LoveText->adjustSize();
}

void TMainForm::SndImgClick()
{
    if (m_music && m_music->Playing())
        m_music->TogglePause();
}

void TMainForm::ExitImgClick()
{
    close();
}

void TMainForm::FormDestroy()
{
    m_music.reset();
}
