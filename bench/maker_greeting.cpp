// "Make Message" of a short greeting with a song, set against `cp -r` of the folder it makes,
// and "Open greeting..." of a greeting of 1,000 lines, set against reading its script alone.
// Each is timed side by side with its anchor, alternating, in one run.
//
//     build/bench/maker_greeting [rounds]
#include "FakeMakerDialogs.h"
#include "GreetingSettings.h"
#include "ScriptDocument.h"
#include "TestSongs.h"
#include "fonts/FontSubset.h"
#include "fonts/GreetingFonts.h"
#include "greeting/AtomicFileWriter.h"
#include "greeting/FileCopy.h"
#include "greeting/GreetingOpener.h"
#include "greeting/GreetingPage.h"
#include "greeting/GreetingWriter.h"
#include "make_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Times a single call on a steady clock, which changes to the system's time do not disturb.
// Whatever must stay out of a figure has to be done before the call.
double msOf(const std::function<void()>& step)
{
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes a copy to sort, so the caller's times keep their order. The list must not be empty; the
// default five rounds give index 2, and two rounds give the slower one.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A song of about 2.5 MB: a long test song at a high quality.
QString writeSong(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("our song.ogg"));
    kimbo::test::WriteTestSong(path.toStdString(), 2, 44100, 100.0, 0.6f);
    return path;
}

// The song name is the file name writeSong uses, so the settings and the song passed to
// writeGreeting agree. The third line ends in an emoji, four bytes in UTF-8.
kimbo::GreetingSettings fiveLines()
{
    kimbo::GreetingSettings settings{"DejaVu Sans", 14,           true, kimbo::clWhite,
                                     1500,          "our song.ogg", false, {}};
    settings.lines = {"Happy birthday!", "Hugs & kisses", "A big smile for you \xF0\x9F\x98\x80",
                      "See you soon", "Love, Anna"};
    return settings;
}

// Each round makes a greeting and at once copies that same folder, so both figures are taken under
// like conditions and over the same files. The parts of the make are timed afterwards, in loops of
// their own.
void benchMake(const QString& song, int rounds)
{
    const kimbo::GreetingSettings settings = fiveLines();
    kimbo::ScriptDocument script;
    QTemporaryDir work;
    std::vector<double> make, copy;
    kimbo::WrittenGreeting written;
    for (int i = 0; i < rounds; ++i) {
        // A new folder for each round, created before the clock starts, so that no make is timed
        // writing over an earlier one.
        const QString folder = QDir(work.path()).filePath(QStringLiteral("made-%1").arg(i));
        QDir().mkpath(folder);
        make.push_back(msOf([&] {
            written = kimbo::writeGreeting(script, settings, QStringLiteral(KIMBO_BIN_DIR), song,
                                           folder);
        }));
        // This path must not exist yet: cp -r would otherwise put the folder inside it. The time
        // measured includes starting the cp process.
        const QString copied = QDir(work.path()).filePath(QStringLiteral("copied-%1").arg(i));
        copy.push_back(msOf([&] {
            QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), folder, copied});
        }));
    }
    // Counts the first round's folder, which exists because there is at least one round. Only
    // files directly in the folder are counted.
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(QDir(work.path()).filePath(QStringLiteral("made-0")))
                                     .entryInfoList(QDir::Files))
        bytes += file.size();
    std::printf("Make Message, 5 lines (one with an emoji) and a %.1f MB song, %lld files, "
                "%.1f MB:\n",
                double(QFileInfo(song).size()) / 1e6, static_cast<long long>(written.files.size()),
                double(bytes) / 1e6);
    std::printf("  carried fonts: %s\n", written.carriedFonts.join(QStringLiteral(", ")).toUtf8().constData());
    if (!written.failures.isEmpty())
        std::printf("  failures: %s\n", written.failures.join(QStringLiteral("; ")).toUtf8().constData());
    // The ratio is of the two medians: a make of 30 ms against a copy of 12 ms prints 2.50x.
    const double ours = median(make), anchor = median(copy);
    std::printf("  make %.1f ms, cp -r of the made folder %.1f ms: %.2fx (at most 3x)\n", ours,
                anchor, ours / anchor);

    // Where the make's time goes: the fonts for the lines, and the rest (script and copies).
    kimbo::LabelFont font;
    // Family, size and weight come from the settings of the greeting just made, so this repeats
    // the font work for the same five lines.
    font.family = settings.fontName;
    font.setPointSize(int(settings.fontSize));
    font.bold = settings.bold;
    std::vector<double> fonts;
    for (int i = 0; i < rounds; ++i)
        fonts.push_back(msOf([&] { kimbo::greetingFonts(font, settings.lines); }));
    // The copies of the shipped files and the song, and the web page, one by one.
    QTemporaryDir parts;
    // The file names come from the last round and the files from the first; this works because
    // every round makes the same greeting.
    std::vector<double> copies, page;
    const QString made0 = QDir(work.path()).filePath(QStringLiteral("made-0"));
    for (int i = 0; i < rounds; ++i) {
        const QDir into(QDir(parts.path()).filePath(QString::number(i)));
        QDir().mkpath(into.path());
        // The page is left out here because it is generated, not copied, and has its own timing
        // below.
        copies.push_back(msOf([&] {
            for (const QString& name : written.files) {
                if (!name.endsWith(QStringLiteral(".html")))
                    kimbo::copyWholeFile(QDir(made0).filePath(name), into.filePath(name), false);
            }
        }));
        // Covers the page's whole path: reading the files that go inside it, building the text
        // from the template, and writing it out.
        page.push_back(msOf([&] {
            QList<std::pair<QString, QByteArray>> inside;
            for (const QString& name : kimbo::pageFileNames(written.files)) {
                QFile file(QDir(made0).filePath(name));
                file.open(QIODevice::ReadOnly);
                inside.append({name, file.readAll()});
            }
            // The template's name is passed with its explicit length, so the conversion does not
            // depend on a terminating zero.
            const kimbo::GreetingPage text = kimbo::greetingPage(
                QDir(QStringLiteral(KIMBO_BIN_DIR))
                    .filePath(QString::fromLatin1(kimbo::GreetingPageTemplate.data(),
                                                  qsizetype(kimbo::GreetingPageTemplate.size()))),
                inside);
            // The text goes to the writer first and commit comes last, inside the timed step, so
            // finishing the file counts as part of the page's cost.
            kimbo::AtomicFileWriter out(into.path().toStdString(),
                                        std::string(kimbo::GreetingPageName));
            text.writeTo(out);
            out.commit();
        }));
    }
    std::printf("  of which: the carried fonts (found and cut down) %.1f ms, the copies of the "
                "other files %.1f ms, the web page (the files inside it in base64) %.1f ms\n",
                median(fonts), median(copies), median(page));
}

