// The titles the desktop shows for the maker's window, its help box and its message boxes, read
// back from the X server: exactly the captions the windows set, nothing appended.
#include "FakeMakerDialogs.h"
#include "KimboApplication.h"
#include "MakerIdentity.h"
#include "QtMakerDialogs.h"
#include "help_form.h"
#include "make_form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

using namespace kimbo;
using namespace kimbo::test;

namespace {

constexpr int WaitMs = 10000;

// The window's title as the X server holds it for the desktop (_NET_WM_NAME), or what went
// wrong reading it.
QString titleOnTheDesktop(const QWidget& window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("-notype"),
                 QStringLiteral("_NET_WM_NAME")});
    if (!xprop.waitForFinished(WaitMs))
        return QStringLiteral("<xprop did not finish>");
    // _NET_WM_NAME = "Make your message"
    const QString said = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype open = said.indexOf(QLatin1Char('"'));
    if (open < 0 || !said.endsWith(QLatin1Char('"')) || said.size() - open < 2)
        return QStringLiteral("<xprop said: %1>").arg(said);
    return said.mid(open + 1, said.size() - open - 2);
}

// The title once the window is on the screen and has one.
QString shownTitle(QWidget& window)
{
    if (!QTest::qWaitForWindowExposed(&window, WaitMs))
        return QStringLiteral("<the window was not shown>");
    QString title;
    // Until the X server has a title for it; when it never has, what went wrong is returned.
    static_cast<void>(QTest::qWaitFor(
        [&] { return !(title = titleOnTheDesktop(window)).startsWith('<'); }, WaitMs));
    return title;
}

// Runs `open`, which shows a modal box and returns once it is closed; while the box is up its
// title is read and the box closed.
QString titleOfTheBox(const std::function<void()>& open)
{
    QString title = QStringLiteral("<no box came up>");
    QTimer::singleShot(0, qApp, [&title] {
        QWidget* box = nullptr;
        if (!QTest::qWaitFor([&] { return (box = QApplication::activeModalWidget()) != nullptr; },
                             WaitMs))
            return;
        title = shownTitle(*box);
        box->close();
    });
    open();
    return title;
}

class TitleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (make test runs the tests under xvfb-run)";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        // The application's own report of errors, as the program starts with it.
        KimboApplication::setReporter({});
        setMakerIdentity();
    }
    void TearDown() override
    {
        KimboApplication::setReporter([](const QString& message) {
            std::cerr << "reported: " << message.toStdString() << '\n';
        });
    }

    FakeMakerDialogs dialogs;
};

TEST_F(TitleTest, TheWindowAndTheHelpBoxShowTheirOwnCaptions)
{
    TMainForm form(dialogs, QString());
    form.show();
    EXPECT_EQ(shownTitle(form).toStdString(), "Make your message");

    THelpBox help(dialogs, &form);
    help.show();
    EXPECT_EQ(shownTitle(help).toStdString(), "Help and about...");
}

TEST_F(TitleTest, MessageBoxesAndTheErrorReportCarryTheMakersTitle)
{
    QtMakerDialogs boxes;
    EXPECT_EQ(titleOfTheBox([&] { boxes.message(nullptr, QStringLiteral("Hello")); }).toStdString(),
              "Make a Kimbo Greeting");
    EXPECT_EQ(
        titleOfTheBox([] { KimboApplication::reportError(QStringLiteral("Oh no")); }).toStdString(),
        "Make a Kimbo Greeting");
}

} // namespace
