// A test that starts the built player on the X display, on top of a fixture `Base` whose
// sourceFolder() holds the player: skipped without a display, failed without the player, and
// the player ended with the test.
#pragma once

#include "PlayerProcess.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace kimbo::test {

template <class Base> class PlayerProcessFixture : public Base
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (make test runs the tests under xvfb-run)";
        // Without the player there is nothing to test end to end: that is a failure, not a
        // reason to pass quietly.
        ASSERT_TRUE(QFileInfo(this->sourceFolder() + QStringLiteral("/KimboApp")).isExecutable())
            << "no player KimboApp in " << this->sourceFolder().toStdString();
        Base::SetUp();
    }

    QTemporaryDir greeting;
    QTemporaryDir elsewhere;
    // Declared last, so the player ends before the folders it runs in go.
    PlayerProcess player;
};

} // namespace kimbo::test
