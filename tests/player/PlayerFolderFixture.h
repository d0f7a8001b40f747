// A greeting folder on disk, the player's window started against it offscreen, and fakes of
// its platform.
#pragma once

#include "FakeWaveOutBackend.h"
#include "TemporaryFolder.h"
#include "sdl/EventLoop.h"
#include "sdl/PlayerApplication.h"
#include "window/PlayerDialogs.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Records every message box the window asks for; a report can run something while it is
// "open" (as a modal box runs the event loop).
class FakePlayerDialogs : public kimbo::PlayerDialogs
{
public:
    struct Shown
    {
        std::string caption;
        std::string text;
    };
    void showError(SDL_Window*, const std::string& caption, const std::string& text) override
    {
        shown.push_back({caption, text});
    }
    void reportError(SDL_Window*, const std::string& message) override
    {
        reported.push_back(message);
        if (whileReporting)
            whileReporting();
    }
    std::vector<Shown> shown;
    std::vector<std::string> reported;
    std::function<void()> whileReporting;
};

// All the reports, one a line, for a failure's message.
std::string joined(const std::vector<std::string>& texts);

// The settings a maker writes, as the body of `setup`.
std::string setupOf(const std::string& font = "DejaVu Sans", int size = 14,
                    const std::string& bold = "-1", const std::string& color = "$000080FF",
                    int timer = 2500, const std::string& song = "our song.ogg",
                    const std::string& repeat = "0");
// A script with the given `setup` and `strings` bodies; an empty one is left out.
std::string scriptOf(const std::optional<std::string>& setup,
                     const std::optional<std::string>& strings,
                     const std::string& root = "KimboApp");
// `strings` children from lines, named line0, line1, ...
std::string stringsOf(const std::vector<std::string>& lines);

// Each test runs SDL of its own, on its offscreen video driver (set in CMake).
class PlayerFolderTest : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const { return folder.filePath(name); }
    void writeFile(const std::string& name, const std::string& bytes) const;
    void writeScript(const std::string& text) const { writeFile("kimbo.script", text); }
    // A one-second stereo song in the folder.
    void writeSong(const std::string& name) const;
    // Creates the window against the folder, as the program does, at the given scale.
    TMainForm& start(int scale = 1);
    // Creates the window on the platform's own sound output.
    TMainForm& startWithSystemSound();

    // Handles the window's events until `done` holds; false when it never did. The deadline
    // is generous: it only stops a test that would otherwise hang.
    bool processUntil(const std::function<bool()>& done, int milliseconds = 10000);
    // Handles the events waiting now.
    void processEvents();
    // A left click at the centre of a control, through the event queue.
    void click(const kimbo::Control& control);

    const std::vector<std::string>& reported() const { return dialogs->reported; }

    kimbo::test::TemporaryFolder folder;
    std::shared_ptr<FakePlayerDialogs> dialogs = std::make_shared<FakePlayerDialogs>();
    std::shared_ptr<FakeWaveOutBackend> sound = std::make_shared<FakeWaveOutBackend>();
    std::optional<kimbo::PlayerApplication> app;
    std::unique_ptr<TMainForm> form;
};
