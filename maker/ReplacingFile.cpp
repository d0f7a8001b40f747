// The new file takes a unique name in the target's folder, so the rename that puts it in place
// stays on one file system and replaces the target in one step.
#include "ReplacingFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    // rename(2) replaces the target in one step, where QFile::rename would refuse to.
    if (std::rename(QFile::encodeName(m_writing).constData(),
                    QFile::encodeName(m_target).constData())
        != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_committed = true;
    return true;
}

} // namespace kimbo
