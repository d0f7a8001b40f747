// Small file and process helpers the maker's tests share.
#pragma once

#include "CommandOutput.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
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

// One row per archive and a desktop tool that unpacks it.
struct UnpackCase
{
    const char* name;
    const char* archive; // the archive's name ending
    const char* program;
    QStringList arguments; // %A is the archive, %D the folder it unpacks into

    // The tool's arguments for `archivePath` unpacked into `folder`.
    QStringList argumentsFor(const QString& archivePath, const QString& folder) const
    {
        QStringList result;
        for (const QString& argument : arguments)
            result << (argument == "%A" ? archivePath : argument == "%D" ? folder : argument);
        return result;
    }
    friend void PrintTo(const UnpackCase& c, std::ostream* out) { *out << c.name; }
};

} // namespace kimbo::test
