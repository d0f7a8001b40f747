// Small file and process helpers the maker's tests share.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace kimbo::test {

// The whole file, or "<unreadable>".
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A name of the greeting folder's file table as Qt text.
inline QString shipped(const std::string& name)
{
    return QString::fromStdString(name);
}

// Standard output of a finished command; empty when it did not finish within 20 s.
inline QString output(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment =
                          QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return process.waitForFinished(20000) ? QString::fromLocal8Bit(process.readAllStandardOutput())
                                          : QString();
}

} // namespace kimbo::test
