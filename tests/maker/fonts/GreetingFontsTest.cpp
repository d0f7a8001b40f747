// The fonts a greeting carries: the faces that draw its lines, cut down to the characters each
// draws, in the order the player tries them; fonts whose licence forbids it stay behind and
// the status line says so; fonts of an earlier make that the new lines don't need go.
#include "FontChain.h"
#include "FontFinder.h"
#include "GreetingFolder.h"
#include "MakerFixture.h"
#include "PrivateFonts.h"
#include "fonts/GreetingFonts.h"
#include "form/StatusPanel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <SDL_ttf.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <set>

using namespace kimbo;
using namespace kimbo::test;

namespace {

const std::string Cjk = "\xE7\x94\x9F\xE6\x97\xA5\xE5\xBF\xAB\xE4\xB9\x90"; // 生日快乐
const std::string CjkFamily = "WenQuanYi Micro Hei";
const std::string Sans = "DejaVu Sans";
const std::string Private(PrivateFonts::Family);
const std::string Locked(PrivateFonts::LockedFamily);

std::string carriedName(std::size_t n)
{
    return std::string(GreetingFolder::CarriedFontNames.at(n));
}

std::set<char32_t> charactersOf(const std::vector<std::string>& lines)
{
    std::set<char32_t> characters;
    for (const std::string& line : lines)
        for (std::size_t at = 0; at < line.size();)
            characters.insert(nextCharacter(line, at));
    return characters;
}

// A carried font file as the player reads it: its family and the characters it has.
class ReadFont
{
public:
    explicit ReadFont(const std::string& path)
        : m_path(path)
    {
        TTF_Init();
        m_ttf = TTF_OpenFont(path.c_str(), 16);
    }
    ~ReadFont()
    {
        if (m_ttf)
            TTF_CloseFont(m_ttf);
        TTF_Quit();
    }
    ReadFont(const ReadFont&) = delete;
    ReadFont& operator=(const ReadFont&) = delete;

