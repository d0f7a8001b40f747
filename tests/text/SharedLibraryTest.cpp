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
        const std::string message =
            failureOf([&] { SharedLibrary("libkimbo-missing.so.0", place); });
        EXPECT_NE(message.find("libkimbo-missing.so.0"), std::string::npos) << message;
    }
}

TEST(SharedLibrary, AMissingFunctionIsNamed)
{
    const SharedLibrary fontEngine("libSDL2_ttf-2.0.so.0", SharedLibrary::Place::Carried);
    void (*function)() = nullptr;
    const std::string message = failureOf([&] { fontEngine.resolve(function, "TTF_NoSuchThing"); });
    EXPECT_EQ(message, "libSDL2_ttf-2.0.so.0 lacks TTF_NoSuchThing");
    EXPECT_EQ(function, nullptr);
}

TEST(FontEngine, EveryFunctionIsThere)
{
    const kimbo::FontEngine& engine = kimbo::fontEngine();
#define KIMBO_EXPECT_FUNCTION(name) EXPECT_NE(engine.name, nullptr) << #name;
    KIMBO_FONT_ENGINE_FUNCTIONS(KIMBO_EXPECT_FUNCTION)
#undef KIMBO_EXPECT_FUNCTION
    ASSERT_EQ(engine.Init(), 0);
    engine.Quit();
}
