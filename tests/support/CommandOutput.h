// The standard output of a command a test runs to its end.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kimbo::test {

// Standard output of a finished command; empty when it did not finish within 20 s.
inline QString
output(const QString& program, const QStringList& arguments,
       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return process.waitForFinished(20000) ? QString::fromLocal8Bit(process.readAllStandardOutput())
                                          : QString();
}

} // namespace kimbo::test
