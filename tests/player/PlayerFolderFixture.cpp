// A greeting folder on disk, the player's window started against it, and fakes of its platform.
#include "PlayerFolderFixture.h"

#include "KimboApplication.h"
#include "TestSongs.h"

#include <QFile>
#include <iostream>

std::string setupOf(const std::string& font, int size, const std::string& bold,
                    const std::string& color, int timer, const std::string& song,
                    const std::string& repeat)
{
    return "<Font>" + font + "</Font><FontSize>" + std::to_string(size) + "</FontSize><Bold>"
        + bold + "</Bold><FontColor>" + color + "</FontColor><Timer>" + std::to_string(timer)
        + "</Timer><Song>" + song + "</Song><Repeat>" + repeat + "</Repeat>";
}

std::string scriptOf(const std::optional<std::string>& setup,
                     const std::optional<std::string>& strings, const std::string& root)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<" + root + ">\r\n";
    if (setup)
        text += "  <setup>" + *setup + "</setup>\r\n";
    if (strings)
        text += "  <strings>" + *strings + "</strings>\r\n";
    return text + "</" + root + ">\r\n";
}

std::string stringsOf(const QStringList& lines)
{
    std::string text;
    for (int i = 0; i < lines.size(); ++i) {
        const std::string name = "line" + std::to_string(i);
        text += "<" + name + ">" + lines[i].toStdString() + "</" + name + ">";
    }
    return text;
}

void PlayerFolderTest::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    KimboApplication::setReporter([this](const QString& message) { reported << message; });
}

void PlayerFolderTest::TearDown()
{
    form.reset();
    KimboApplication::setReporter([](const QString& message) {
        std::cerr << "reported: " << message.toStdString() << '\n';
    });
}

std::string PlayerFolderTest::path(const std::string& name) const
{
    return QDir(folder.path()).filePath(QString::fromStdString(name)).toStdString();
}

void PlayerFolderTest::writeFile(const std::string& name, const std::string& bytes) const
{
    kimbo::test::WriteFileBytes(path(name), bytes);
}

void PlayerFolderTest::writeSong(const std::string& name) const
{
    kimbo::test::WriteTestSong(path(name), 2, 44100, 1.0);
}

TMainForm& PlayerFolderTest::start()
{
    form = std::make_unique<TMainForm>(folder.path(), TMainForm::Platform{dialogs, sound});
    return *form;
}
