// The maker's application object and the standard report of unhandled errors.
#include "KimboApplication.h"

#include <QMessageBox>

namespace {
// Turns exceptions that escape an event handler or a single step into one report to the user. The
// catch blocks in notify and runReported both end in the text form of reportError, which passes
// the message to the installed reporter or, without one, shows a modal box. That reporter is one
// static shared by the whole process, created on first use.
KimboApplication::Reporter& reporter()
{
    static KimboApplication::Reporter r;
    return r;
}
} // namespace

KimboApplication::KimboApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool KimboApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        reportError(error);
    } catch (...) {
        reportError(QStringLiteral("Unknown error"));
    }
    // Reached only after a report; false tells Qt the event was not handled.
    return false;
}

void KimboApplication::reportError(const std::exception& error)
{
    reportError(QString::fromUtf8(error.what()));
}

void KimboApplication::reportError(const QString& message)
{
    if (reporter()) {
        reporter()(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void KimboApplication::setReporter(Reporter r)
{
    reporter() = std::move(r);
}

bool runReported(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        KimboApplication::reportError(error);
    } catch (...) {
        KimboApplication::reportError(QStringLiteral("Unknown error"));
    }
    return false;
}
