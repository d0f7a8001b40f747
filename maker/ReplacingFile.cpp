// The new file takes a unique name in the target's folder, so the rename that puts it in place
// stays on one file system and replaces the target in one step.
#include "ReplacingFile.h"

#include "GreetingFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace kimbo {

ReplacingFile::ReplacingFile(QString target)
    : m_target(std::move(target))
{
}

ReplacingFile::~ReplacingFile()
{
    if (m_file && !m_committed) {
        m_file->close();
        QFile::remove(m_writing);
    }
}

bool ReplacingFile::open()
{
    const QFileInfo target(m_target);
    QTemporaryFile reserved(target.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    reserved.setAutoRemove(false);
    if (!reserved.open()) {
        m_error = reserved.errorString();
        return false;
    }
    m_writing = reserved.fileName();
    reserved.close();
    m_file = std::make_unique<QFile>(m_writing);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = m_file->errorString();
        return false;
    }
    m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                           | QFileDevice::ReadUser | QFileDevice::WriteUser
                           | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

bool ReplacingFile::commit()
{
    m_file->close();
    if (m_file->error() != QFileDevice::NoError) {
        m_error = m_file->errorString();
        return false;
    }
    // Replaces the target in one step (rename(2), MoveFileEx on Windows), where QFile::rename
    // would refuse to.
    std::error_code error;
    std::filesystem::rename(GreetingFolder::fileSystemPath(m_writing.toStdString()),
                            GreetingFolder::fileSystemPath(m_target.toStdString()), error);
    if (error) {
        m_error = QString::fromStdString(error.message());
        return false;
    }
    m_committed = true;
    return true;
}

} // namespace kimbo
