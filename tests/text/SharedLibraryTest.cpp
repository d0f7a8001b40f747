// Libraries the player opens when it first needs them: what the friend is told when one is
// missing, and the engine's functions once it is there.
#include "SharedLibrary.h"
#include "FontEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using kimbo::SharedLibrary;

namespace {

// Runs the action and gives back the message of the std::runtime_error it throws, or an empty
// string when it throws nothing; an exception of another type passes through and fails the test.
std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST(SharedLibrary, AMissingLibraryIsNamedInTheLoadersMessage)
{
    for (const SharedLibrary::Place place :
         {SharedLibrary::Place::Carried, SharedLibrary::Place::System}) {
        // The constructor itself has to throw: if it did not, the message would be empty and the
        // search below would give npos.
        const std::string message =
            failureOf([&] { SharedLibrary("libkimbo-missing.so.0", place); });
        EXPECT_NE(message.find("libkimbo-missing.so.0"), std::string::npos) << message;
    }
}

TEST(SharedLibrary, AMissingFunctionIsNamed)
{
    // Opened outside failureOf, so a failure to load is not mistaken for the missing function's
    // message.
    const SharedLibrary fribidi("libfribidi.so.0", SharedLibrary::Place::System);
    void (*function)() = nullptr;
    const std::string message = failureOf([&] { fribidi.resolve(function, "fribidi_no_such_thing"); });
    EXPECT_EQ(message, "libfribidi.so.0 lacks fribidi_no_such_thing");
    EXPECT_EQ(function, nullptr);
}

TEST(FontEngine, EveryFunctionIsThere)
{
    const kimbo::FontEngine& engine = kimbo::fontEngine();
// Carries its own semicolon, since the lists below are expanded without one; #name puts the
// missing function's name in the failure.
#define KIMBO_EXPECT_FUNCTION(name) EXPECT_NE(engine.name, nullptr) << #name;
    KIMBO_FREETYPE_FUNCTIONS(KIMBO_EXPECT_FUNCTION)
    KIMBO_HARFBUZZ_FUNCTIONS(KIMBO_EXPECT_FUNCTION)
    KIMBO_FRIBIDI_FUNCTIONS(KIMBO_EXPECT_FUNCTION)
#undef KIMBO_EXPECT_FUNCTION
    EXPECT_NE(engine.library, nullptr);
}