    bool readable() const { return m_ttf != nullptr; }
    bool has(char32_t c) const { return m_ttf && TTF_GlyphIsProvided32(m_ttf, Uint32(c)); }
    std::string family() const
    {
        const std::optional<FontFace> face = faceOfFile(m_path);
        return face ? face->family : std::string("<no face>");
    }

private:
    std::string m_path;
    TTF_Font* m_ttf = nullptr;
};

// One greeting's lines and font, and what it must carry.
struct CarryCase
{
    const char* name;
    std::string family;
    std::vector<std::string> lines;
    std::vector<std::string> carried; // the carried files' families, in order
    std::string elsewhere; // characters no carried font may hold
    friend void PrintTo(const CarryCase& c, std::ostream* out) { *out << c.name; }
};

const std::vector<std::string> LatinLines{"Happy birthday!", "Hugs & kisses <3",
                                          "Caf\xC3\xA9 at 8?", "", "  see you soon"};

std::vector<std::string> with(std::vector<std::string> lines, const std::string& more)
{
    lines.push_back(more);
    return lines;
}

const CarryCase kCarryCases[] = {
    {"LatinInAnInstalledFamily", Sans, LatinLines, {Sans}, "QZxj\xE4\xB8\xAD"},
    {"LatinInTheTahomaThatIsNotThere", "Tahoma", LatinLines, {Sans}, "QZxj"},
    {"LatinInAPrivateFamily", Private, LatinLines, {Private}, "QZxj"},
    {"AChineseLineTakesTheFallbackFace",
     Sans,
     with(LatinLines, Cjk),
     {Sans, CjkFamily},
     "QZxj\xE4\xB8\xAD"},
    {"APrivateFamilyWithAChineseLine",
     Private,
     with(LatinLines, Cjk),
     {Private, CjkFamily},
     "QZ\xE4\xB8\xAD"},
    {"OnlyChineseStillCarriesTheFontFirst", Private, {Cjk}, {Private, CjkFamily}, "a"},
};

class CarriedFonts : public ::testing::TestWithParam<CarryCase>
{
protected:
    QTemporaryDir folder;
};

TEST_P(CarriedFonts, HoldTheGlyphsOfEveryLineInTheOrderThePlayerTriesThem)
{
    const CarryCase& c = GetParam();
    LabelFont font;
    font.family = c.family;
    font.setPointSize(14);
    font.bold = true;
    const GreetingFonts fonts = greetingFonts(font, c.lines);
    EXPECT_TRUE(fonts.forbidden.empty());
    ASSERT_EQ(fonts.carried.size(), c.carried.size());

    std::vector<std::unique_ptr<ReadFont>> read;
    for (std::size_t i = 0; i < fonts.carried.size(); ++i) {
        const CarriedFont& carried = fonts.carried[i];
        EXPECT_EQ(carried.name, carriedName(i));
        const std::string path =
            folder.filePath(QString::fromStdString(carried.name)).toStdString();
        std::ofstream(path, std::ios::binary) << carried.bytes;
        read.push_back(std::make_unique<ReadFont>(path));
        ASSERT_TRUE(read.back()->readable()) << carried.name;
        EXPECT_EQ(read.back()->family(), c.carried[i]) << carried.name;
        EXPECT_EQ(carried.family, c.carried[i]);
    }
    // Every character of the lines is in a carried font; a Chinese one in the Chinese face
    // and not in the first, which has none.
    for (const char32_t ch : charactersOf(c.lines)) {
        bool found = false;
        for (const auto& f : read)
            found = found || f->has(ch);
        EXPECT_TRUE(found) << "U+" << std::hex << unsigned(ch);
        if (ch >= 0x4E00 && ch <= 0x9FFF) {
            EXPECT_TRUE(read.back()->has(ch)) << "U+" << std::hex << unsigned(ch);
            EXPECT_FALSE(read.front()->has(ch)) << "U+" << std::hex << unsigned(ch);
        }
    }
    // Cut down: characters of no line are in no carried font.
    for (const char32_t ch : charactersOf({c.elsewhere}))
        for (const auto& f : read)
            EXPECT_FALSE(f->has(ch)) << "U+" << std::hex << unsigned(ch);
}

INSTANTIATE_TEST_SUITE_P(Greetings, CarriedFonts, ::testing::ValuesIn(kCarryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarriedFontSize, ALatinGreetingCarriesAFontUnder100KilobytesOfAMuchLargerFile)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 50; ++i)
        lines.push_back("Line " + std::to_string(i)
                        + ": Happy birthday, Anna! Caf\xC3\xA9 & <cake>");
    LabelFont font;
    font.family = Sans;
    font.setPointSize(11);
    font.bold = true;
    const GreetingFonts fonts = greetingFonts(font, lines);
    ASSERT_EQ(fonts.carried.size(), 1u);
    const auto whole = QFileInfo(QString::fromStdString(findFont(Sans, true).path)).size();
    EXPECT_LT(fonts.carried.front().bytes.size(), 100u * 1024u);
    EXPECT_LT(qint64(fonts.carried.front().bytes.size()) * 4, whole);
}

// A font whose licence forbids embedding (fsType "restricted") stays behind.
TEST(ForbiddenFont, IsNotCarriedAndIsNamed)
{
    LabelFont font;
    font.family = Locked;
    font.setPointSize(14);
    font.bold = true;
    const GreetingFonts latin = greetingFonts(font, LatinLines);
    EXPECT_TRUE(latin.carried.empty());
    EXPECT_EQ(latin.forbidden, std::vector<std::string>{Locked});

    // The Chinese face may travel: it takes the first name, as the first the player tries.
    const GreetingFonts mixed = greetingFonts(font, with(LatinLines, Cjk));
    ASSERT_EQ(mixed.carried.size(), 1u);
    EXPECT_EQ(mixed.carried.front().name, carriedName(0));
    EXPECT_EQ(mixed.carried.front().family, CjkFamily);
    EXPECT_EQ(mixed.forbidden, std::vector<std::string>{Locked});
}

