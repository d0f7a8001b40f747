// Test entry for tests that need Qt's application object (widgets, timers, posted events).
// It is the programs' own application object, so errors escaping event handlers are reported
// the programs' way; the report goes to stderr instead of a modal message box.
#include "KimboApplication.h"

#include <gtest/gtest.h>
#include <iostream>

int main(int argc, char** argv)
{
    KimboApplication app(argc, argv);
    KimboApplication::setReporter(
        [](const QString& message) { std::cerr << "reported: " << message.toStdString() << '\n'; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
