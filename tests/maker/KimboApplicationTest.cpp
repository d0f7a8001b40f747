// The standard report: an error escaping an event handler is shown and the program goes on.
#include "KimboApplication.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Checks that an exception thrown in an event handler, or in a step given to runReported, becomes
// one reported text instead of ending the program. The fixture collects those texts through the
// application's reporter.
class ReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KimboApplication::setReporter([this](const QString& m) { reported << m; });
    }
    // The reporter holds `this`, so it is cleared before the fixture is destroyed.
    void TearDown() override { KimboApplication::setReporter({}); }
    QStringList reported;
};

} // namespace

TEST_F(ReportTest, ErrorEscapingAHandlerIsReportedAndTheLoopGoesOn)
{
    QObject receiver;
    QEventLoop loop;
    bool laterRan = false;
    QTimer::singleShot(0, &receiver, [] { throw std::runtime_error("Unable to open file \"x\""); });
    QTimer::singleShot(10, &receiver, [&] {
        laterRan = true;
        loop.quit();
    });
    // Ends the loop after five seconds should the 10 ms timer never run; laterRan then fails the
    // test instead of a hang.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();

    EXPECT_TRUE(laterRan);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0], "Unable to open file \"x\"");
}

TEST_F(ReportTest, RunReportedTellsWhetherTheStepRanThrough)
{
    EXPECT_TRUE(runReported([] {}));
    EXPECT_FALSE(runReported([] { throw std::runtime_error("WaveOut device already opened"); }));
    // An int carries no message, hence the fixed text expected below.
    EXPECT_FALSE(runReported([] { throw 42; }));
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported[0], "WaveOut device already opened");
    EXPECT_EQ(reported[1], "Unknown error");
}