// "Make Message" through the window: the font files in the folder and the status line.
class MakeWithFonts : public MakerFixture
{
protected:
    void chooseFamily(const std::string& family)
    {
        QFont font(QString::fromStdString(family), 14);
        font.setBold(true);
        dialogs.font = FontChoice{font, std::nullopt};
        click("Button1");
    }
    void makeInto(const QString& path)
    {
        dialogs.folder = path;
        click("MakeExe");
    }
    QStringList fontFiles() const
    {
        QStringList names =
            QDir(greeting.path()).entryList({QStringLiteral("kimbo-font*")}, QDir::Files);
        names.sort();
        return names;
    }
    std::string carriedFamily(std::size_t n) const
    {
        return ReadFont(greeting.filePath(QString::fromStdString(carriedName(n))).toStdString())
            .family();
    }
    // The whole status, of which the line may show only the start.
    QString status() const { return control<StatusPanel>("StatusLine")->status(); }

    QTemporaryDir greeting;
};

TEST_F(MakeWithFonts, CarriesThePrivateFontAndTheChineseFaceAndSaysSo)
{
    chooseFamily(Private);
    addLines({"Happy birthday!", QString::fromStdString(Cjk)});
    makeInto(greeting.path());

    EXPECT_EQ(fontFiles(), (QStringList{"kimbo-font-2.ttf", "kimbo-font.ttf"}));
    EXPECT_EQ(carriedFamily(0), Private);
    EXPECT_EQ(carriedFamily(1), CjkFamily);
    EXPECT_TRUE(status().contains(QString::fromStdString(Private))) << status().toStdString();
    EXPECT_TRUE(status().contains(QString::fromStdString(CjkFamily))) << status().toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    // The script names the family as chosen: the carried files change nothing in it.
    QFile script(greeting.filePath(QStringLiteral("kimbo.script")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_TRUE(script.readAll().contains("<Font>KimboPrivate</Font>"));
}

TEST_F(MakeWithFonts, AForbiddenFontIsLeftOutAndTheStatusLineSaysWhy)
{
    chooseFamily(Locked);
    addLines({"Happy birthday!"});
    makeInto(greeting.path());

    EXPECT_TRUE(fontFiles().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(greeting.filePath(QStringLiteral("kimbo.script"))));
    EXPECT_TRUE(status().contains(QStringLiteral("\"Kimbo Locked\""))) << status().toStdString();
    EXPECT_TRUE(status().contains(QStringLiteral("licence"))) << status().toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
}

TEST_F(MakeWithFonts, AMakeReplacesAndRemovesTheFontsOfAnEarlierOne)
{
    chooseFamily(Private);
    addLines({"Happy birthday!", QString::fromStdString(Cjk)});
    makeInto(greeting.path());
    ASSERT_EQ(fontFiles().size(), 2);
    // A font file of the last fixed name, as from a make with many scripts.
    const QString last = greeting.filePath(
        QString::fromStdString(carriedName(GreetingFolder::CarriedFontNames.size() - 1)));
    {
        QFile stale(last);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("an old font");
    }

    // Latin lines in another family: one font, of that family, and nothing else.
    chooseFamily(Sans);
    click("BitBtn7");
    addLines({"Hugs"});
    makeInto(greeting.path());
    EXPECT_EQ(fontFiles(), QStringList{"kimbo-font.ttf"});
    EXPECT_EQ(carriedFamily(0), Sans);

    // A font that may not travel: no font at all is left.
    chooseFamily(Locked);
    makeInto(greeting.path());
    EXPECT_TRUE(fontFiles().isEmpty());
}

} // namespace
