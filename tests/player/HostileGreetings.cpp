// Greeting folders made to hurt the player, each with what the player can still show of it.
#include "HostileGreetings.h"

#include "TestSongs.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using kimbo::test::WriteFileBytes;
using kimbo::test::WriteTestSong;

void HostileFolders::write(const std::string& name, const std::string& bytes) const
{
    WriteFileBytes(in(name), bytes);
}

// Both arguments go between the tags unescaped, so a caller can pass elements and character
// references such as `&#10;` as they are, and must itself keep the XML well formed. The XML
// declaration names ISO-8859-1 as the encoding.
void HostileFolders::script(const std::string& setup, const std::string& strings) const
{
    write("kimbo.script",
          "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<KimboApp>\r\n<setup>" + setup
              + "</setup>\r\n<strings>" + strings + "</strings>\r\n</KimboApp>\r\n");
}

void HostileFolders::song(const std::string& name) const
{
    WriteTestSong(in(name), 2, 44100, 1.0);
}

// The target is stored as given and need not exist. A relative one is resolved from the link's own
// folder, so `real.ogg` stays inside the greeting. An existing `name` makes `symlink` fail, and
// with it the greeting.
void HostileFolders::link(const std::string& name, const std::string& target) const
{
    if (symlink(target.c_str(), in(name).c_str()) != 0)
        throw std::runtime_error("cannot link " + name);
}