// Saves a script of 1,000 lines, then opens it through the real form by clicking its button, with
// the fake dialogs supplying the folder. Loading the same script without the form is the anchor.
void benchOpen(int rounds)
{
    QTemporaryDir folder;
    kimbo::GreetingSettings settings = fiveLines();
    // No song is written into this folder, so the song's name from fiveLines is replaced.
    settings.songName = "Song...";
    settings.lines.clear();
    for (int i = 0; i < 1000; ++i)
        settings.lines.push_back("Line " + std::to_string(i) + ": Caf\xC3\xA9 & <friends>");
    kimbo::ScriptDocument script;
    kimbo::fillGreetingScript(script, settings);
    const std::string path = QDir(folder.path()).filePath(QStringLiteral("kimbo.script")).toStdString();
    script.save(path);

    kimbo::test::FakeMakerDialogs dialogs;
    dialogs.greeting = folder.path();
    kimbo::TMainForm form(dialogs, QStringLiteral(KIMBO_BIN_DIR));
    // Both widgets are found by object name and type. findChild gives null when nothing matches,
    // so renaming either in the form has to be followed here.
    auto* open = form.findChild<QAbstractButton*>(QStringLiteral("OpenBtn"));
    auto* list = form.findChild<QListWidget*>(QStringLiteral("TheStrings"));
    std::vector<double> opening, reading;
    for (int i = 0; i < rounds; ++i) {
        // Emptied before the clock starts, so every round opens into an empty list and clearing
        // 1,000 old rows is not charged to it.
        list->clear();
        // click() returns only after the slots connected directly to the button have run, so their
        // work is inside the time.
        opening.push_back(msOf([&] { open->click(); }));
        reading.push_back(msOf([&] {
            kimbo::ScriptDocument read;
            read.load(path);
        }));
    }
    // The count in the list shows whether the greeting really was opened: it should read 1000, or
    // the time means little.
    std::printf("Open greeting of 1,000 lines (%d in the list): %.1f ms (at most 50 ms); "
                "reading its script alone %.2f ms\n",
                list->count(), median(opening), median(reading));
}

} // namespace

int main(int argc, char** argv)
{
    // The fonts of the bench's own fonts.conf: DejaVu and the emoji face.
    qputenv("FONTCONFIG_FILE", KIMBO_BENCH_FONTS_CONF);
    // The platform is read when the QApplication is constructed, so this has to be set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number counts as 0 and is raised to 1, because the medians and the first
    // made folder need at least one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // The folder is deleted with this object, so it has to outlive both benches.
    QTemporaryDir songs;
    const QString song = writeSong(songs.path());
    benchMake(song, rounds);
    benchOpen(rounds);
    return 0;
}
