// The preview's folder and player, and what an earlier run left of them.
#include "greeting/PreviewRun.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace kimbo {

namespace {

const QString FolderPattern = QStringLiteral("kimbo-preview-");
// A player asked to end closes its window at once; one that doesn't is made to end.
constexpr int EndingMs = 3000;
// A folder this young may be one that another maker is filling just now.
constexpr qint64 LeftoverAgeSeconds = 60;

// Whether `folder` is the user's own. Windows gives each user a temporary folder of their own.
bool ownedByUser(const QFileInfo& folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return true;
#else
    return folder.ownerId() == ::getuid();
#endif
}

// Whether a running program was started from inside `folder` or works in it.
bool inUse(const QString& folder)
{
    const QString inside = QDir(folder).canonicalPath() + QLatin1Char('/');
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : processes) {
        if (pid.isEmpty() || !pid.front().isDigit())
            continue;
        for (const char* link : {"exe", "cwd"}) {
            const QString target =
                QFileInfo(QStringLiteral("/proc/%1/%2").arg(pid, QLatin1String(link)))
                    .symLinkTarget();
            if (!target.isEmpty() && (target + QLatin1Char('/')).startsWith(inside))
                return true;
        }
    }
    return false;
}

} // namespace

PreviewRun::PreviewRun(QObject* parent)
    : QObject(parent)
    , m_folder(std::make_unique<QTemporaryDir>(
          QDir(QDir::tempPath()).filePath(FolderPattern + QStringLiteral("XXXXXX"))))
{
    if (!m_folder->isValid())
        throw std::runtime_error(
            QStringLiteral("The preview can't be made: no folder for it can be made in %1: %2")
                .arg(QDir::toNativeSeparators(QDir::tempPath()), m_folder->errorString())
                .toStdString());
}

PreviewRun::~PreviewRun()
{
    if (m_player) {
        m_player->disconnect(this);
        if (m_player->state() != QProcess::NotRunning) {
            m_player->terminate();
            if (!m_player->waitForFinished(EndingMs)) {
                m_player->kill();
                m_player->waitForFinished(EndingMs);
            }
        }
    }
    // The folder goes with m_folder, after its player.
}

QString PreviewRun::folder() const
{
    return m_folder->path();
}

void PreviewRun::watch(std::unique_ptr<QProcess> player)
{
    m_player = std::move(player);
    connect(m_player.get(), &QProcess::finished, this, &PreviewRun::playerEnded);
    connect(m_player.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            playerEnded();
    });
    if (m_player->state() == QProcess::NotRunning)
        playerEnded();
}

bool PreviewRun::playerRunning() const
{
    return m_player && m_player->state() != QProcess::NotRunning;
}

void PreviewRun::playerEnded()
{
    m_folder->remove();
}

void PreviewRun::removeLeftovers()
{
    const QDir temporary(QDir::tempPath());
    const QDateTime young = QDateTime::currentDateTime().addSecs(-LeftoverAgeSeconds);
    const QFileInfoList found = temporary.entryInfoList({FolderPattern + QLatin1Char('*')},
                                                        QDir::Dirs | QDir::NoDotAndDotDot
                                                            | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& folder : found) {
        if (!ownedByUser(folder) || folder.lastModified() > young || inUse(folder.filePath()))
            continue;
        QDir(folder.filePath()).removeRecursively();
    }
}

} // namespace kimbo
