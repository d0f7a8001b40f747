// The pictures carried inside the player, decoded on threads of their own.
#include "EmbeddedPictures.h"

#include <QString>
#include <QThread>
#include <map>
#include <mutex>
#include <string>

namespace kimbo {

namespace {

struct Started
{
    std::mutex mutex;
    std::map<std::string, std::future<QImage>> decodings;
};

Started& started()
{
    static Started s;
    return s;
}

std::future<QImage> decodeAsync(const char* name)
{
    return std::async(std::launch::async, [name] { return EmbeddedPictures::decode(name); });
}

} // namespace

void EmbeddedPictures::prefetch()
{
    // Qt takes the first thread that uses it for the main thread: make that the caller, not
    // a decoding thread, when this runs before the application object exists.
    QThread::currentThread();
    Started& s = started();
    const std::lock_guard lock(s.mutex);
    for (const char* name : {"bear.png", "skin.png", "KimboHug.png"}) {
        if (!s.decodings.contains(name))
            s.decodings.emplace(name, decodeAsync(name));
    }
}

std::future<QImage> EmbeddedPictures::take(const char* name)
{
    Started& s = started();
    {
        const std::lock_guard lock(s.mutex);
        if (const auto found = s.decodings.find(name); found != s.decodings.end()) {
            std::future<QImage> decoding = std::move(found->second);
            s.decodings.erase(found);
            return decoding;
        }
    }
    return decodeAsync(name);
}

// Naming the format spares probing every image plugin.
QImage EmbeddedPictures::decode(const char* name)
{
    return QImage(QStringLiteral(":/kimbo/player/") + QLatin1String(name), "PNG");
}

} // namespace kimbo