// Opening a FIFO for reading in the ordinary blocking way waits until a writer comes, and no
// writer is started here.
void HostileFolders::fifo(const std::string& name) const
{
    if (mkfifo(in(name).c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the FIFO " + name);
}

void HostileFolders::sparse(const std::string& name, long long size,
                            const std::string& end) const
{
    // The file must already exist, since `resize_file` throws on a missing one. Cutting it to
    // nothing first leaves no old bytes in the part that must read as NUL.
    std::filesystem::resize_file(in(name), 0);
    // Opening for both input and output neither creates nor truncates the file.
    std::fstream file(in(name), std::ios::in | std::ios::out | std::ios::binary);
    // With a size of 100 and an end of 30 bytes, writing starts at offset 70 and the file ends at
    // exactly 100. A size smaller than the end gives a negative offset; the seek then fails, the
    // write does nothing and the check below throws.
    file.seekp(size - static_cast<long long>(end.size()));
    file.write(end.data(), static_cast<std::streamsize>(end.size()));
    if (!file)
        throw std::runtime_error("cannot write the sparse file " + name);
}

void sparseScript(const HostileFolders& folders, long long size)
{
    // Creates the file that `sparse` needs to find.
    folders.write("kimbo.script", "");
    folders.sparse("kimbo.script", size,
                   "<KimboApp><setup>" + hostileSetup() + "</setup><strings>" + twoLines()
                       + "</strings></KimboApp>");
}

std::string hostileSetup(const std::string& song, const std::string& timer,
                         const std::string& fontSize, const std::string& color)
{
    return "<Timer>" + timer + "</Timer><Song>" + song + "</Song><Font>DejaVu Sans</Font><FontSize>"
        + fontSize + "</FontSize><FontColor>" + color
        + "</FontColor><Bold>-1</Bold><Repeat>-1</Repeat>";
}

std::string twoLines()
{
    return "<l0>Happy birthday!</l0><l1>Hugs</l1>";
}

// Song and script are good on purpose: a player that followed a link or path out of its folder
// would get lines or sound from them, and so differ from the expected result instead of failing
// the same way.
void makeOutside(const HostileFolders& folders)
{
    WriteTestSong(folders.outside + "/song.ogg", 2, 44100, 1.0);
    WriteFileBytes(folders.outside + "/kimbo.script",
                   "<KimboApp><setup>" + hostileSetup() + "</setup><strings>" + twoLines()
                       + "</strings></KimboApp>");
}

namespace {

// A greeting whose song is `song` and whose folder is then finished by `more`.
HostileGreeting withSong(const std::string& name, const std::string& song,
                         std::function<void(const HostileFolders&)> more, bool playing = false,
                         int reports = 0)
{
    // The lambda keeps its own copies of `song` and `more`, because it runs long after this call
    // has returned. Two lines are expected whatever happens to the song.
    return {name,
            [song, more](const HostileFolders& f) {
                // The script is written before `more` runs, so `more` finds it in place and could
                // still replace it.
                f.script(hostileSetup(song), twoLines());
                more(f);
            },
            2,
            playing,
            false,
            reports};
}

// A greeting with these settings and the two lines; a setting that is reported ends the
// reading before the lines.
HostileGreeting withSetup(const std::string& name, const std::string& setup, int reports = 0)
{
    return {name,
            [setup](const HostileFolders& f) { f.script(setup, twoLines()); },
            reports > 0 ? 0 : 2,
            false,
            false,
            reports};
}

// `greeting`, tried in the real program too.
HostileGreeting alsoInTheProgram(HostileGreeting greeting)
{
    // The parameter is a copy, so marking it leaves the caller's greeting as it was.
    greeting.inTheProgram = true;
    return greeting;
}

// For songs where the name in the script is the whole trial and no file has to be made.
void nothing(const HostileFolders&)
{
}

std::string manyLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<l>line " + std::to_string(i) + "</l>";
    return text;
}

} // namespace

const std::vector<HostileGreeting>& hostileGreetings()
{
    // Built once, at the first call; the folders are filled only when a greeting's `make` is run.
    // The values after `make` are, in order, lines, playing, missingScript, reports and
    // inTheProgram, and those left out keep their defaults: `0, false, true` expects no lines, no
    // song and a missing script. Names also become test names, so they must be unique and hold
    // only letters, digits and underscores.
    static const std::vector<HostileGreeting> all = {
        // Scripts.
        {"LinesByTheHundredThousand",
         [](const HostileFolders& f) { f.script(hostileSetup("", "1"), manyLines(100000)); },
         100000},
        alsoInTheProgram({"LineOfAMegabyte",
                          [](const HostileFolders& f) {
                              // 1,048,576 letters without a space, so there is no word boundary to
                              // break the line at.
                              f.script(hostileSetup(""),
                                       "<l>" + std::string(1 << 20, 'W') + "</l>");
                          },
                          1}),
        // A line longer than any window shows, of characters of two and three bytes, in a
        // script just within the size a script may have.
        {"LineOfFourMegabytes",
         [](const HostileFolders& f) {
             std::string line;
             // Each pass adds five bytes, so the loop ends after 800,000 passes at exactly
             // 4,000,000 bytes, with no character cut in half.
             while (line.size() < 4000000)
                 line += "\xC3\xA9\xE2\x82\xAC"; // é€
             // The short second line shows that reading goes on past the huge one.
             f.script(hostileSetup(""), "<l>" + line + "</l><l>after</l>");
         },
         2},
        // A gigabyte of NUL bytes before a good script, 328 bytes packed: refused unread.
        {"ScriptOfAGigabyteOfHole",
         [](const HostileFolders& f) { sparseScript(f, 1LL << 30); }, 0, false, false, 1},
        {"EmptyScript", [](const HostileFolders& f) { f.write("kimbo.script", ""); }, 0},
        {"ScriptIsAFifo", [](const HostileFolders& f) { f.fifo("kimbo.script"); }, 0, false, true},
        {"ScriptIsADevice", [](const HostileFolders& f) { f.link("kimbo.script", "/dev/zero"); }, 0,
         false, true},
        {"ScriptLinksOutOfTheFolder",
         [](const HostileFolders& f) { f.link("kimbo.script", f.outside + "/kimbo.script"); }, 0,
         false, true},
        alsoInTheProgram(withSetup("LargestFontSize", hostileSetup("", "1500", "2147483647"))),
        withSetup("SmallestFontSize", hostileSetup("", "1500", "-2147483648")),
        withSetup("FontSizeBeyond32Bits", hostileSetup("", "1500", "1099511627790")),
        withSetup("TimerOfOneMillisecond", hostileSetup("", "1")),
        withSetup("LargestTimer", hostileSetup("", "2147483647")),
        withSetup("NegativeTimer", hostileSetup("", "-1")),
        withSetup("TimerBeyond32Bits", hostileSetup("", "$FFFFFFFFFFFF")),
        withSetup("TimerThatIsNoNumber", hostileSetup("", "soon")),
        withSetup("ColourByName", hostileSetup("", "1500", "14", "clFuchsia")),
        withSetup("ColourOfTheSystem", hostileSetup("", "1500", "14", "clBtnFace")),
        withSetup("ColourOfTheTheme", hostileSetup("", "1500", "14", "clHighlightText")),
        withSetup("ColourNone", hostileSetup("", "1500", "14", "clNone")),
        withSetup("ColourDefault", hostileSetup("", "1500", "14", "clDefault")),
        withSetup("ColourInHex", hostileSetup("", "1500", "14", "$00FF8000")),
        withSetup("ColourInDecimal", hostileSetup("", "1500", "14", "16711935")),
        withSetup("ColourOfAllBits", hostileSetup("", "1500", "14", "$FFFFFFFF")),
        withSetup("ColourThatIsNoColour", hostileSetup("", "1500", "14", "clPlaid"), 1),
        {"FontThatNoFamilyHas",
         [](const HostileFolders& f) {
             std::string setup = hostileSetup("");
             // 11 is the length of `DejaVu Sans`. If `hostileSetup` names another font, `find`
             // returns `npos` and `replace` throws, so the two must change together.
             setup.replace(setup.find("DejaVu Sans"), 11, "No Such Family Anywhere");
             f.script(setup, twoLines());
         }},
        {"LinesWithLineBreaks",
         [](const HostileFolders& f) {
             // Written as references because an XML parser turns a raw CR LF into a single LF,
             // while references keep each character. The breaks must not add to the count: two
             // elements, two lines.
             f.script(hostileSetup(""), "<l>one&#10;two&#13;three</l><l>&#13;&#10;&#13;&#10;</l>");
         }},
        {"LinesOfBrokenCharacters",
         [](const HostileFolders& f) {
             // The references are well-formed XML, but their values taken as bytes are broken
             // UTF-8: FF never occurs in it, C3 lacks a second byte, E2 82 a third and F0 9F 90 a
             // fourth.
             f.script(hostileSetup(""), "<l>&#xFF;&#xC3;&#xE2;&#x82;</l><l>&#xF0;&#x9F;&#x90;</l>");
         }},
        // Songs.
        withSong(
            "SongIsGood", "song.ogg", [](const HostileFolders& f) { f.song("song.ogg"); }, true),
        withSong("SongIsMissing", "song.ogg", nothing),
        withSong("SongIsEmpty", "song.ogg",
                 [](const HostileFolders& f) { f.write("song.ogg", ""); }),
        withSong("SongIsNotVorbis", "song.ogg",
                 [](const HostileFolders& f) { f.write("song.ogg", std::string(70000, 'x')); }),
        withSong("SongIsAFolder", "song.ogg",
                 [](const HostileFolders& f) { mkdir(f.in("song.ogg").c_str(), 0700); }),
        alsoInTheProgram(withSong("SongIsAFifo", "song.ogg",
                                  [](const HostileFolders& f) { f.fifo("song.ogg"); })),
        withSong("SongNamesDevZero", "/dev/zero", nothing),
        alsoInTheProgram(
            withSong("SongLinksToDevZero", "song.ogg",
                     [](const HostileFolders& f) { f.link("song.ogg", "/dev/zero"); })),
        withSong("SongLinksToDevRandom", "song.ogg",
                 [](const HostileFolders& f) { f.link("song.ogg", "/dev/random"); }),
        withSong("SongNamesAPathOutside", "../outside/song.ogg", nothing),
        {"SongNamesAnAbsolutePath",
         [](const HostileFolders& f) {
             // The outside folder is known only when the greeting is made, so the path is built
             // here and not through `withSong`, which fixes the song's name when the list is
             // built.
             f.script(hostileSetup(f.outside + "/song.ogg"), twoLines());
         }},
        withSong("SongIsDot", ".", nothing),
        withSong("SongIsDotDot", "..", nothing),
        alsoInTheProgram(
            withSong("SongLinksOutOfTheFolder", "song.ogg",
                     [](const HostileFolders& f) { f.link("song.ogg", f.outside + "/song.ogg"); })),
        withSong(
            "SongLinksToASongInTheFolder", "song.ogg",
            [](const HostileFolders& f) {
                f.song("real.ogg");
                // A link that stays inside the folder is expected to play, so refusing all links
                // would fail this greeting.
                f.link("song.ogg", "real.ogg");
            },
            true),
        alsoInTheProgram(withSong(
            "SongFollowedByAGigabyteOfZeros", "song.ogg",
            [](const HostileFolders& f) {
                f.song("song.ogg");
                const std::string song = f.in("song.ogg");
                // The song must be there first, as its size is the starting point. Growing the
                // file appends zeros: a song of 20,000 bytes would become 1,073,761,824.
                std::filesystem::resize_file(
                    song, std::filesystem::file_size(song) + (std::uintmax_t(1) << 30));
            },
            true)),
        withSong(
            "SongFollowedByNoise", "song.ogg",
            [](const HostileFolders& f) {
                f.song("song.ogg");
                std::string noise(4 << 20, '\0');
                // The fixed seed gives the same noise in every run, so a failure can be repeated.
                unsigned state = 1;
                // Unsigned overflow wraps by definition, which the generator relies on. The top
                // byte is taken because the low bits of such a generator repeat after short
                // periods; with a 32-bit `unsigned`, the first state is 1103527590 and gives byte
                // 65.
                for (char& c : noise)
                    c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
                // `app` keeps the song and puts the noise after it; with `out` alone the song
                // would be truncated away.
                std::ofstream file(f.in("song.ogg"), std::ios::binary | std::ios::app);
                if (!file.write(noise.data(), std::streamsize(noise.size())))
                    throw std::runtime_error("cannot extend the song");
            },
            true),
    };
    return all;
}

std::vector<HostileGreeting> hostileGreetingsForTheProgram()
{
    // Holds copies in the order of the full list, which itself stays unchanged.
    std::vector<HostileGreeting> some;
    for (const HostileGreeting& greeting : hostileGreetings()) {
        if (greeting.inTheProgram)
            some.push_back(greeting);
    }
    return some;
}
