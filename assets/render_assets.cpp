// Renders every picture of both programs from its SVG source into the PNG beside it, at the pixel
// size the SVG declares. Usage: kimbo_render_assets <assets folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// How a rendered picture is finished before it is saved.
enum class Finish {
    Soft,           // anti-aliased edges over transparency, as drawn
    MagentaCutout,  // opaque inside, exact magenta outside, hard edge between (the shaped skin)
};

struct Picture {
    QString svg;
    QString png;
    Finish finish = Finish::Soft;
    QSize size; // the SVG's own size when not given
};

constexpr QRgb kMagenta = 0xFFFF00FF;

// A skin pixel that comes close to the key colour would be cut out with the outside by the
// player's shape tolerance; pull it away so only the true outside is magenta.
QRgb awayFromKey(QRgb pixel)
{
    if (qRed(pixel) >= 0xD0 && qGreen(pixel) <= 0x40 && qBlue(pixel) >= 0xD0)
        return qRgb(qRed(pixel), 0x60, qBlue(pixel));
    return pixel;
}

// Every pixel at least half covered becomes opaque skin, every other pixel exact magenta: no
// blended pink fringe survives along the outline.
void cutOutOnMagenta(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            line[x] = qAlpha(pixel) < 128 ? kMagenta : awayFromKey(pixel | 0xFF000000u);
        }
    }
}

QImage render(const QString& svgPath, Finish finish, QSize wanted)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        throw std::runtime_error("Cannot read the picture " + svgPath.toStdString());
    const QSize size = wanted.isValid() ? wanted : renderer.defaultSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                               | QPainter::TextAntialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), size));
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (finish == Finish::MagentaCutout)
        cutOutOnMagenta(image);
    return image;
}

std::vector<Picture> pictures(const QDir& assets)
{
    std::vector<Picture> list{
        {"player/skin.svg", "player/skin.png", Finish::MagentaCutout},
        {"player/bear.svg", "player/bear.png"},
        {"player/KimboHug.svg", "player/KimboHug.png"},
        {"kimbo-icon.svg", "player/icon.png"},
        {"kimbo-icon.svg", "maker/icon.png"},
        {"maker/bear.svg", "maker/bear.png"},
        {"maker/logo.svg", "maker/logo.png"},
        {"maker/help-icon.svg", "maker/help-icon.png"},
    };
    const QStringList buttons = QDir(assets.filePath("maker/buttons"))
                                    .entryList({"*.svg"}, QDir::Files, QDir::Name);
    for (const QString& name : buttons) {
        const QString base = "maker/buttons/" + name.chopped(4);
        list.push_back({base + ".svg", base + ".png"});
    }
    // The desktop's icon theme sizes.
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        list.push_back({"kimbo-icon.svg", QString("icons/%1.png").arg(side), Finish::Soft,
                        QSize(side, side)});
    }
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    // Rendering needs fonts but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kimbo_render_assets <assets folder>\n");
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    try {
        for (const Picture& picture : pictures(assets)) {
            const QImage image =
                render(assets.filePath(picture.svg), picture.finish, picture.size);
            if (!image.save(assets.filePath(picture.png), "PNG"))
                throw std::runtime_error("Cannot write the picture " + picture.png.toStdString());
            std::printf("%s -> %s (%d x %d)\n", qPrintable(picture.svg), qPrintable(picture.png),
                        image.width(), image.height());
        }
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
