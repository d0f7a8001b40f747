// The maker's application object: reports an error that escapes an event handler.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

class QWidget;

// Qt does not let an exception cross its event loop, so every event is delivered inside a
// try block here. An error that escapes a handler is shown in a message box with its message,
// and the program goes on with the next event.
class KimboApplication : public QApplication
{
public:
    KimboApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the standard report of an unhandled error: a message box carrying the message.
    static void reportError(const std::exception& error);
    static void reportError(const QString& message);

    // Tests replace the message box with a recorder; an empty function restores the box.
    using Reporter = std::function<void(const QString&)>;
    static void setReporter(Reporter reporter);
};

// Runs one step, reporting an error that escapes it the standard way. Returns whether the step
// ran through; callers that run a sequence stop at the first step that did not.
bool runReported(const std::function<void()>& step);
