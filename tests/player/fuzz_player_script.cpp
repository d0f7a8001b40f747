// Fuzz target of the player's reading of its script: any bytes that read as a script document
// become the kimbo.script of a greeting folder (beside a short song), and the window starts
// against it offscreen with a scripted sound output, shows its lines to the hug and goes.
#include "FakeWaveOutBackend.h"
#include "KimboApplication.h"
#include "PlayerDialogs.h"
#include "ScriptDocument.h"
#include "TestSongs.h"
#include "main_form.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>

namespace {

// Ticks given at most per input: enough for a few lines and the hug.
constexpr int kMaxTicks = 8;

class SilentDialogs : public kimbo::PlayerDialogs
{
public:
    void showError(QWidget*, const QString&, const QString&) override {}
};

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "fuzz_player_script: %s\n", what);
    std::abort();
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept for the whole run; the window needs its application.
    static auto* app = new KimboApplication(*argc, *argv);
    (void)app;
    KimboApplication::setReporter([](const QString&) {});
    kimbo::test::WriteTestSong(folder().filePath("song.ogg").toStdString(), 2, 22050, 0.2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        kimbo::ScriptDocument().parse(bytes);
    } catch (const std::exception&) {
        return 0; // not a script document: the reader's own fuzz target covers that
    }
    {
        QFile script(folder().filePath("kimbo.script"));
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || script.write(bytes.data(), qint64(size)) != qint64(size))
            fault("cannot write the script");
    }

    const auto sound = std::make_shared<FakeWaveOutBackend>();
    TMainForm form(folder().path(),
                   TMainForm::Platform{std::make_shared<SilentDialogs>(), sound});
    auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    if (timer == nullptr)
        fault("no Timer1");
    for (int tick = 0; tick < kMaxTicks && timer->isActive(); ++tick) {
        form.Timer1Timer();
        if (form.lineIndex() >= int(form.lines().size()))
            fault("the line index ran past the lines");
    }
    if (timer->isActive() && form.lines().size() < kMaxTicks)
        fault("the timer runs on after the hug");
    form.grab();
    sound->FinishBlocks(4);
    form.SndImgClick();
    form.SndImgClick();
    return 0;
}
