// A greeting folder on disk, the player's window started against it, and fakes of its platform.
#pragma once

#include "FakeWaveOutBackend.h"
#include "PlayerDialogs.h"
#include "main_form.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

// Records every message box the window asks for.
class FakePlayerDialogs : public kimbo::PlayerDialogs
{
public:
    struct Shown
    {
        QString caption;
        QString text;
    };
    void showError(QWidget*, const QString& caption, const QString& text) override
    {
        shown.push_back({caption, text});
    }
    std::vector<Shown> shown;
};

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
std::string stringsOf(const QStringList& lines);

class PlayerFolderTest : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const;
    void writeFile(const std::string& name, const std::string& bytes) const;
    void writeScript(const std::string& text) const { writeFile("kimbo.script", text); }
    // A one-second stereo song in the folder.
    void writeSong(const std::string& name) const;
    // Creates the window against the folder, as the program does.
    TMainForm& start();

    template<typename T> T* control(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }

    QTemporaryDir folder;
    std::shared_ptr<FakePlayerDialogs> dialogs = std::make_shared<FakePlayerDialogs>();
    std::shared_ptr<FakeWaveOutBackend> sound = std::make_shared<FakeWaveOutBackend>();
    QStringList reported;
    std::unique_ptr<TMainForm> form;
};
